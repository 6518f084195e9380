// The program's entry: the command line decides between Standard operation, installing as a
// resident pop-up, unloading the resident copy, and the options that only print (command_line.h).
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {

// Runs the program for the given arguments (without the program name). Every road ends the
// program, but for installing: that returns once the program is resident, and the caller runs
// the resident host.
void StartUp(const std::vector<std::string>& arguments, const StartLinks& links);

// The roads of the options (each ends the program).
[[noreturn]] void RunStandardOperation(const Arguments& rest, const StartLinks& links);
[[noreturn]] void RunUnload(const Arguments& rest, const StartLinks& links);

}  // namespace app
