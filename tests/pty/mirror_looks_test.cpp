// The looks of the shell's cells through the record and the mirror: each form of SGR a program
// writes comes back in the repaint as the look it set, and with no look it did not set (libvterm
// alone reads the numbers of an underline's colour as looks, and colon forms as other colours);
// the looks libvterm keeps no cell of stay apart, cell by cell, however many there are.
#include <gtest/gtest.h>

#include <string>

#include "pty/output_state.h"
#include "pty/screen_mirror.h"

namespace {

// The pen the repaint gives a cell written after the SGR, as the books feed the mirror.
std::string RepaintedPen(const std::string& sgr) {
  pty::OutputState record;
  pty::ScreenMirror mirror(5, 20);
  mirror.UseFonts(record.Fonts);
  std::string marked;
  std::string output = "\x1b[" + sgr + "mX";
  pty::TrackOutput(record, output, marked);
  mirror.Feed(marked.empty() ? output : marked);
  std::string repaint = mirror.RepaintCellBytes();
  size_t row = repaint.find("\x1b[1;1H");
  size_t cell = repaint.find('X', row);
  if (row == std::string::npos || cell == std::string::npos) return "missing";
  return repaint.substr(row + 6, cell - row - 6);
}

TEST(MirrorLooks, EachFormOfSgrComesBackAsTheLookItSet) {
  struct Case {
    const char* Sgr;
    const char* Pen;  // as the repaint writes it; empty: the plain pen
  } cases[] = {
      {"4", "\x1b[0;4m"},
      {"4:4", "\x1b[0;4:4m"},
      {"4:5", "\x1b[0;4:5m"},
      {"4:5;4:1", "\x1b[0;4m"},
      {"4:1", "\x1b[0;4m"},
      {"4:3", "\x1b[0;4:3m"},
      {"4;4:0", ""},
      {"21", "\x1b[0;21m"},
      {"4:2", "\x1b[0;21m"},
      {"58;5;196", "\x1b[0;58;5;196m"},
      {"58;2;1;2;3", "\x1b[0;58;2;1;2;3m"},
      {"58:2::1:2:3", "\x1b[0;58:2::1:2:3m"},
      {"58:5:196", "\x1b[0;58:5:196m"},
      {"4:3;58;5;196", "\x1b[0;4:3;58;5;196m"},
      {"4:4;58;2;9;9;9", "\x1b[0;4:4;58;2;9;9;9m"},
      {"58;5;196;59", ""},
      {"2;58;5;1", "\x1b[0;2;58;5;1m"},
      {"38:2::250:10:10", "\x1b[0;38;2;250;10;10m"},
      {"38:2:0:250:10:10", "\x1b[0;38;2;250;10;10m"},
      {"38:2:250:10:10", "\x1b[0;38;2;250;10;10m"},
      {"48:2::9:8:7", "\x1b[0;48;2;9;8;7m"},
      {"38:5:208", "\x1b[0;38;5;208m"},
      {"1;4:3;38:2::1:2:3;48;5;17", "\x1b[0;1;4:3;38;2;1;2;3;48;5;17m"},
      {"38;2;1;2;3", "\x1b[0;38;2;1;2;3m"},
      {"1;3;7;9;53", "\x1b[0;1;3;7;9;53m"},
      {"6", "\x1b[0;5m"},
      {"2;8", "\x1b[0;2;8m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sgr);
    EXPECT_EQ(RepaintedPen(c.Sgr), c.Pen);
  }
}

}  // namespace

namespace {

// DECCOLM (?3h, ?3l), which libvterm ignores, clears the screen and homes the cursor as VT100
// terminals and tmux do: so does the mirror, through the record.
TEST(MirrorLooks, ColumnModeClearsTheScreenAndHomesTheCursor) {
  for (const char* mode : {"\x1b[?3h", "\x1b[?3l"}) {
    SCOPED_TRACE(testing::PrintToString(mode));
    pty::OutputState record;
    pty::ScreenMirror mirror(5, 20);
    std::string marked;
    std::string output = std::string("old\r\n\x1b[3;5Hmore") + mode + "new";
    pty::TrackOutput(record, output, marked);
    mirror.Feed(marked.empty() ? output : marked);
    EXPECT_EQ(mirror.RowText(0), "new" + std::string(17, ' '));
    for (int row = 1; row < 5; ++row) EXPECT_EQ(mirror.RowText(row), std::string(20, ' '));
    int r, c;
    bool visible;
    mirror.Cursor(r, c, visible);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(record.Column, 3);
  }
}

}  // namespace

namespace {

// More looks beside the mirror than it has fonts: the cells written with the nine used last keep
// theirs.
TEST(MirrorLooks, CellsKeepTheirLooksBesideTheMirror) {
  pty::OutputState record;
  pty::ScreenMirror mirror(5, 40);
  mirror.UseFonts(record.Fonts);
  std::string output, marked;
  for (int colour = 1; colour <= 12; ++colour)
    output += "\x1b[4:4;58;5;" + std::to_string(colour) + "m" + static_cast<char>('a' + colour);
  output += "\x1b[0mplain\x1b[2mdim\x1b[0m";
  pty::TrackOutput(record, output, marked);
  mirror.Feed(marked);
  std::string repaint = mirror.RepaintCellBytes();
  for (int colour = 5; colour <= 12; ++colour) {  // eight, and the dim cells: nine fonts
    std::string cell = "\x1b[0;4:4;58;5;" + std::to_string(colour) + "m" + static_cast<char>('a' + colour);
    EXPECT_NE(repaint.find(cell), std::string::npos) << testing::PrintToString(cell);
  }
  EXPECT_NE(repaint.find("\x1b[0mplain\x1b[0;2mdim"), std::string::npos) << testing::PrintToString(repaint);
}

}  // namespace

namespace {

// Blank rows scrolled in while a background colour is set: in that colour where the terminal
// has bce (as libvterm does), else in the default colour, as the terminal leaves them.
TEST(MirrorLooks, RowsScrolledInTakeTheBackgroundOnlyWithBackColourErase) {
  const std::string blue = "\x1b[0;44m";
  struct Case {
    const char* Name;
    std::string Output;
    int BlankRow;  // a row scrolled in or inserted, blank
  } cases[] = {
      {"line feeds", "\x1b[44m\x1b[5;1Hb\n\n", 4},
      {"index", "\x1b[44m\x1b[5;1Hb\x1b" "D", 4},
      {"next line", "\x1b[44m\x1b[5;1Hb\x1b" "E", 4},
      {"reverse index", "\x1b[44m\x1b[1;1H\x1bM", 0},
      {"scroll up", "\x1b[44m\x1b[2S", 4},
      {"scroll down", "\x1b[44m\x1b[T", 0},
      {"insert line", "\x1b[44m\x1b[2;1H\x1b[L", 1},
      {"delete line", "\x1b[44m\x1b[2;1H\x1b[M", 4},
      {"over two writes", "\x1b[44m\x1b[5;1Hb\n\x1b[3", 4},
  };
  for (const Case& c : cases) {
    for (bool bce : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (bce ? " with bce" : " without"));
      pty::OutputState record;
      record.BackColourErase = bce;
      pty::ScreenMirror mirror(5, 20);
      mirror.UseFonts(record.Fonts);
      std::string marked;
      pty::TrackOutput(record, c.Output, marked);
      mirror.Feed(marked.empty() ? c.Output : marked);
      const std::string after = "\x1b[3;10Hx";  // the pen goes on as it was
      pty::TrackOutput(record, after, marked);
      mirror.Feed(marked.empty() ? after : marked);
      std::string repaint = mirror.RepaintCellBytes();
      std::string row = "\x1b[" + std::to_string(c.BlankRow + 1) + ";1H";
      size_t at = repaint.find(row);
      ASSERT_NE(at, std::string::npos);
      // An erased row is erased again; one in the background colour is written so.
      bool erased = repaint.compare(at, row.size() + 3, row + "\x1b[K") == 0;
      EXPECT_EQ(erased, !bce) << testing::PrintToString(repaint);
      EXPECT_NE(repaint.find(blue + "x"), std::string::npos) << testing::PrintToString(repaint);
    }
  }
}

}  // namespace
