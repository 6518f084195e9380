// The pseudo-terminal host: the resident program's event loop. It runs the user's shell on a
// pseudo-terminal, passes the shell's output to the terminal unchanged (and to the screen mirror
// and the record of the terminal state), cuts the terminal's input into the runs of single keys
// and raises 09h for each decoded key, raises 28h each time before it waits and 08h at 18.2 Hz
// while ticks are wanted, answers the module socket, follows the terminal's size, and ends with
// the shell's exit status. While a pop-up runs, the shell's output stays unread (the shell is
// held); a terminal too small for one gets a notice instead, before anything is swapped in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"
#include "terminal/terminal_output.h"

namespace host {
class HostMachine;
}  // namespace host

namespace pty {

struct PtyHostSetup {
  host::HostMachine* Machine = nullptr;
  terminal::TerminalCaps Caps;
  const char* Term = nullptr;
  std::string Shell;                   // the program the pseudo-terminal runs
  std::vector<std::string> SwapFiles;  // host paths, removed when the host ends
  std::string SocketDirectory;
  // What stays on the screen above the shell's first prompt.
  std::string Messages;
  // The host ends: what the program must give back first (its swap store).
  void (*Ending)() = nullptr;
  // The host is about to wait with nothing to do, a pop-up (or going resident) behind it: what
  // the program set aside for the next pop-up can give its pages back.
  void (*Resting)() = nullptr;
};

// The host's state (pty_host_state.h). Made by main before the program goes resident, so that the
// machine's links and the pop-up console can reach it; started by RunPtyHost.
struct Host;
struct HostDeleter {
  void operator()(Host* host) const;
};
std::unique_ptr<Host, HostDeleter> MakePtyHost();

// Runs the resident program's event loop until the shell ends, then cleans up and returns the
// shell's exit status. An end by a signal, or by the terminal gone, ends the process from within.
int RunPtyHost(Host& host, const PtyHostSetup& setup);

// For the machine's links: the key's bytes for the shell, written at once unless the shell's side
// is known to be full (dropped while no shell runs). Whether the terminal can show a pop-up now:
// on a terminal too small for it, the notice that says so stands over the shell's screen until
// the next key or for two seconds, and the shell's screen and state come back.
void SendToShell(Host& host, std::string_view bytes);
bool PopupFits(Host& host);
// The pseudo-terminal the shell runs on: its device number and path (0 and empty while no
// shell runs).
uint64_t HostShellDevice(const Host& host);
std::string HostShellTerminal(const Host& host);

// For the pop-up console's pauses: the host goes on serving its events meanwhile (the terminal
// takes the frames already drawn; keys are kept for the pop-up).
void PauseHost(Host& host, int milliseconds);
// The terminal's size now.
void HostTerminalSize(const Host& host, int& rows, int& columns);
// True once after the terminal was resized.
bool TakeHostResize(Host& host);
// Writes bytes to the terminal after what is queued for it, without waiting; the terminal gone
// ends the host. Before the host runs, they are written at once.
void WriteHostTerminal(Host& host, const std::string& bytes);
// The pop-up console is about to draw over the shell's screen: the first time, the terminal is
// put into a known state; the shell's screen and state are given back when the pop-up is over.
void MarkShellScreenCovered(Host& host);
// Whether the shell's programs ever set the cursor's shape (else the pop-up leaves it alone).
bool ShellSetCursorShape(Host& host);
// The bytes that show the shell's cells around the pop-up's 80 x 25 corner of a larger terminal
// as the mirror holds them (none on a terminal of 80 x 25 or before the host runs).
std::string ShellCellsAroundPopup(Host& host);

// The install messages as bytes for the normal screen: the screen cleared, then the rows of the
// frame down to its cursor, bright text bold.
std::string MessageBytes(const terminal::Frame& frame);

}  // namespace pty
