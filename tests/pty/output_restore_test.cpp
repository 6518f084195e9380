// Putting the shell's state aside and back, with libvterm as the terminal: whatever state the
// shell's programs left, the pop-up draws as on a plain terminal, and what the shell writes after
// the pop-up lands exactly as it would have without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty/output_restore.h"
#include "pty/output_state.h"
#include "pty/screen_mirror.h"

namespace {

using pty::OutputState;
using pty::ScreenMirror;

// What the pop-up draws: a frame corner, text at the top left and at the bottom row, a long line
// across the middle.
const std::string LongLine = "0123456789abcdefghijklmnopqrstuvwxyz";
const std::string PopupDrawing = "\x1b[1;1H+--+ menu\x1b[25;1Hbar\x1b[12;12H" + LongLine;

struct Case {
  const char* Name;
  std::string Before;  // what the shell wrote before the pop-up
  std::string After;   // and after it
};

const std::string Eighty(80, 'x');

const Case Cases[] = {
    {"G0 line drawing", "\x1b(0qqq", "qqq"},
    {"G1 line drawing shifted out", "\x1b)0\x0eqqq", "lqk\x0fplain"},
    {"insert mode", "\x1b[3;1Habcdef\x1b[3;3H\x1b[4h", "XY"},
    {"origin mode and a scroll region", "\x1b[6;12r\x1b[?6h\x1b[3;4Hin region", "\x1b[1;1Htop\r\n\r\n\r\n\r\n\r\n\r\n\r\nscrolled"},
    {"a scroll region", "\x1b[20;25r\x1b[25;1Hbottom", "\r\nscrolls within"},
    {"left and right margins", "\x1b[?69h\x1b[10;20s\x1b[5;12Habc", "defghijklmnopq\x1b[3Cx"},
    {"margins in origin mode", "\x1b[?69h\x1b[10;20s\x1b[3;8r\x1b[?6h\x1b[2;3Hin", "side the margins"},
    {"auto-wrap off", "\x1b[?7l\x1b[2;75Hlong line that does not wrap", "Z"},
    {"pending wrap", "\x1b[4;1H" + Eighty, "next row"},
    {"pending wrap after a wide character", "\x1b[4;79H\xe4\xb8\xad", "next"},
    {"pending wrap at the bottom", "\x1b[25;1H" + Eighty, "scrolls"},
    {"a pen", "\x1b[1;4;33;44mpen", " still"},
    {"an open DCS", "text\x1bPq#0;2;0", "\x1b\\after"},
    {"an open OSC", "text\x1b]0;title", "after\x07 more"},
    {"a control sequence cut short", "x\x1b[3", "1mRED"},
    {"a control sequence cut after its Esc", "x\x1b", "[1mbold"},
    {"a control sequence with a control in it", "x\x1b[3\r", "4mblue"},
    {"a title cut short", "x\x1b]0;AB", "CD\x07 text"},
    {"a long title cut short", "x\x1b]0;" + std::string(400, 'T'), std::string(300, 'U') + "\x07 text"},
    {"a long DCS cut short", "x\x1bPq" + std::string(400, 'T'), std::string(300, 'U') + "\x1b\\ text"},
    {"a designation cut short", "x\x1b(", "0qqq"},
    {"reverse screen", "\x1b[?5hreversed", " more"},
    {"hidden cursor", "\x1b[?25lhidden", ""},
    {"saved cursor", "\x1b[5;5H\x1b" "7\x1b[10;10Hx", "\x1b" "8saved"},
};

// The terminal after the shell's output, with or without a pop-up between its two parts.
void PlayShell(ScreenMirror& terminal, const Case& c, bool popup) {
  terminal.Condense = false;
  OutputState state;
  ScreenMirror mirror(25, 80);
  mirror.Condense = false;
  terminal.Feed(c.Before);
  pty::TrackOutput(state, c.Before);
  mirror.Feed(c.Before);
  if (popup) {
    terminal.Feed(pty::PopupStateBytes(state));
    terminal.Feed(PopupDrawing);
    pty::ShellCursor cursor;
    bool visible;
    mirror.Cursor(cursor.Row, cursor.Column, visible);
    if (state.PendingWrap) cursor.CellUnder = mirror.LastCellBytes(cursor.Row, cursor.Column);
    terminal.Feed(mirror.RepaintCellBytes() + pty::ShellStateBytes(state, cursor) +
                  pty::UnfinishedBytes(state));
  }
  terminal.Feed(c.After);
}

TEST(OutputRestore, WhatTheShellWritesAfterAPopupLandsAsWithoutOne) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    ScreenMirror with(25, 80), without(25, 80);
    PlayShell(with, c, true);
    PlayShell(without, c, false);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(with.RowText(row), without.RowText(row)) << "row " << row;
    EXPECT_EQ(with.RepaintBytes(), without.RepaintBytes());
  }
}

TEST(OutputRestore, ThePopupDrawsAsOnAPlainTerminalOverAnyState) {
  ScreenMirror plain(25, 80);
  plain.Condense = false;
  plain.Feed(PopupDrawing);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    OutputState state;
    pty::TrackOutput(state, c.Before);
    ScreenMirror terminal(25, 80);
    terminal.Condense = false;
    terminal.Feed(c.Before);
    terminal.Feed(pty::PopupStateBytes(state));
    terminal.Feed(PopupDrawing);
    EXPECT_EQ(terminal.RowText(0).substr(0, 9), "+--+ menu");
    EXPECT_EQ(terminal.RowText(24).substr(0, 3), "bar");
    EXPECT_EQ(terminal.RowText(11).substr(11, LongLine.size()), LongLine);
  }
}

TEST(OutputRestore, TheCursorShapeIsSentOnlyWhenTheShellSetOne) {
  OutputState state;
  pty::ShellCursor cursor;
  EXPECT_EQ(pty::ShellStateBytes(state, cursor).find(" q"), std::string::npos);
  pty::TrackOutput(state, "\x1b[4 q");
  EXPECT_NE(pty::ShellStateBytes(state, cursor).find("\x1b[4 q"), std::string::npos);
  pty::TrackOutput(state, "\x1b" "c");
  EXPECT_EQ(pty::ShellStateBytes(state, cursor).find(" q"), std::string::npos);
}

TEST(OutputRestore, InputReportsAreOffDuringThePopupAndBackAfter) {
  OutputState state;
  pty::TrackOutput(state, "\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[?1004h\x1b[>4;2m");
  std::string off = pty::PopupStateBytes(state);
  for (const char* mode : {"\x1b[?1002l", "\x1b[?2004l", "\x1b[?1004l", "\x1b[>4m"})
    EXPECT_NE(off.find(mode), std::string::npos) << testing::PrintToString(mode);
  std::string on = pty::ShellStateBytes(state, pty::ShellCursor{});
  for (const char* mode : {"\x1b[?1002h", "\x1b[?2004h", "\x1b[?1004h", "\x1b[>4;2m"})
    EXPECT_NE(on.find(mode), std::string::npos) << testing::PrintToString(mode);
  pty::OutputState plain;
  EXPECT_EQ(pty::PopupStateBytes(plain).find("\x1b[?1"), std::string::npos);
}

// A hyperlink the shell left open is ended before the pop-up draws and opened again after it;
// one the shell ended, or never opened, is neither.
TEST(OutputRestore, AnOpenHyperlinkIsEndedForThePopupAndOpenedAgain) {
  const std::string end = "\x1b]8;;\x1b\\";
  struct LinkCase {
    const char* Name;
    std::vector<std::string> Writes;
    std::string Link;  // empty: none open
  } cases[] = {
      {"none", {"text"}, ""},
      {"open", {"\x1b]8;id=7;http://x.example/a\x1b\\link"}, "8;id=7;http://x.example/a"},
      {"open by BEL", {"\x1b]8;;file:///tmp/f\x07link"}, "8;;file:///tmp/f"},
      {"open over writes", {"\x1b]", "8;;http://x.", "example/\x1b", "\\link"}, "8;;http://x.example/"},
      {"ended", {"\x1b]8;;http://x.example/\x1b\\link\x1b]8;;\x1b\\"}, ""},
      {"another OSC after it", {"\x1b]8;;http://x.example/\x07l\x1b]0;title\x07"}, "8;;http://x.example/"},
      {"cancelled", {"\x1b]8;;http://x.example/\x18"}, ""},
      {"too long", {"\x1b]8;;http://x.example/" + std::string(3000, 'a') + "\x07"}, ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OutputState state;
    for (const std::string& write : c.Writes) pty::TrackOutput(state, write);
    EXPECT_EQ(state.Link, c.Link);
    std::string off = pty::PopupStateBytes(state);
    std::string on = pty::ShellStateBytes(state, pty::ShellCursor{});
    EXPECT_EQ(off.find(end) != std::string::npos, !c.Link.empty());
    if (!c.Link.empty()) {
      EXPECT_NE(on.find("\x1b]" + c.Link + "\x1b\\"), std::string::npos);
    } else {
      EXPECT_EQ(on.find("\x1b]8;"), std::string::npos);
    }
  }
}

}  // namespace
