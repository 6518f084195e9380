// What the printing commands write: plain text on standard output, their refusals on standard
// error, and their ends. No screen is set up for them, so they work in a pipe. A failure to
// write standard output (a full device, a closed pipe when SIGPIPE is ignored) is reported as
// "brixl: write error: <reason>" and ends the program with ExitFailed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace app {

// Appends to standard output; a failure is kept for the end.
void PrintOut(std::string_view text);
// Flushes standard output and ends the program: ExitDone, or ExitFailed after the write error's
// message when the output could not be written.
[[noreturn]] void EndPrinted(const StartLinks& links);
// Writes "brixl: " + message and a line end on standard error, then each offered name on a line
// of its own after two blanks, and ends with the exit status.
[[noreturn]] void EndRefused(const StartLinks& links, int exitCode, std::string_view message,
                             const std::vector<std::string>& offered = {});

// Flushes standard output; false, with the write error's message on standard error (once),
// when anything written to it failed.
bool FlushStandardOutput();
// The same, then closes standard output (the program's last use of it), so that a failure the
// close reports is caught too.
bool CloseStandardOutput();

}  // namespace app
