// The looks of the shell's cells through the record and the mirror: each form of SGR a program
// writes comes back in the repaint as the look it set, and with no look it did not set (libvterm
// alone reads the numbers of an underline's colour as looks, and colon forms as other colours);
// the looks libvterm keeps no cell of stay apart, cell by cell, however many there are.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// The record and two mirrors fed as the books feed the mirror (the record's copy where it made
// one, else the output), one condensed and one not: they must show the same.
struct MirrorBooks {
  pty::OutputState Record;
  pty::ScreenMirror Condensed{5, 20}, Whole{5, 20};
  bool Marked = false;  // the record gave the mirror a copy of its own
  explicit MirrorBooks(bool bce) {
    pty::ResizeOutput(Record, 5, 20);
    Record.BackColourErase = bce;
    Condensed.UseFonts(Record.Fonts);
    Whole.UseFonts(Record.Fonts);
    Whole.Condense = false;
  }
  void Take(const std::string& output) {
    std::string marked;
    pty::TrackOutput(Record, output, marked);
    Marked = Marked || !marked.empty();
    Condensed.Feed(marked.empty() ? output : marked);
    Whole.Feed(marked.empty() ? output : marked);
  }
};

// The last SGR before `at` in the bytes.
std::string PenBefore(const std::string& bytes, size_t at) {
  for (size_t end = bytes.rfind('m', at); end != std::string::npos && end > 0; end = bytes.rfind('m', end - 1)) {
    size_t start = bytes.rfind("\x1b[", end);
    if (start != std::string::npos && bytes.find_first_not_of("0123456789;:", start + 2) == end)
      return bytes.substr(start, end - start + 1);
  }
  return "";
}

std::string Repeated(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// Rows scrolled in while a background colour is set: blank in that colour where the terminal
// has bce (as libvterm does), else in the default colour, as the terminal leaves them. A row a
// wrap scrolls in begins with the characters that wrapped, in their own colours.
TEST(MirrorLooks, RowsScrolledInTakeTheBackgroundOnlyWithBackColourErase) {
  const std::string blue = "\x1b[0;44m", row = Repeated(20), wide = "\xe4\xb8\xad";
  struct Case {
    const char* Name;
    std::vector<std::string> Writes;
    int Row;                // a row scrolled in or inserted
    std::string Text = "";  // what the row begins with; blank after it
  } cases[] = {
      {"line feeds", {"\x1b[44m\x1b[5;1Hb\n\n"}, 4},
      {"index", {"\x1b[44m\x1b[5;1Hb\x1b" "D"}, 4},
      {"next line", {"\x1b[44m\x1b[5;1Hb\x1b" "E"}, 4},
      {"reverse index", {"\x1b[44m\x1b[1;1H\x1bM"}, 0},
      {"scroll up", {"\x1b[44m\x1b[2S"}, 4},
      {"scroll down", {"\x1b[44m\x1b[T"}, 0},
      {"insert line", {"\x1b[44m\x1b[2;1H\x1b[L"}, 1},
      {"delete line", {"\x1b[44m\x1b[2;1H\x1b[M"}, 4},
      {"over two writes", {"\x1b[44m\x1b[5;1Hb\n\x1b[3"}, 4},
      {"after a full reset", {"\x1b" "c\x1b[44m\x1b[5;1Hb\n"}, 4},
      {"a wrap at the bottom", {"\x1b[44m\x1b[5;1H" + row + "wrap"}, 4, "wrap"},
      {"wraps over rows", {"\x1b[44m\x1b[5;1H" + Repeated(65)}, 4, Repeated(65).substr(60)},
      {"a wrap at the region's bottom", {"\x1b[2;4r\x1b[44m\x1b[4;1H" + row + "wrap"}, 3, "wrap"},
      {"in origin mode", {"\x1b[1;4r\x1b[?6h\x1b[44m\x1b[4;1H" + row + "wrap"}, 3, "wrap"},
      {"in insert mode", {"\x1b[4h\x1b[44m\x1b[5;1H" + row + "wrap"}, 4, "wrap"},
      {"a pending wrap, then a write", {"\x1b[44m\x1b[5;1H" + row, "wrap"}, 4, "wrap"},
      {"a pending wrap, then UTF-8", {"\x1b[44m\x1b[5;1H" + row, "\xc3\xa9t\xc3\xa9"}, 4, "\xc3\xa9t\xc3\xa9"},
      {"a wide character", {"\x1b[44m\x1b[5;1H" + row.substr(1) + wide}, 4, wide},
      {"wide characters", {"\x1b[44m\x1b[5;1H" + row.substr(2) + wide + wide + "w"}, 4, wide + "w"},
  };
  for (const Case& c : cases) {
    for (bool bce : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (bce ? " with bce" : " without"));
      MirrorBooks books(bce);
      for (const std::string& write : c.Writes) books.Take(write);
      books.Take("\x1b[3;10H#");  // the pen goes on as it was
      std::string repaint = books.Whole.RepaintCellBytes();
      ASSERT_EQ(books.Condensed.RepaintBytes(), books.Whole.RepaintBytes());
      std::string text = books.Whole.RowText(c.Row);
      EXPECT_EQ(text.substr(0, c.Text.size()), c.Text);
      EXPECT_EQ(text.find_first_not_of(' ', c.Text.size()), std::string::npos) << text;
      std::string move = "\x1b[" + std::to_string(c.Row + 1) + ";1H";
      size_t at = repaint.find(move);
      ASSERT_NE(at, std::string::npos);
      size_t end = repaint.find("\x1b[" + std::to_string(c.Row + 2) + ";1H", at);
      std::string cells = repaint.substr(at, end == std::string::npos ? end : end - at);
      // An erased rest of the row is erased again; one in the background colour is written so.
      bool erased = cells.size() >= 3 && cells.compare(cells.size() - 3, 3, "\x1b[K") == 0;
      EXPECT_EQ(erased, !bce) << testing::PrintToString(cells);
      if (!c.Text.empty()) {
        size_t shown = repaint.find(c.Text, at);
        ASSERT_NE(shown, std::string::npos) << testing::PrintToString(cells);
        EXPECT_EQ(PenBefore(repaint, shown), blue) << testing::PrintToString(repaint);
      }
      size_t mark = repaint.find('#');
      ASSERT_NE(mark, std::string::npos);
      EXPECT_EQ(PenBefore(repaint, mark), blue) << testing::PrintToString(repaint);
    }
  }
}

// A wrap that scrolls nothing leaves the cells and the cursor as libvterm's own wrap does: the
// mirror takes the output as it is where the terminal has bce, and marks each wrap where it has
// none (but for a character whose first bytes came in an earlier write, which reached the mirror
// already).
TEST(MirrorLooks, AWrapThatScrollsNothingLeavesTheSameCells) {
  const std::string row = Repeated(20), wide = "\xe4\xb8\xad";
  struct Case {
    const char* Name;
    std::vector<std::string> Writes;
    bool Marked = true;  // without bce
  } cases[] = {
      {"within a row's end", {"\x1b[44m\x1b[2;15H" + Repeated(10)}},
      {"over rows", {"\x1b[44m\x1b[1;1H" + Repeated(70)}},
      {"a pending wrap, then a write", {"\x1b[44m\x1b[2;1H" + row, "wrap"}},
      {"after a cut sequence", {"\x1b[44m\x1b[2;1H" + row + "\x1b[", "1mwrap"}},
      {"a wide character", {"\x1b[44m\x1b[2;20H" + wide}},
      {"wide characters", {"\x1b[44m\x1b[2;18H" + wide + wide + wide}},
      {"below the scroll region", {"\x1b[1;3r\x1b[44m\x1b[5;1H" + row + "wrap"}},
      {"in insert mode", {"\x1b[4h\x1b[44m\x1b[2;5Hxyz\x1b[2;1H" + row + "wrap"}},
      {"a character over two writes", {"\x1b[44m\x1b[2;1H" + row + "\xe4\xb8", "\xad"}, false},
      {"auto-wrap off", {"\x1b[?7l\x1b[44m\x1b[5;1H" + row + "wrap"}, false},
      {"with margins", {"\x1b[?69h\x1b[3;8s\x1b[44m\x1b[5;4H" + row}, false},
  };
  for (const Case& c : cases) {
    for (bool bce : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (bce ? " with bce" : " without"));
      MirrorBooks books(bce);
      pty::ScreenMirror plain(5, 20);
      plain.Condense = false;
      for (const std::string& write : c.Writes) {
        books.Take(write);
        plain.Feed(write);
      }
      EXPECT_EQ(books.Marked, !bce && c.Marked);
      EXPECT_EQ(books.Whole.RepaintBytes(), plain.RepaintBytes());
      EXPECT_EQ(books.Condensed.RepaintBytes(), plain.RepaintBytes());
    }
  }
}

// Random text with backgrounds over scrolling, wrapping, erasing, tabs and moves on a terminal
// without bce, in random writes: the marks change the colour of blank cells alone, never a
// character or the cursor, and the condensed mirror shows what the whole one does. (Not among
// them: combining marks, which libvterm joins to a character at the row's end or not by where
// its writes begin.)
TEST(MirrorLooks, MarkedWrapsChangeNoCharacterNorTheCursor) {
  static const char* const pieces[] = {
      "\x1b[44m", "\x1b[0m", "\x1b[1;41m", "\x1b[1;33;44m", "\x1b[49m", "\r\n", "\n", "\t",
      "\b", "\x1b[2;4r", "\x1b[r", "\x1b[4h", "\x1b[4l", "\x1b[5;1H", "\x1b[3;17H", "\x1b[20G",
      "\x1b[3D", "\x1b[2C", "\x1b[2I", "\x1b[Z", "\x1b" "D", "\x1bM", "\x1b[S", "\x1b[T", "\x1b[L",
      "\x1b[M", "\x1b[K", "\x1b[2P", "\x1b[@", "\x1b" "7", "\x1b" "8", "\xe4\xb8\xad", "\xc3\xa9",
  };
  std::mt19937 random(23);
  for (int round = 0; round < 1000; ++round) {
    std::string output;
    for (int piece = 0; piece < 40; ++piece) {
      if (random() % 3 == 0) output += Repeated(random() % 50);
      else output += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
    MirrorBooks books(false);
    pty::ScreenMirror plain(5, 20);
    plain.Condense = false;
    for (size_t at = 0; at < output.size();) {
      std::string write = output.substr(at, 1 + random() % 30);
      at += write.size();
      books.Take(write);
      plain.Feed(write);
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + testing::PrintToString(output));
    ASSERT_EQ(books.Condensed.RepaintBytes(), books.Whole.RepaintBytes());
    for (int row = 0; row < 5; ++row) ASSERT_EQ(books.Whole.RowText(row), plain.RowText(row));
    int r1, c1, r2, c2;
    bool v1, v2;
    books.Whole.Cursor(r1, c1, v1);
    plain.Cursor(r2, c2, v2);
    ASSERT_EQ(r1, r2);
    ASSERT_EQ(c1, c2);
  }
}

}  // namespace
