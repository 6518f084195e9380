#include "pty/pty_host.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/host_machine.h"
#include "pty/idle_memory.h"
#include "host/module_socket.h"
#include "pty/crash_cleanup.h"
#include "pty/popup_console.h"
#include "pty/pty_cover.h"
#include "pty/pty_host_state.h"
#include "pty/pty_wait.h"
#include "terminal/terminal_guard.h"

namespace pty {

namespace {

// A signal that ends the host: the shell is hung up as by a closed terminal, the host cleans up
// and ends by the signal.
[[noreturn]] void EndedBySignal(Host& h, int signalNumber) {
  if (h.Pty.Pid > 0) kill(h.Pty.Pid, SIGHUP);
  CleanUp(h);
  terminal::EndBySignal(signalNumber);
}

}  // namespace

void HostDeleter::operator()(Host* host) const { delete host; }

std::unique_ptr<Host, HostDeleter> MakePtyHost() {
  return std::unique_ptr<Host, HostDeleter>(new Host);
}

// The host ends: the pop-up is taken off the shell's screen, what the shell wrote reaches the
// terminal, the module record and swap files go, and the terminal is given back.
void CleanUp(Host& h) {
  ShowWrittenCells(h);
  h.Setup.Machine->ReleaseScreen();
  RepaintIfCovered(h, false);  // nothing of the shell follows
  DrainQueue(h.ToTerminal, h.TerminalFd, 1000);
  if (h.Serving && h.Setup.Ending) h.Setup.Ending();
  for (const std::string& file : h.Setup.SwapFiles) {
    struct stat info {};
    if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(file.c_str());
  }
  // Last: the copy's directory goes once nothing is left in it.
  StopServing(h);
  terminal::RestoreTerminal();
}

void StopServing(Host& h) {
  if (!h.Serving) return;
  h.Server.Close();
  host::ClearCopyDirectory(h.Setup.SocketDirectory);
  h.Serving = false;
}

// Without the exit handlers: what they give back went with the terminal, whose hang-up may still
// stop and continue the process while they run.
void TerminalGone(Host& h) {
  if (h.Pty.Pid > 0) kill(h.Pty.Pid, SIGHUP);
  DropQueued(h.ToTerminal);
  CleanUp(h);
  std::_Exit(1);
}

void TakeSignals(Host& h) {
  terminal::TakeSignalWakeups();
  if (int ending = terminal::TakeEndingSignal()) EndedBySignal(h, ending);
  if (!terminal::TakeRedrawRequest()) return;
  FollowTerminalSize(h);
  // After a stop the terminal may show anything: a pop-up draws itself whole again.
  if (h.Covered) h.Resized = true;
}

int RunPtyHost(Host& h, const PtyHostSetup& setup) {
  h.Setup = setup;
  h.Input = std::make_unique<TerminalInput>(setup.Term);
  h.TerminalFd = OpenTerminalWriter();
  ReadTerminalSize(h.Rows, h.Columns);
  h.Books = std::make_unique<ShellBooks>(h.Rows, h.Columns);
  h.Books->Change([&setup](OutputState& record, ScreenMirror&) {
    record.BackColourErase = setup.Caps.BackColourErase;  // the mirror scrolls as the terminal
  });
  h.Started = true;
  WriteHostTerminal(h, setup.Messages);
  h.Books->HandOn(setup.Messages);  // kept at once: the books' thread is not started yet
  std::string error;
  if (!setup.SocketDirectory.empty()) {
    if (!h.Server.Listen(setup.SocketDirectory, error)) {
      // Another copy took the place meanwhile, or it cannot be used: a copy nobody can reach
      // is not left running.
      WriteHostTerminal(h, "brixl: " + error + "\r\n");
      CleanUp(h);
      return 1;
    }
    h.Serving = true;
    host::WriteStaleList(setup.SocketDirectory, setup.SwapFiles);
    NoteLeftover(host::ModuleSocketPath(setup.SocketDirectory));
    NoteLeftover(host::StaleListPath(setup.SocketDirectory));
  }
  for (const std::string& file : setup.SwapFiles) NoteLeftover(file);
  NoteLeftoverDirectory(setup.SocketDirectory);
  terminal::SetCrashCleanup(RemoveLeftovers);
  // A file size limit makes a write fail (and the swap take its failure path) instead of
  // ending the host with the user's shell.
  signal(SIGXFSZ, SIG_IGN);
  // A reader that has gone shows as a failed write, handled where it happens.
  signal(SIGPIPE, SIG_IGN);
  if (!terminal::EnterRawMode() || !terminal::DeferEndingSignals() ||
      !SpawnShell(setup.Shell, h.Rows, h.Columns, h.Pty, error)) {
    std::string line = "brixl: " + (error.empty() ? std::string("no terminal") : error) + "\r\n";
    WriteHostTerminal(h, line);
    CleanUp(h);
    return 1;
  }
  NoteLeftoverShell(h.Pty.Pid);
  // Started after the shell's fork, so that the child is forked from one thread.
  KeepHeapReturnable();
  h.Books->Start();
  for (;;) {
    setup.Machine->RaiseIdle();
    RepaintIfCovered(h);
    Step(h, Waiting::Shell);
    if (h.ExitStatus >= 0) break;
    RepaintIfCovered(h);
  }
  CleanUp(h);
  return h.ExitStatus;
}

uint64_t HostShellDevice(const Host& h) { return h.Pty.Pid > 0 ? h.Pty.Device : 0; }

std::string HostShellTerminal(const Host& h) { return h.Pty.Pid > 0 ? h.Pty.Terminal : ""; }

}  // namespace pty
