#include "pty/pty_cover.h"

#include <sys/ioctl.h>

#include <string>

#include "host/host_machine.h"
#include "pty/crash_cleanup.h"
#include "pty/output_restore.h"
#include "pty/popup_console.h"
#include "pty/pty_wait.h"
#include "os/clock.h"
#include "terminal/terminal_guard.h"

namespace pty {

namespace {

// The alternate screen without a save of the cursor (which would be the shell's to keep).
constexpr char AlternateScreenOn[] = "\x1b[?1047h";
constexpr char AlternateScreenOff[] = "\x1b[?1047l";

// Over the shell's normal screen the pop-up draws on the terminal's alternate screen, the
// shell's cells drawn there again first: a terminal that rewraps its rows when it narrows
// (tmux, VTE, kitty) then rewraps the shell's rows alone, out of the pop-up's sight, and no row
// of the pop-up can reach its scrollback. A shell on the alternate screen is drawn over where it
// is (that screen is neither rewrapped nor kept in a scrollback), as is a terminal without one.
// Pre: the books are settled (record and mirror are the shell's).
std::string PopupScreenBytes(Host& h, const OutputState& record, const ScreenMirror& mirror) {
  if (record.AlternateScreen || !*h.Setup.Caps.ScreenEnter) return {};
  h.PopupOnAlternate = true;
  terminal::NoteAlternateScreen(true);
  return AlternateScreenOn + mirror.RepaintCellBytes();
}

// The shell's own screen again, where the pop-up drew on the alternate one.
std::string ShellScreenBytes(Host& h) {
  if (!h.PopupOnAlternate) return {};
  h.PopupOnAlternate = false;
  terminal::NoteAlternateScreen(false);
  return AlternateScreenOff;
}

}  // namespace

void ReadTerminalSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
}

void FollowTerminalSize(Host& h) {
  int rows = h.Rows, columns = h.Columns;
  ReadTerminalSize(rows, columns);
  if (rows == h.Rows && columns == h.Columns) return;
  h.Rows = rows;
  h.Columns = columns;
  ResizeShell(h.Pty, h.Rows, h.Columns);
  h.Books->Change([&h](OutputState& record, ScreenMirror& mirror) {
    mirror.Resize(h.Rows, h.Columns);
    ResizeOutput(record, h.Rows, h.Columns);
    if (h.Covered && !h.PopupOnAlternate) NoteCoveredScreen(mirror.RepaintBytes());
  });
  h.Resized = true;
}

void RepaintIfCovered(Host& h, bool resume) {
  if (!h.Covered || h.Setup.Machine->ScreenHeld()) return;
  h.Covered = false;
  ForgetCoveredScreen();
  h.PopupFrameShown = false;
  h.PopupOverNormalScreen = false;
  // A resize during the pop-up was the pop-up's to draw: the shell learns of it now.
  FollowTerminalSize(h);
  const std::string leave = ShellScreenBytes(h);
  std::string repaint = h.Books->Read([resume](const OutputState& record, const ScreenMirror& mirror) {
    ShellCursor cursor;
    bool visible = true;
    mirror.Cursor(cursor.Row, cursor.Column, visible);
    if (record.PendingWrap) cursor.CellUnder = mirror.LastCellBytes(cursor.Row, cursor.Column);
    // The piece the output broke off in goes on where it was, for the shell's next bytes.
    return mirror.RepaintCellBytes() + ShellStateBytes(record, cursor) +
           (resume ? UnfinishedBytes(record) : std::string());
  });
  WriteHostTerminal(h, leave + repaint);
  // The pop-up is over: what it needed goes back until the next one.
  h.ReleasePending = true;
}

bool PopupFits(Host& h) {
  if (!h.Started) return true;  // no shell's screen to cover yet
  FollowTerminalSize(h);
  if (h.Rows >= terminal::ScreenHeight && h.Columns >= terminal::ScreenWidth) return true;
  MarkShellScreenCovered(h);
  WriteHostTerminal(h, terminal::SmallTerminalNoticeBytes(h.Rows, h.Columns));
  h.PopupCursorHidden = true;
  h.NoticeUp = true;
  h.NoticeKeyed = false;
  long deadline = os::NowMs() + NoticeMs;
  for (long left = NoticeMs; left > 0 && !h.NoticeKeyed; left = deadline - os::NowMs()) {
    Step(h, Waiting::Popup, static_cast<int>(left));
    if (TakeHostResize(h))
      WriteHostTerminal(h, terminal::SmallTerminalNoticeBytes(h.Rows, h.Columns));
  }
  h.NoticeUp = false;
  RepaintIfCovered(h);
  return false;
}

void HostTerminalSize(const Host& h, int& rows, int& columns) {
  rows = h.Started ? h.Rows : terminal::ScreenHeight;
  columns = h.Started ? h.Columns : terminal::ScreenWidth;
}

bool TakeHostResize(Host& h) {
  if (!h.Started || !h.Resized) return false;
  h.Resized = false;
  return true;
}

void WriteHostTerminal(Host& h, const std::string& bytes) {
  if (bytes.empty()) return;
  ShowWrittenCells(h);
  if (!h.Started) {
    if (!terminal::WriteToTerminal(bytes.data(), bytes.size())) std::_Exit(1);
    return;
  }
  QueueBytes(h.ToTerminal, bytes);
  FlushTerminal(h);
  h.CursorParked = false;
}

void MarkShellScreenCovered(Host& h) {
  if (!h.Started || h.Covered) return;
  h.Covered = true;
  h.PopupCursorHidden = false;  // the shell's cursor, until the pop-up draws
  // A sequence or string the terminal still holds open would swallow what the pop-up draws: it
  // is ended on the terminal alone (the mirror and the record never see the pop-up), and begun
  // again after it. A crash meanwhile writes the shell's screen back where the pop-up draws over
  // it; where it draws on the alternate screen, leaving that screen gives the shell's back.
  std::string bytes = h.Books->Read([&h](const OutputState& record, const ScreenMirror& mirror) {
    std::string state = PopupStateBytes(record);
    std::string screen = PopupScreenBytes(h, record, mirror);
    h.PopupOverNormalScreen = !h.PopupOnAlternate && !record.AlternateScreen;
    if (!h.PopupOnAlternate) NoteCoveredScreen(mirror.RepaintBytes());
    return state + screen;
  });
  WriteHostTerminal(h, bytes);
}

void ParkCursor(Host& h) {
  if (!h.Covered || !h.PopupOverNormalScreen || !h.PopupCursorHidden || h.CursorParked) return;
  WriteHostTerminal(h, "\x1b[H");
  h.CursorParked = true;
}

bool ShellSetCursorShape(Host& h) {
  if (!h.Started) return false;
  return h.Books->Read([](const OutputState& record, const ScreenMirror&) { return record.CursorShapeSet; });
}

std::string ShellCellsAroundPopup(Host& h) {
  if (!h.Started) return {};
  return h.Books->Read([](const OutputState&, const ScreenMirror& mirror) {
    return mirror.CellBytesAround(terminal::ScreenHeight, terminal::ScreenWidth);
  });
}

}  // namespace pty
