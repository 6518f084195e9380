#include "pty/pty_cover.h"

#include <sys/ioctl.h>

#include <string>

#include "host/host_machine.h"
#include "pty/output_restore.h"
#include "pty/popup_console.h"
#include "pty/pty_wait.h"
#include "system/clock.h"
#include "terminal/terminal_guard.h"

namespace platform::inline pty {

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
  SettleBooks(h.Books);
  h.Rows = rows;
  h.Columns = columns;
  ResizeShell(h.Pty, h.Rows, h.Columns);
  h.Mirror->Resize(h.Rows, h.Columns);
  ResizeOutput(h.Output, h.Rows, h.Columns);
  h.Resized = true;
}

void RepaintIfCovered(Host& h) {
  if (!h.Covered || h.Setup.Machine->ScreenHeld()) return;
  h.Covered = false;
  SettleBooks(h.Books);
  ForgetPopupFrame();
  // A resize during the pop-up was the pop-up's to draw: the shell learns of it now.
  FollowTerminalSize(h);
  ShellCursor cursor;
  bool visible = true;
  h.Mirror->Cursor(cursor.Row, cursor.Column, visible);
  if (h.Output.PendingWrap) cursor.CellUnder = h.Mirror->LastCellBytes(cursor.Row, cursor.Column);
  WriteHostTerminal(h.Mirror->RepaintCellBytes() + ShellStateBytes(h.Output, cursor));
  // The pop-up is over: what it needed goes back until the next one.
  h.ReleasePending = true;
}

bool PopupFits(Host& h) {
  FollowTerminalSize(h);
  if (h.Rows >= ScreenHeight && h.Columns >= ScreenWidth) return true;
  MarkShellScreenCovered();
  WriteHostTerminal(SmallTerminalNoticeBytes(h.Rows, h.Columns));
  h.NoticeUp = true;
  h.NoticeKeyed = false;
  long deadline = NowMs() + NoticeMs;
  for (long left = NoticeMs; left > 0 && !h.NoticeKeyed; left = deadline - NowMs()) {
    Step(h, Waiting::Popup, static_cast<int>(left));
    if (TakeHostResize()) WriteHostTerminal(SmallTerminalNoticeBytes(h.Rows, h.Columns));
  }
  h.NoticeUp = false;
  RepaintIfCovered(h);
  return false;
}

void HostTerminalSize(int& rows, int& columns) {
  rows = host ? host->Rows : ScreenHeight;
  columns = host ? host->Columns : ScreenWidth;
}

bool TakeHostResize() {
  if (!host || !host->Resized) return false;
  host->Resized = false;
  return true;
}

void WriteHostTerminal(const std::string& bytes) {
  if (bytes.empty()) return;
  ShowWrittenCells();
  if (!host) {
    if (!WriteToTerminal(bytes.data(), bytes.size())) std::_Exit(1);
    return;
  }
  QueueBytes(host->ToTerminal, bytes);
  FlushTerminal(*host);
}

void MarkShellScreenCovered() {
  if (!host || host->Covered) return;
  SettleBooks(host->Books);
  host->Covered = true;
  // A string the shell left open would swallow what the pop-up draws: it is ended, on the
  // terminal and in the mirror alike, and stays ended.
  std::string close = CloseOpenString(host->Output);
  if (!close.empty()) host->Mirror->Feed(close);
  WriteHostTerminal(close + PopupStateBytes(host->Output));
}

bool ShellSetCursorShape() {
  if (!host) return false;
  SettleBooks(host->Books);
  return host->Output.CursorShapeSet;
}

}  // namespace platform::pty
