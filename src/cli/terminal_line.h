#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace tarvolen {

// A line of text on standard error, redrawn in place with a carriage return: where
// the programs say which step a long run is at once the reading is over (sorting,
// writing; tarvolen-mpi's bytes read by all processes and its exchange).
class TerminalLine {
  public:
    explicit TerminalLine(bool visible, std::FILE* stream = stderr);
    ~TerminalLine() { Clear(); }
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    // Redraws the line with text; at most every 100 ms unless now.
    void Show(const std::string& text, bool now = false);
    // Blanks the line out.
    void Clear();

    bool visible() const { return visible_; }

  private:
    bool visible_;
    std::FILE* stream_;
    std::size_t drawn_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace tarvolen
