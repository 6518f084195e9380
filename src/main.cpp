// brixl: hands the command line to the start-up of the shell.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/terminal_console.h"
#include "screen/surface.h"
#include "shell/program_end.h"
#include "shell/startup.h"

namespace {

void EndOnTerminal(int exitCode, shell::EndKind kind) {
  platform::CloseTerminalConsole(screen::Surface(), kind == shell::EndKind::WithMessage);
  std::exit(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetDosRoot(platform::DosRootOfExecutable());
  std::string error;
  if (!platform::OpenTerminalConsole(error)) {
    std::fprintf(stderr, "brixl: %s\n", error.c_str());
    return 1;
  }
  screen::ScreenInit(platform::TheTerminalConsole());
  shell::SetEndHandler(EndOnTerminal);
  shell::StartUp(std::vector<std::string>(argv + 1, argv + argc));
}
