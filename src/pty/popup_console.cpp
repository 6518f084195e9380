#include "pty/popup_console.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <ctime>

#include "host/host_machine.h"
#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "pty/pty_host_state.h"
#include "pty/pty_wait.h"
#include "os/clock.h"
#include "terminal/cp437.h"

namespace pty {

// A terminal too small for the 80 x 25 screen counts as a text mode of 40 columns, in which the
// pop-up only beeps.
terminal::VideoState PopupConsole::DetectVideo() {
  terminal::VideoState video;
  video.Colour = caps_.Colours != terminal::ColourSupport::Monochrome;
  video.Mode = video.Colour ? 3 : 7;
  if (TooSmall()) {
    video.Mode = 1;
    video.Columns = 40;
  }
  return video;
}

bool PopupConsole::PollKey(const terminal::Frame& frame, terminal::KeyEvent& key) {
  for (;;) {
    Show(frame);
    machine::Regs r;
    r.SetAH(0x01);
    machine_.Raise(machine::vec::KeyboardBios, r);
    if (r.Zero) return false;
    key = Read();
    if (Counts(key)) return true;
  }
}

terminal::KeyEvent PopupConsole::WaitKey(const terminal::Frame& frame) {
  for (;;) {
    Show(frame);
    uint16_t waiting = 0;
    if (KeyboardKeyWaiting(machine_, waiting)) {
      terminal::KeyEvent key = Read();
      if (Counts(key)) return key;
      continue;
    }
    machine::Regs idle;
    machine_.Raise(machine::vec::DosIdle, idle);
    Step(host_, Waiting::Popup);
  }
}

void PopupConsole::Sleep(const terminal::Frame& frame, int milliseconds) {
  Show(frame);
  PauseHost(host_, milliseconds);
}

terminal::KeyEvent PopupConsole::Read() {
  machine::Regs r;
  r.SetAH(0x00);
  machine_.Raise(machine::vec::KeyboardBios, r);
  terminal::KeyEvent key;
  key.Char = r.AL();
  key.Scan = r.AH();
  key.Shift = machine_.PeekByte(machine::BiosShiftState);
  return key;
}

bool PopupConsole::TooSmall() const {
  int rows = terminal::ScreenHeight, columns = terminal::ScreenWidth;
  HostTerminalSize(host_, rows, columns);
  return rows < terminal::ScreenHeight || columns < terminal::ScreenWidth;
}

// While the terminal is too small only Esc counts, so that the user can still leave; what other
// keys would do could not be seen.
bool PopupConsole::Counts(const terminal::KeyEvent& key) const {
  return !TooSmall() || key.Char == 27;
}

// Draws the frame; on a terminal too small for it, shows the notice instead, until the terminal
// is large enough again.
void PopupConsole::Show(const terminal::Frame& frame) {
  if (TakeHostResize(host_)) host_.PopupFrameShown = noticeShown_ = false;
  MarkShellScreenCovered(host_);
  int rows = terminal::ScreenHeight, columns = terminal::ScreenWidth;
  HostTerminalSize(host_, rows, columns);
  if (TooSmall()) {
    if (!noticeShown_) WriteHostTerminal(host_, terminal::SmallTerminalNoticeBytes(rows, columns));
    noticeShown_ = true;
    host_.PopupFrameShown = false;
    host_.PopupCursorHidden = true;
    return;
  }
  noticeShown_ = false;
  // The cursor's shape is changed only where the shell had set one, so that the terminal's own
  // shape stays in force otherwise.
  terminal::TerminalCaps caps = caps_;
  caps.CursorStyle = caps_.CursorStyle && ShellSetCursorShape(host_);
  // Rows are scrolled only where the shell's screen has nothing right of the frame.
  caps.ScrollRows = caps_.ScrollRows && columns == terminal::ScreenWidth;
  // Drawn whole, the frame comes after the shell's cells around it, which are drawn again from
  // the mirror: after a resize or the notice the terminal may show anything there, and a wide
  // character cut by the frame's last column would otherwise leave half of itself beside it.
  WriteHostTerminal(
      host_, host_.PopupFrameShown
                 ? terminal::RenderFrame(&shown_, frame, caps, &pen_)
                 : ShellCellsAroundPopup(host_) + terminal::RenderFrameOver(frame, caps, &pen_));
  shown_ = frame;
  host_.PopupFrameShown = true;
  host_.PopupCursorHidden = frame.Cursor.Hidden();
}

void ShowCellOnTerminal(Host& h, int column, int row, terminal::Cell cell) {
  if (column < 1 || column > terminal::ScreenWidth || row < 1 || row > terminal::ScreenHeight)
    return;
  WrittenCells& w = h.Written;
  w.Cells[row - 1][column - 1] = cell;
  w.Written[row - 1][column - 1] = true;
  w.Any = true;
  MarkShellScreenCovered(h);
  h.PopupFrameShown = false;
}

void ShowWrittenCells(Host& h) {
  WrittenCells& w = h.Written;
  if (!w.Any) return;
  w.Any = false;
  const terminal::TerminalCaps& caps = h.Setup.Caps;
  std::string out;
  int atRow = -1, atColumn = -1;
  int attr = -1;
  for (int row = 0; row < terminal::ScreenHeight; ++row) {
    for (int column = 0; column < terminal::ScreenWidth; ++column) {
      if (!w.Written[row][column]) continue;
      w.Written[row][column] = false;
      const terminal::Cell& cell = w.Cells[row][column];
      if (row != atRow || column != atColumn)
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
      if (cell.Attr != attr) {
        out += "\x1b[" + terminal::AttributeSgr(cell.Attr, caps) + "m";
        attr = cell.Attr;
      }
      terminal::AppendGlyph(out, cell.Char, caps);
      atRow = row;
      atColumn = column + 1;  // after the last column the cursor's place is not relied on
    }
  }
  WriteHostTerminal(h, out);
}

}  // namespace pty
