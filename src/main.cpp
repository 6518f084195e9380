// brixl: hands the command line to the start-up of the shell, on the terminal console and the
// host machine; going resident turns the process into the pseudo-terminal host.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/residency.h"
#include "app/startup.h"
#include "host/host_machine.h"
#include "host/install_check.h"
#include "host/module_socket.h"
#include "host/resident_copies.h"
#include "machine/machine_calls.h"
#include "pty/popup_console.h"
#include "pty/pty_host.h"
#include "pty/pty_shell.h"
#include "resident/engine.h"
#include "system/page_release.h"
#include "resident/memory_swap.h"
#include "resident/popup_manager.h"
#include "screen/surface.h"
#include "screen/text_output.h"
#include "state/program_end.h"
#include "state/program_image.h"
#include "screen/window.h"
#include "system/dos_files.h"
#include "system/environment.h"
#include "system/program_layout.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_console.h"

namespace {

std::unique_ptr<platform::HostMachine> machine;
std::unique_ptr<resident::Engine> engine;
platform::TerminalCaps caps;
std::string socketBase;       // the user's socket directory, which holds one directory a copy
std::string socketDirectory;  // this terminal's copy's, or the one a copy started here has
state::EndKind endKind = state::EndKind::Quiet;

// The program's end: DOS runs its exit sequence (inside a pop-up that leaves by an exception,
// back to the pop-up's end), then the terminal is given back.
void EndOnTerminal(int exitCode, state::EndKind kind) {
  endKind = kind;
  // Inside a pop-up the message is the pop-up's last screen: it stays until a key is pressed,
  // then the pop-up ends and the shell's screen comes back.
  if (kind == state::EndKind::WithMessage && machine->PopupRunning() && screen::Kit().Console)
    screen::Kit().Console->WaitKey(screen::Surface());
  platform::DosEndProgram(*machine, static_cast<uint8_t>(exitCode));
  std::exit(exitCode);
}

// The terminal is given back; the message of an ending that has one follows on the normal
// screen, unwrapped: on standard output when the program did what was asked, else on standard
// error.
void EndForReal(int exitCode) {
  platform::CloseTerminalConsole();
  // A failure of the residency engine writes its message through DOS and ends: shown too.
  if (endKind == state::EndKind::WithMessage || exitCode != 0) {
    const std::string& message = screen::Transcript();
    std::FILE* stream = exitCode == 0 ? stdout : stderr;
    if (!message.empty() && std::fwrite(message.data(), 1, message.size(), stream) != message.size())
      std::_Exit(1);
  }
  std::exit(exitCode);
}

// The reference is drawn only where the terminal can show it.
bool CheckScreen(std::string& refusal) {
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    refusal = "brixl: the reference needs a terminal: run it with its standard input and output "
              "on a terminal.";
    return false;
  }
  if (!caps.CursorAddressing) {
    const std::optional<std::string>& term = platform::TheEnvironment().Term;
    refusal = "brixl: this terminal (" +
              (term && !term->empty() ? "TERM=" + *term : std::string("TERM is not set")) +
              ") cannot move the cursor, so the reference cannot be shown. Run brixl in a "
              "terminal emulator, tmux or screen, with TERM naming its type (for example "
              "xterm-256color).";
    return false;
  }
  return true;
}

std::string HostPathOf(const char* dosPath) {
  std::optional<std::filesystem::path> path = platform::ResolveDosPath(dosPath);
  return path ? path->string() : std::string();
}

[[noreturn]] void GoResident() {
  platform::PtyHostSetup setup;
  setup.Machine = machine.get();
  setup.Caps = caps;
  const std::optional<std::string>& term = platform::TheEnvironment().Term;
  setup.Term = term ? term->c_str() : nullptr;
  setup.Shell = platform::LoginShell();
  setup.SwapFiles = {HostPathOf(engine->Swap.SwapFile1), HostPathOf(engine->Swap.SwapFile2)};
  setup.SocketDirectory = socketDirectory;
  setup.Messages = platform::MessageBytes(screen::Surface());
  // The swap store's transfer space is needed only while a pop-up swaps.
  setup.Resting = [] {
    platform::ReleasePages(engine->Swap.Piece);
    platform::ReleasePages(engine->Swap.Incoming);
  };
  screen::Kit().Console = &platform::ThePopupConsole(*machine, caps);
  platform::RunPtyHost(setup);
}

// The resident copy's image is gone with its swap file: the unload needs nothing of it.
bool UnloadWithoutImage() {
  if (!engine->Swap.StoreInUse || platform::DosGetAttributes(*machine, engine->Swap.SwapFile1).Ok)
    return false;
  resident::TakeOutOfService(*engine);
  resident::ReleaseResidentMemory(*engine);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::Environment& environment = platform::TheEnvironment();
  std::string error;
  std::string socketError;
  if (platform::ModuleSocketDirectory(socketBase, socketError))
    socketDirectory = platform::TerminalCopyDirectory(socketBase);
  const std::filesystem::path executable = platform::ExecutablePath();
  platform::UseProgramLayout(platform::FindProgramLayout(executable, environment), socketDirectory);
  platform::SetProgramCommand(platform::CommandForExecutable(executable, environment.Path));
  if (argc < 2) {
    // Installing: refused before anything is written when no resident copy could work here.
    std::string refusal = platform::InstallRefusal(socketDirectory, socketError);
    if (!refusal.empty()) {
      std::fprintf(stderr, "brixl: %s\n", refusal.c_str());
      return 1;
    }
  }
  if (!platform::OpenTerminalConsole(error)) {
    std::fprintf(stderr, "brixl: %s\n", error.c_str());
    return 1;
  }
  caps = platform::DetectTerminalCaps(environment);
  screen::ScreenInit(platform::TheTerminalConsole());
  app::SetScreenCheck(CheckScreen);

  platform::HostLinks links;
  links.ConsoleWrite = [](std::string_view text) {
    screen::WriteText(text);
    // Text for the console (the residency engine's messages) stays on the screen at the end.
    for (char c : text)
      if (static_cast<unsigned char>(c) > ' ') endKind = state::EndKind::WithMessage;
  };
  links.EndProgram = EndForReal;
  links.GoResident = GoResident;
  links.Screen = &screen::Kit().Surface;
  links.ShowCell = [](int column, int row, platform::Cell cell) {
    if (machine->Dos.Resident) platform::ShowCellOnTerminal(column, row, cell);
  };
  links.ShowCells = [] { platform::ShowWrittenCells(); };
  links.SocketDirectory = socketDirectory;
  links.UnloadWithoutImage = UnloadWithoutImage;
  state::ProgramImage& image = state::Image();
  machine = std::make_unique<platform::HostMachine>(
      std::span<uint8_t>(reinterpret_cast<uint8_t*>(&image), sizeof image), std::move(links));
  machine->Links.SendToShell = nullptr;  // set by the host once the shell runs
  engine = std::make_unique<resident::Engine>(*machine, image.Resident);
  resident::StartEngine(*engine);
  app::SetResidencyEngine(engine.get());
  app::SetCopyTerminals([] { return platform::ResidentCopyTerminals(socketBase); });
  state::SetEndHandler(EndOnTerminal);
  app::StartUp(std::vector<std::string>(argv + 1, argv + argc));
}
