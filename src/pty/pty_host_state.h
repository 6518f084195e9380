// What the pseudo-terminal host keeps while it runs, shared by its three parts: the wait step
// (pty_wait.cpp), covering the shell's screen and repainting it (pty_cover.cpp), and its start,
// end and signals (pty_host.cpp).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>

#include "host/module_socket.h"
#include "pty/pty_host.h"
#include "pty/pty_shell.h"
#include "pty/relay_io.h"
#include "pty/shell_books.h"
#include "pty/terminal_input.h"
#include "terminal/console.h"

namespace pty {

constexpr long TickMs = 55;  // 18.2 Hz
constexpr size_t BurstBytes = 65536;  // output after which memory goes back when quiet
constexpr size_t ReadBytes = 65536;
constexpr int QuietMs = 100;  // no event for this long after a burst: memory goes back
constexpr long NoticeMs = 2000;  // the too-small notice of the hot key stays this long at most

// The cells written through the video BIOS and not shown yet.
struct WrittenCells {
  terminal::Cell Cells[terminal::ScreenHeight][terminal::ScreenWidth];
  bool Written[terminal::ScreenHeight][terminal::ScreenWidth] = {};
  bool Any = false;
};

struct Host {
  bool Started = false;  // RunPtyHost has begun: the terminal is written through the queue
  PtyHostSetup Setup;
  PtyShell Pty;
  // What the shell's programs set of the terminal's state and the mirror of its screen, from
  // every byte they wrote, kept on a thread of their own and read through the books alone.
  std::unique_ptr<ShellBooks> Books;
  std::unique_ptr<TerminalInput> Input;
  host::ModuleServer Server;
  bool Serving = false;
  long HoldingSince = 0;
  long NextTick = 0;
  bool Covered = false;
  bool Resized = false;
  bool Routing = false;        // a read's keys are being routed: the shell's bytes wait for its end
  bool ReleasePending = true;  // memory to give back once the host has been quiet a moment
  size_t OutputSinceRelease = 0;
  bool ShellSpoke = false;     // the shell's first output has come
  int Rows = terminal::ScreenHeight, Columns = terminal::ScreenWidth;
  // The two streams, queued so that neither side ever makes the host wait.
  ByteQueue ToShell, ToTerminal;
  int TerminalFd = STDOUT_FILENO;
  bool ShellHungUp = false;  // the shell's side of the pseudo-terminal has closed
  bool ShellFull = false;    // it took no more at the last write: written again when it can
  // The notice of a terminal too small for a pop-up is up; a key has ended it.
  bool NoticeUp = false;
  bool NoticeKeyed = false;
  // The pop-up's last frame is on the terminal (else the next is drawn whole), and the cells of
  // the video BIOS waiting to be shown.
  bool PopupFrameShown = false;
  // The pop-up draws on the terminal's alternate screen, which it entered (see PopupScreenBytes).
  bool PopupOnAlternate = false;
  // It draws over the shell's normal screen instead, whose rows above the cursor a terminal
  // pushes into its scrollback when it shrinks: while the pop-up waits for a key with its cursor
  // hidden, the cursor stands parked at the top left, above all of the pop-up (see ParkCursor).
  bool PopupOverNormalScreen = false;
  bool PopupCursorHidden = false;  // the pop-up's last frame or notice left the cursor hidden
  bool CursorParked = false;       // parked, and nothing written to the terminal since
  WrittenCells Written;
  int ExitStatus = -1;  // the shell has ended with it
};

// The host's end (pty_host.cpp): the pop-up taken off the shell's screen, what the shell wrote
// sent to the terminal, the module record and swap files removed, the terminal given back.
void StopServing(Host& h);
void CleanUp(Host& h);
// The terminal cannot be written any longer: the shell is hung up and the process ends.
[[noreturn]] void TerminalGone(Host& h);
// The self-pipe of the signals woke the wait: an ending signal ends the host, a resize is followed.
void TakeSignals(Host& h);

}  // namespace pty
