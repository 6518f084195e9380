// The screen mirror: what the shell wrote, drawn again from the mirror onto a fresh terminal,
// gives the same cells, attributes, cursor and pen.
#include <gtest/gtest.h>

#include <string>

#include "pty/screen_mirror.h"

namespace {

// A mirror that plays the real terminal: it receives the repaint over a screen of garbage.
void ExpectRepaintReproduces(const std::string& shellOutput, int rows = 25, int columns = 80) {
  pty::ScreenMirror shell(rows, columns);
  shell.Feed(shellOutput);
  pty::ScreenMirror terminal(rows, columns);
  terminal.Feed(shellOutput);                         // what the terminal showed before ...
  terminal.Feed("\x1b[?25l\x1b[44;33m\x1b[2J\x1b[5;5HPOPUP OVER IT\x1b[4 q");  // ... the pop-up
  terminal.Feed(shell.RepaintBytes());
  for (int row = 0; row < rows; ++row)
    EXPECT_EQ(terminal.RowText(row), shell.RowText(row)) << "row " << row;
  int r1, c1, r2, c2;
  bool v1, v2;
  shell.Cursor(r1, c1, v1);
  terminal.Cursor(r2, c2, v2);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(v1, v2);
  if (shell.CursorShape != 0) {
    EXPECT_EQ(terminal.CursorShape, shell.CursorShape);
  }
  // The pen: text the shell writes after the repaint looks the same on both.
  shell.Feed("after");
  terminal.Feed("after");
  EXPECT_EQ(terminal.RepaintBytes(), shell.RepaintBytes());
}

}  // namespace

TEST(ScreenMirror, RepaintGivesTheShellsScreenBack) {
  const char* cases[] = {
      "plain prompt $ ",
      "\x1b[1;31mred bold\x1b[0m normal \x1b[38;5;200mpalette\x1b[48;2;10;20;30m rgb \x1b[7mrev",
      "wide \xe4\xb8\xad\xe6\x96\x87 chars and e\xcc\x81 combining",
      "\x1b[?1049h\x1b[H\x1b[2Jfull screen in the alternate screen\x1b[10;20Hhere\x1b[?25l",
      "\x1b[4munderline\x1b[24m \x1b[3mitalic \x1b[9mstrike\x1b[5m blink\x1b[1;32m pen left set",
      "\x1b[5 qbar cursor shape",
  };
  for (const char* output : cases) {
    SCOPED_TRACE(output);
    ExpectRepaintReproduces(output);
  }
  std::string many;
  for (int i = 0; i < 60; ++i) many += "line " + std::to_string(i) + " \x1b[3" + std::to_string(i % 8) + "mcolour\x1b[0m\r\n";
  ExpectRepaintReproduces(many);
  ExpectRepaintReproduces(many, 40, 132);
}

// The terminal's queries (device attributes, cursor position) take no cells and do not move the
// cursor: the text after them starts where they stood. (The mirror has no way to answer them: it
// drops what libvterm would send back.)
TEST(ScreenMirror, QueriesTakeNoCellsAndResizeKeepsTheMirror) {
  pty::ScreenMirror mirror(25, 80);
  mirror.Feed("\x1b[c\x1b[6n\x1b[5n\x1b[>cabc");
  EXPECT_EQ(mirror.RowText(0).substr(0, 3), "abc");
  EXPECT_EQ(mirror.RowText(0).find_first_not_of(' ', 3), std::string::npos) << mirror.RowText(0);
  int row = -1, column = -1;
  bool visible = false;
  mirror.Cursor(row, column, visible);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 3);
  mirror.Resize(30, 100);
  EXPECT_EQ(mirror.Rows(), 30);
  EXPECT_EQ(mirror.Columns(), 100);
  EXPECT_EQ(mirror.RowText(0).substr(0, 3), "abc");
  mirror.Resize(0, 10);  // refused: the size stays
  EXPECT_EQ(mirror.Rows(), 30);
  EXPECT_EQ(mirror.Columns(), 100);
  EXPECT_EQ(mirror.RowText(0).substr(0, 3), "abc");
}

namespace {

// libvterm drops a UTF-8 character one write begins and the next completes: the mirror keeps
// it, cut anywhere, condensed or not.
// A resize while the output stands inside an escape: the mirror's own reset must leave the guard
// knowing where libvterm's parser is, or a UTF-8 C1 control after it reaches libvterm as text,
// which then writes through a null pointer (found by fuzzing).
TEST(ScreenMirror, AResizeInsideAnEscapeKeepsTheGuardInStep) {
  for (bool condense : {false, true}) {
    SCOPED_TRACE(condense ? "condensed" : "whole");
    pty::ScreenMirror mirror(25, 80);
    mirror.Condense = condense;
    mirror.Feed("\xc2\x1b");
    mirror.Resize(20, 25);
    mirror.Feed("\xc2\x9f\x1b[JK\x1b\xc2\x9f\x1b[Jok");
    int row = -1, column = -1;
    bool visible = false;
    mirror.Cursor(row, column, visible);
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 20);
  }
}

TEST(ScreenMirror, ACharacterSplitAcrossWritesIsKept) {
  const std::string output = "a\xe2\x82\xac b\xe4\xb8\xad c\xf0\x9f\x98\x80 d\xc3\xa9!";
  for (bool condense : {false, true}) {
    for (size_t cut = 1; cut < output.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "cut at " << cut << (condense ? " condensed" : ""));
      pty::ScreenMirror whole(5, 40), split(5, 40);
      whole.Condense = split.Condense = condense;
      whole.Feed(output);
      split.Feed(output.substr(0, cut));
      split.Feed(output.substr(cut));
      EXPECT_EQ(split.RowText(0), whole.RowText(0));
      EXPECT_EQ(split.RepaintBytes(), whole.RepaintBytes());
    }
  }
}

}  // namespace

// libvterm's alternate screen is made when the output first asks for it, however it asks: the
// shell's normal screen stays under it and comes back when the program leaves it.
TEST(ScreenMirror, TheAlternateScreenIsThereWhenFirstAskedFor) {
  struct Case {
    const char* Name;
    std::vector<std::string> Enter;  // fed one by one
    const char* Leave;
    bool Switches;
  } cases[] = {
      {"1049", {"\x1b[?1049h"}, "\x1b[?1049l", true},
      {"1047", {"\x1b[?1047h"}, "\x1b[?1047l", true},
      {"with another", {"\x1b[?1049;25h"}, "\x1b[?1049l", true},
      {"split between writes", {"\x1b[?10", "49h"}, "\x1b[?1049l", true},
      {"after a resize", {"\x1b[?104", "\x1b[?1049h"}, "\x1b[?1049l", true},
      {"another mode", {"\x1b[?1050h"}, "\x1b[?1049l", false},
      {"not private", {"\x1b[1049h"}, "\x1b[?1049l", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pty::ScreenMirror mirror(5, 20);
    mirror.Feed("normal");
    for (const std::string& piece : c.Enter) {
      mirror.Feed(piece);
      if (std::string(c.Name) == "after a resize") mirror.Resize(6, 30);
    }
    mirror.Feed("\x1b[Halt");
    EXPECT_EQ(mirror.RowText(0).substr(0, 6), c.Switches ? "alt   " : "altmal");
    mirror.Feed(c.Leave);
    EXPECT_EQ(mirror.RowText(0).substr(0, 6), c.Switches ? "normal" : "altmal");
  }
}
