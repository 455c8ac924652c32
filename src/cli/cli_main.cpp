// tarvolen-cli: the Add, Filter, Statistics and Save commands of the desktop tool, run
// once from the command line over the same core.
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/busy_line.h"
#include "cli/terminal_line.h"
#include "cli/terminal_progress.h"
#include "run/cli_options.h"
#include "run/cli_run.h"

int main(int argc, char** argv) {
    using namespace tarvolen;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CliParse parsed = ParseCliOptions(args);
    TerminalLine line(!parsed.options.quiet && ::isatty(STDERR_FILENO) == 1);
    BusyLine busy(line);
    CliProgram program;
    program.progress = MakeTerminalProgress;
    program.busy = &busy;
    return RunCli(parsed, program);
}
