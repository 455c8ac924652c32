#include "cli/terminal_line.h"

#include <string>

namespace tarvolen {

TerminalLine::TerminalLine(bool visible, std::FILE* stream) : visible_(visible), stream_(stream) {}

void TerminalLine::Show(const std::string& text, bool now) {
    if (!visible_)
        return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && drawn_ > 0 && time - last_ < std::chrono::milliseconds(100))
        return;
    last_ = time;
    std::string line = "\r" + text;
    if (text.size() < drawn_)
        line.append(drawn_ - text.size(), ' ');
    drawn_ = text.size();
    std::fputs(line.c_str(), stream_);
    std::fflush(stream_);
}

void TerminalLine::Clear() {
    if (!visible_ || drawn_ == 0)
        return;
    std::fprintf(stream_, "\r%*s\r", static_cast<int>(drawn_), "");
    std::fflush(stream_);
    drawn_ = 0;
}

}  // namespace tarvolen
