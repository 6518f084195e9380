#include "app/startup.h"

#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/residency.h"
#include "screen/text_output.h"
#include "state/program_end.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "system/dos_files.h"

namespace app {

namespace {

ScreenCheck screenCheck = nullptr;

[[noreturn]] void EndWithMessage(int exitCode, const std::string& message) {
  screen::WriteLine(message);
  state::EndProgram(exitCode, state::EndKind::WithMessage);
}

// A road that draws needs a terminal that can show it.
void RequireScreen() {
  std::string refusal;
  if (screenCheck && !screenCheck(refusal)) EndWithMessage(ExitFailed, refusal);
}

// The user's own program directory, made ready before its settings are read.
void RequireProgramDirectory() {
  std::string error;
  if (!platform::PrepareProgramDirectory(error)) EndWithMessage(ExitFailed, error);
}

[[noreturn]] void RunInstall() {
  RequireScreen();
  RequireProgramDirectory();
  state::LoadStartupSettings();
  InstallResident();
  state::EndProgram(ExitFailed, state::EndKind::WithMessage);
}

}  // namespace

void SetScreenCheck(ScreenCheck check) { screenCheck = check; }

void RunStandardOperation(const std::vector<std::string>&) {
  state::Image().StandardOperation = true;
  RequireScreen();
  RequireProgramDirectory();
  state::LoadStartupSettings();
  RunMainLoop();
  state::EndProgram(ExitDone, state::EndKind::Quiet);
}

void RunUnload(const std::vector<std::string>&) {
  state::EndProgram(UnloadResident() ? ExitDone : ExitFailed, state::EndKind::WithMessage);
}

void StartUp(const std::vector<std::string>& arguments) {
  state::Image().StandardOperation = false;
  if (arguments.empty()) RunInstall();
  const CommandOption* option = FindOption(arguments[0]);
  if (!option) {
    screen::WriteLine(arguments[0] +
                      " is an unknown option.  Use /S for Standard operation and /U to Uunload.");
    EndWithMessage(ExitUsage, "Try 'brixl --help'.");
  }
  option->Run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  state::EndProgram(ExitFailed, state::EndKind::WithMessage);
}

}  // namespace app
