#include "app/startup.h"

#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/residency.h"
#include "screen/text_output.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "os/dos_files.h"

namespace app {

namespace {

[[noreturn]] void EndWithMessage(const StartLinks& links, int exitCode,
                                 const std::string& message) {
  screen::WriteLine(message);
  EndProgram(links, exitCode, state::EndKind::WithMessage);
}

// The message is written already (the settings file or a topic file missing or damaged).
[[noreturn]] void EndAborted(const StartLinks& links) {
  EndProgram(links, ExitFailed, state::EndKind::WithMessage);
}

// A road that draws needs a terminal that can show it.
void RequireScreen(const StartLinks& links) {
  std::string refusal;
  if (links.ScreenCheck && !links.ScreenCheck(refusal)) EndWithMessage(links, ExitFailed, refusal);
}

// The user's own program directory, made ready before its settings are read.
void RequireProgramDirectory(const StartLinks& links) {
  std::string error;
  if (!os::PrepareProgramDirectory(error)) EndWithMessage(links, ExitFailed, error);
}

// Returns once the program is resident.
void RunInstall(const StartLinks& links) {
  RequireScreen(links);
  RequireProgramDirectory(links);
  if (!state::LoadStartupSettings()) EndAborted(links);
  InstallResident(links);
}

}  // namespace

void RunStandardOperation(const Arguments&, const StartLinks& links) {
  state::Image().StandardOperation = true;
  RequireScreen(links);
  RequireProgramDirectory(links);
  if (!state::LoadStartupSettings() || !RunMainLoop()) EndAborted(links);
  EndProgram(links, ExitDone, state::EndKind::Quiet);
}

void RunUnload(const Arguments&, const StartLinks& links) {
  EndProgram(links, UnloadResident(links.Engine, links.Copies) ? ExitDone : ExitFailed,
             state::EndKind::WithMessage);
}

void StartUp(const std::vector<std::string>& arguments, const StartLinks& links) {
  state::Image().StandardOperation = false;
  if (arguments.empty()) return RunInstall(links);
  const CommandOption* option = FindOption(arguments[0]);
  if (!option) {
    screen::WriteLine(arguments[0] +
                      " is an unknown option.  Use /S for Standard operation and /U to Uunload.");
    EndWithMessage(links, ExitUsage, "Try 'brixl --help'.");
  }
  option->Run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), links);
  EndProgram(links, ExitFailed, state::EndKind::WithMessage);
}

}  // namespace app
