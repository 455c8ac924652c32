#pragma once

#include "cli/terminal_line.h"
#include "core/output/word_list_writer.h"

namespace tarvolen {

// The step a list's save is at, on the terminal line: a list of tens of millions of
// entries takes longer to sort and write than to count, and the summary of the reading
// is on the screen by then.
class BusyLine final : public BusyIndicator {
  public:
    explicit BusyLine(TerminalLine& line) : line_(line) {}
    void BeginBusy() override { line_.Show("sorting", true); }
    void Writing() override { line_.Show("writing", true); }
    void EndBusy() override { line_.Clear(); }

  private:
    TerminalLine& line_;
};

}  // namespace tarvolen
