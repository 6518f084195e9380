// brixl: wires the program together once (the machine's links, the kit's console, the start-up's
// links), hands the command line to the start-up, and, when that returns because the program has
// gone resident, runs the pseudo-terminal host's event loop until the shell ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/plain_output.h"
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
#include "os/page_release.h"
#include "resident/memory_swap.h"
#include "resident/popup_manager.h"
#include "screen/surface.h"
#include "screen/text_output.h"
#include "state/program_end.h"
#include "state/program_image.h"
#include "screen/window.h"
#include "os/dos_files.h"
#include "os/environment.h"
#include "os/program_layout.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_console.h"

namespace {

std::unique_ptr<host::HostMachine> hostMachine;
std::unique_ptr<resident::Engine> engine;
terminal::TerminalCaps caps;
std::string socketBase;       // the user's socket directory, which holds one directory a copy
std::string socketDirectory;  // this terminal's copy's, or the one a copy started here has
state::EndKind endKind = state::EndKind::Quiet;
// The resident host, made before the program goes resident so that the machine's links and the
// pop-up console can reach it; it runs once StartUp has returned.
std::unique_ptr<pty::Host, pty::HostDeleter> ptyHost = pty::MakePtyHost();

// The end of a road of the start-up (no pop-up runs then): DOS runs its exit sequence, then
// the terminal is given back (EndForReal, through the machine's links).
[[noreturn]] void EndOnTerminal(int exitCode, state::EndKind kind) {
  endKind = kind;
  (void)machine::DosEndProgram(*hostMachine, static_cast<uint8_t>(exitCode));
  std::exit(exitCode);
}

// The terminal is given back; the message of an ending that has one follows on the normal
// screen, unwrapped: on standard output when the program did what was asked, else on standard
// error.
void EndForReal(int exitCode) {
  terminal::CloseTerminalConsole();
  // A failure of the residency engine writes its message through DOS and ends: shown too.
  if (endKind == state::EndKind::WithMessage || exitCode != 0) {
    const std::string& message = screen::Transcript();
    if (exitCode == 0) {
      app::PrintOut(message);
    } else if (!message.empty()) {
      // Standard error is where a failure would be told: nothing is left to tell it with.
      if (std::fwrite(message.data(), 1, message.size(), stderr) != message.size()) exitCode = 1;
    }
  }
  // Whatever was written to standard output reached it, or the end says it did not.
  if (!app::CloseStandardOutput()) exitCode = 1;
  std::exit(exitCode);
}

// The reference is drawn only where the terminal can show it.
bool CheckScreen(std::string& refusal) {
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    refusal = "brixl: the reference needs a terminal: run it with its standard input and output "
              "on a terminal.";
    return false;
  }
  const std::optional<std::string>& term = os::TheEnvironment().Term;
  const std::string named = term && !term->empty() ? "TERM=" + *term : "TERM is not set";
  const char* advice = ", so the reference cannot be shown. Run brixl in a terminal emulator, "
                       "tmux or screen, with TERM naming its type (for example xterm-256color).";
  switch (caps.Fit) {
    case terminal::TerminalFit::Usable:
      return true;
    case terminal::TerminalFit::NoCursorAddressing:
      refusal = "brixl: this terminal (" + named + ") cannot move the cursor" + advice;
      return false;
    case terminal::TerminalFit::NoEntry:
      refusal = "brixl: this terminal (" + named + ") has no terminfo entry here" + advice;
      return false;
    case terminal::TerminalFit::NotAnsi:
      refusal = "brixl: this terminal (" + named + ") does not take ANSI cursor addressing" + advice;
      return false;
  }
  return false;
}

std::string HostPathOf(const char* dosPath) {
  std::optional<std::filesystem::path> path = os::ResolveDosPath(dosPath);
  return path ? path->string() : std::string();
}

// The terminals where the user's resident copies run, for an unload that finds none here.
std::vector<std::string> CopyTerminals() { return host::ResidentCopyTerminals(socketBase); }

// The resident copy's image is gone with its swap file: the unload needs nothing of it.
bool UnloadWithoutImage() {
  if (!engine->Swap.StoreInUse ||
      machine::DosGetAttributes(*hostMachine, engine->Swap.SwapFile1).Ok)
    return false;
  resident::TakeOutOfService(*engine);
  resident::ReleaseResidentMemory(*engine);
  return true;
}

// What the machine reaches outside itself.
class MachineLinks final : public host::HostLinks {
 public:
  void ConsoleWrite(std::string_view text) override {
    screen::WriteText(text);
    // Text for the console (the residency engine's messages) stays on the screen at the end.
    for (char c : text)
      if (static_cast<unsigned char>(c) > ' ') endKind = state::EndKind::WithMessage;
  }
  void EndProgram(int exitCode) override { EndForReal(exitCode); }
  void SendToShell(std::string_view bytes) override { pty::SendToShell(*ptyHost, bytes); }
  void ShowCell(int column, int row, terminal::Cell cell) override {
    if (hostMachine->Dos.Resident) pty::ShowCellOnTerminal(*ptyHost, column, row, cell);
  }
  void ShowCells() override { pty::ShowWrittenCells(*ptyHost); }
  bool ScreenFitsPopup() override { return pty::PopupFits(*ptyHost); }
  uint64_t ShellTerminalDevice() override { return pty::HostShellDevice(*ptyHost); }
  std::string ShellTerminal() override { return pty::HostShellTerminal(*ptyHost); }
  bool UnloadWithoutImage() override { return ::UnloadWithoutImage(); }
};

// The kit's one console: the terminal's until the program goes resident, then the pop-up's,
// which draws over the shell's screen through the host.
class ProgramConsole final : public terminal::Console {
 public:
  ProgramConsole(terminal::Console& terminal, terminal::Console& popup)
      : terminal_(terminal), popup_(popup) {}
  terminal::VideoState DetectVideo() override { return Now().DetectVideo(); }
  uint8_t AttributeAtStart() override { return Now().AttributeAtStart(); }
  void Present(const terminal::Frame& frame) override { Now().Present(frame); }
  bool PollKey(const terminal::Frame& frame, terminal::KeyEvent& key) override {
    return Now().PollKey(frame, key);
  }
  terminal::KeyEvent WaitKey(const terminal::Frame& frame) override { return Now().WaitKey(frame); }
  void Sleep(const terminal::Frame& frame, int milliseconds) override {
    Now().Sleep(frame, milliseconds);
  }
  void ToneOn(int hertz) override { Now().ToneOn(hertz); }
  void ToneOff() override { Now().ToneOff(); }
  os::DosDate Today() override { return Now().Today(); }

 private:
  terminal::Console& Now() { return hostMachine->Dos.Resident ? popup_ : terminal_; }
  terminal::Console& terminal_;
  terminal::Console& popup_;
};

// The program has gone resident: what the host needs to run the user's shell.
pty::PtyHostSetup ResidentSetup() {
  pty::PtyHostSetup setup;
  setup.Machine = hostMachine.get();
  setup.Caps = caps;
  const std::optional<std::string>& term = os::TheEnvironment().Term;
  setup.Term = term ? term->c_str() : nullptr;
  setup.Shell = pty::LoginShell();
  setup.SwapFiles = {HostPathOf(engine->Swap.SwapFile1), HostPathOf(engine->Swap.SwapFile2)};
  setup.SocketDirectory = socketDirectory;
  setup.Messages = pty::MessageBytes(screen::Surface());
  // The swap store's transfer space is needed only while a pop-up swaps.
  setup.Resting = [] {
    os::ReleasePages(engine->Swap.Piece);
    os::ReleasePages(engine->Swap.Incoming);
  };
  return setup;
}

}  // namespace

int main(int argc, char** argv) {
  const os::Environment& environment = os::TheEnvironment();
  std::string error;
  std::string socketError;
  if (host::ModuleSocketDirectory(socketBase, socketError))
    socketDirectory = host::TerminalCopyDirectory(socketBase);
  const std::filesystem::path executable = os::ExecutablePath();
  os::UseProgramLayout(os::FindProgramLayout(executable, environment), socketDirectory);
  os::SetProgramCommand(os::CommandForExecutable(executable, environment.Path));
  if (argc < 2) {
    // Installing: refused before anything is written when no resident copy could work here.
    std::string refusal =
        host::InstallRefusal(socketDirectory, socketError, os::DosRoot().string());
    if (!refusal.empty()) {
      std::fprintf(stderr, "brixl: %s\n", refusal.c_str());
      return 1;
    }
  }
  if (!terminal::OpenTerminalConsole(error)) {
    std::fprintf(stderr, "brixl: %s\n", error.c_str());
    return 1;
  }
  caps = terminal::DetectTerminalCaps(environment);

  static MachineLinks links;
  state::ProgramImage& image = state::Image();
  hostMachine = std::make_unique<host::HostMachine>(
      std::span<uint8_t>(reinterpret_cast<uint8_t*>(&image), sizeof image), links,
      host::HostPlaces{&screen::Kit().Surface, socketDirectory});
  engine = std::make_unique<resident::Engine>(*hostMachine, image.Resident);
  static pty::PopupConsole popup(*ptyHost, *hostMachine, caps);
  static ProgramConsole console(terminal::TheTerminalConsole(), popup);
  screen::ScreenInit(console);
  resident::StartEngine(*engine);
  app::StartUp(std::vector<std::string>(argv + 1, argv + argc),
               {CheckScreen, engine.get(), EndOnTerminal, CopyTerminals});
  // The program is resident: the host runs the user's shell until it ends.
  return pty::RunPtyHost(*ptyHost, ResidentSetup());
}
