// The renderer: what it writes is fed into an emulated terminal (libvterm), and what that
// terminal then shows is compared with the frame; the byte counts of small changes are checked
// on the strings themselves.
#include "terminal/terminal_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "terminal/ansi_colours.h"
#include "terminal/cp437.h"

namespace {

using terminal::ColourSupport;
using terminal::Frame;
using terminal::RenderFrame;
using terminal::Rgb;
using terminal::TerminalCaps;

// A terminal (80 x 25 unless told) emulated by libvterm: bytes in, cells, cursor and modes out.
class EmulatedTerminal {
 public:
  explicit EmulatedTerminal(int rows = terminal::ScreenHeight,
                            int columns = terminal::ScreenWidth) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &EmulatedTerminal::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt_); }

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  Rgb RgbOf(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool CursorVisible = true;
  int CursorShape = 0;
  bool CursorBlink = false;

 private:
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->CursorVisible = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->CursorShape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->CursorBlink = value->boolean;
    return 1;
  }
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

Frame FilledFrame(uint8_t ch, uint8_t attr) {
  Frame frame;
  for (auto& row : frame.Cells)
    for (auto& cell : row) cell = terminal::Cell{ch, attr};
  return frame;
}

// Every cell the emulated terminal shows has the frame's glyph and the look its attribute asks
// for under the given colour support; the cursor stands where the frame has it.
void ExpectTerminalShows(const EmulatedTerminal& term, const Frame& frame, ColourSupport colours) {
  for (int row = 0; row < terminal::ScreenHeight; ++row) {
    for (int column = 0; column < terminal::ScreenWidth; ++column) {
      SCOPED_TRACE("row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1));
      const terminal::Cell& want = frame.Cells[row][column];
      VTermScreenCell got = term.CellAt(row, column);
      ASSERT_EQ(got.chars[0], static_cast<uint32_t>(terminal::Cp437ToUnicode[want.Char]));
      int fg = want.Attr & 0x0F, bg = (want.Attr >> 4) & 7;
      ASSERT_EQ(got.attrs.blink != 0, (want.Attr & 0x80) != 0);
      switch (colours) {
        case ColourSupport::TrueColour:
          ASSERT_EQ(term.RgbOf(got.fg), terminal::VgaPalette[fg]);
          ASSERT_EQ(term.RgbOf(got.bg), terminal::VgaPalette[bg]);
          break;
        case ColourSupport::Palette256:
          ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
          ASSERT_EQ(got.fg.indexed.idx, terminal::Nearest256(terminal::VgaPalette[fg]));
          ASSERT_EQ(got.bg.indexed.idx, terminal::Nearest256(terminal::VgaPalette[bg]));
          break;
        // In 8 and 16 colours the foreground is the one chosen to read on the background.
        case ColourSupport::Ansi16:
          ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
          ASSERT_EQ(got.fg.indexed.idx, terminal::AnsiForeground(want.Attr));
          ASSERT_EQ(got.bg.indexed.idx, terminal::AnsiOfPc(bg));
          ASSERT_FALSE(got.attrs.bold);
          break;
        case ColourSupport::Ansi8:
          ASSERT_EQ(got.fg.indexed.idx, terminal::AnsiForeground(want.Attr) & 7);
          ASSERT_EQ(got.bg.indexed.idx, terminal::AnsiOfPc(bg));
          ASSERT_EQ(got.attrs.bold != 0, terminal::AnsiForeground(want.Attr) >= 8);
          break;
        case ColourSupport::Monochrome:
          ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
          ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
          ASSERT_EQ(got.attrs.bold != 0, (fg & 8) != 0);
          ASSERT_EQ(got.attrs.reverse != 0, bg != 0);
          break;
      }
    }
  }
  EXPECT_EQ(term.CursorVisible, !frame.Cursor.Hidden());
  if (frame.Cursor.Hidden()) return;  // a hidden cursor's place shows nowhere
  VTermPos cursor = term.Cursor();
  EXPECT_EQ(cursor.row + 1, frame.CursorRow);
  EXPECT_EQ(cursor.col + 1, frame.CursorColumn);
}

constexpr ColourSupport AllColourSupports[] = {ColourSupport::TrueColour, ColourSupport::Palette256,
                                               ColourSupport::Ansi16, ColourSupport::Ansi8,
                                               ColourSupport::Monochrome};

TEST(Renderer, ASequenceOfChangedFramesLeavesTheTerminalShowingTheLastOneInEveryColourSupport) {
  for (ColourSupport colours : AllColourSupports) {
    SCOPED_TRACE(static_cast<int>(colours));
    TerminalCaps caps{colours, true};
    EmulatedTerminal term;
    std::mt19937 random(1234);
    Frame frame = FilledFrame(' ', 0x07);
    term.Feed(RenderFrame(nullptr, frame, caps));
    ExpectTerminalShows(term, frame, colours);
    for (int step = 0; step < 40; ++step) {
      Frame next = frame;
      int changes = step % 5 == 0 ? 2000 : static_cast<int>(random() % 30);
      for (int i = 0; i < changes; ++i) {
        int row = static_cast<int>(random() % terminal::ScreenHeight);
        int column = static_cast<int>(random() % terminal::ScreenWidth);
        auto& cell = next.Cells[row][column];
        cell = terminal::Cell{static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
      }
      next.CursorColumn = 1 + static_cast<int>(random() % terminal::ScreenWidth);
      next.CursorRow = 1 + static_cast<int>(random() % terminal::ScreenHeight);
      next.Cursor.Start = step % 3 == 0 ? 0x20 : 6;
      term.Feed(RenderFrame(&frame, next, caps));
      ExpectTerminalShows(term, next, colours);
      if (HasFatalFailure()) return;
      frame = next;
    }
  }
}

TEST(Renderer, OneChangedCellWritesOnlyThatCellAndTheCursorsWayBack) {
  TerminalCaps caps{ColourSupport::Ansi16, true};
  Frame before = FilledFrame(' ', 0x1E);
  Frame after = before;
  after.Cells[4][9] = terminal::Cell{'X', 0x1E};
  EXPECT_EQ(RenderFrame(&before, after, caps), "\x1b[5;10H\x1b[0;93;44mX\x1b[1H");
}

TEST(Renderer, OneChangedCellInTwentyFourBitColourStaysWithinAFewDozenBytes) {
  TerminalCaps caps{ColourSupport::TrueColour, true};
  Frame before = FilledFrame(0xB1, 0x1E);
  before.CursorColumn = 40;
  before.CursorRow = 12;
  Frame after = before;
  after.Cells[20][70] = terminal::Cell{0xDB, 0x4F};
  std::string bytes = RenderFrame(&before, after, caps);
  EXPECT_LE(bytes.size(), 60u);
  EmulatedTerminal term;
  term.Feed(RenderFrame(nullptr, before, caps));
  term.Feed(bytes);
  ExpectTerminalShows(term, after, ColourSupport::TrueColour);
}

// Over a larger terminal showing something else, a whole frame takes its top-left corner and
// leaves every cell right of it and below it as it was (nothing erased, nothing cleared).
TEST(Renderer, AWholeFrameOverALargerScreenLeavesWhatLiesAroundIt) {
  for (ColourSupport colours : AllColourSupports) {
    SCOPED_TRACE(static_cast<int>(colours));
    TerminalCaps caps;
    caps.Colours = colours;
    EmulatedTerminal term(40, 120);
    std::string around = "\x1b[33;44m";
    for (int row = 1; row <= 40; ++row) around += "\x1b[" + std::to_string(row) + "H" + std::string(120, 'x');
    term.Feed(around + "\x1b[0m");
    Frame frame = FilledFrame('#', 0x1E);
    frame.Cells[24][79] = terminal::Cell{'@', 0x70};
    term.Feed(terminal::RenderFrameOver(frame, caps));
    ExpectTerminalShows(term, frame, colours);
    for (int row = 0; row < 40; ++row)
      for (int column = row < terminal::ScreenHeight ? terminal::ScreenWidth : 0; column < 120;
           ++column)
        ASSERT_EQ(term.CellAt(row, column).chars[0], static_cast<uint32_t>('x'))
            << "row " << row + 1 << ", column " << column + 1;
  }
}

TEST(Renderer, AnUnchangedFrameWritesNothing) {
  TerminalCaps caps{ColourSupport::Ansi16, true};
  Frame frame = FilledFrame('a', 0x17);
  EXPECT_EQ(RenderFrame(&frame, frame, caps), "");
}

TEST(Renderer, AttributesAreWrittenOncePerRunOfEqualAttributes) {
  TerminalCaps caps{ColourSupport::Ansi16, true};
  Frame frame = FilledFrame('x', 0x07);
  for (int column = 20; column < 40; ++column) frame.Cells[0][column].Attr = 0x4F;
  for (int column = 0; column < 80; ++column) frame.Cells[24][column].Attr = 0x70;
  std::string bytes = RenderFrame(nullptr, frame, caps);
  // The clear's reset, then runs 07, 4F, 07 (row 1 on to row 24), 70.
  size_t sgr = 0;
  for (size_t at = bytes.find('m'); at != std::string::npos; at = bytes.find('m', at + 1)) ++sgr;
  EXPECT_EQ(sgr, 5u);
}

TEST(Renderer, ColourSupportFollowsColortermAndTheTerminfoColourCount) {
  struct Case {
    int Colours;
    const char* Colorterm;
    ColourSupport Expected;
  };
  constexpr Case cases[] = {
      {256, "truecolor", ColourSupport::TrueColour}, {8, "24bit", ColourSupport::TrueColour},
      {256, "", ColourSupport::Palette256},          {256, "yes", ColourSupport::Palette256},
      {88, "", ColourSupport::Ansi16},               {16, "", ColourSupport::Ansi16},
      {8, "", ColourSupport::Ansi8},                 {2, "", ColourSupport::Monochrome},
      {-1, "", ColourSupport::Monochrome},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::ColourSupportFor(c.Colours, c.Colorterm), c.Expected)
        << c.Colours << " " << c.Colorterm;
}

TEST(Renderer, YellowOnBlueInEachColourSupport) {
  struct Case {
    ColourSupport Colours;
    const char* Sgr;
  };
  constexpr Case cases[] = {
      {ColourSupport::TrueColour, "0;38;2;255;255;85;48;2;0;0;170"},
      {ColourSupport::Palette256, "0;38;5;227;48;5;19"},
      {ColourSupport::Ansi16, "0;93;44"},
      {ColourSupport::Ansi8, "0;1;33;44"},
      {ColourSupport::Monochrome, "0;1;7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::AttributeSgr(0x1E, TerminalCaps{c.Colours, true}), c.Sgr);
}

TEST(Renderer, BrownIsTheVgaBrownNotDarkYellow) {
  EXPECT_EQ(terminal::AttributeSgr(0x06, TerminalCaps{ColourSupport::TrueColour, true}),
            "0;38;2;170;85;0;48;2;0;0;0");
}

TEST(Renderer, MonochromeShowsBrightAsBoldABackgroundAsReverseAndBlinkAsBlink) {
  struct Case {
    uint8_t Attr;
    const char* Sgr;
  };
  constexpr Case cases[] = {
      {0x07, "0"}, {0x0F, "0;1"}, {0x70, "0;7"}, {0x87, "0;5"}, {0x1E, "0;1;7"}, {0xF0, "0;5;7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::AttributeSgr(c.Attr, TerminalCaps{ColourSupport::Monochrome, true}), c.Sgr)
        << static_cast<int>(c.Attr);
}

TEST(Renderer, TheCursorShapeFollowsTheFrameWhereTheTerminalTakesIt) {
  EmulatedTerminal term;
  TerminalCaps caps{ColourSupport::Ansi16, true};
  Frame frame = FilledFrame(' ', 0x07);
  term.Feed(RenderFrame(nullptr, frame, caps));
  EXPECT_TRUE(term.CursorVisible);
  EXPECT_EQ(term.CursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);

  Frame hidden = frame;
  hidden.Cursor.Start = 0x20;
  term.Feed(RenderFrame(&frame, hidden, caps));
  EXPECT_FALSE(term.CursorVisible);

  Frame block = frame;
  block.Cursor = terminal::CursorShape{0, 7};
  term.Feed(RenderFrame(&hidden, block, caps));
  EXPECT_TRUE(term.CursorVisible);
  EXPECT_EQ(term.CursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);

  std::string withoutStyle =
      RenderFrame(nullptr, block, TerminalCaps{ColourSupport::Ansi16, false});
  EXPECT_EQ(withoutStyle.find(" q"), std::string::npos);
}

TEST(Renderer, NearestOf256ColoursPicksTheCubeOrTheGreys) {
  EXPECT_EQ(terminal::Nearest256(Rgb{0x00, 0x00, 0xAA}), 19);   // cube 0,0,175
  EXPECT_EQ(terminal::Nearest256(Rgb{0xFF, 0xFF, 0x55}), 227);  // cube 255,255,95
  EXPECT_EQ(terminal::Nearest256(Rgb{0x55, 0x55, 0x55}), 240);  // grey 88
  EXPECT_EQ(terminal::Nearest256(Rgb{0xAA, 0xAA, 0xAA}), 248);  // grey 168
}

}  // namespace

// A frame of text rows, as a document or a list shows them: row r holds line `first + r`, within
// the columns given, over a background that differs from row to row.
Frame DocumentFrame(int first, int left, int right, uint8_t attr) {
  Frame frame;
  for (int row = 0; row < terminal::ScreenHeight; ++row) {
    for (int column = 0; column < terminal::ScreenWidth; ++column)
      frame.Cells[row][column] =
          terminal::Cell{static_cast<uint8_t>('a' + (row * 7 + column) % 26), 0x17};
    static const char* const words[] = {"debit", "credit", "ledger", "journal", "accrual", "asset"};
    int line = first + row;
    std::string text = "line " + std::to_string(line) + ":";
    for (int word = 0; word < 8; ++word) text += std::string(" ") + words[(line * 5 + word * 3) % 6];
    for (int column = left; column <= right; ++column) {
      size_t at = static_cast<size_t>(column - left);
      frame.Cells[row][column] =
          terminal::Cell{static_cast<uint8_t>(at < text.size() ? text[at] : ' '), attr};
    }
  }
  return frame;
}

TEST(Renderer, RowsThatMovedAreScrolledByTheTerminalAndItShowsTheFrame) {
  std::mt19937 random(99);
  int scrolled = 0;
  for (ColourSupport colours : AllColourSupports) {
    SCOPED_TRACE(static_cast<int>(colours));
    TerminalCaps caps{colours, true};
    caps.ScrollRows = true;
    EmulatedTerminal term;
    Frame frame = DocumentFrame(0, 0, 79, 0x1E);
    // The colours each frame leaves are carried to the next, as the consoles do.
    int pen = -1;
    term.Feed(RenderFrame(nullptr, frame, caps, &pen));
    for (int step = 0; step < 60; ++step) {
      // A block of rows (all columns, or a box's) moves by some rows; the rows it leaves get
      // new text; now and then a few other cells change too.
      int top = static_cast<int>(random() % 10), bottom = 14 + static_cast<int>(random() % 11);
      int left = random() % 2 ? 0 : 10 + static_cast<int>(random() % 20);
      int right = left == 0 ? 79 : left + 20 + static_cast<int>(random() % 30);
      int count = 1 + static_cast<int>(random() % (random() % 3 ? 2 : bottom - top));
      bool up = random() % 2;
      Frame next = frame;
      Frame later = DocumentFrame(static_cast<int>(random() % 500), left, right, 0x1E);
      for (int row = top; row <= bottom; ++row) {
        int from = up ? row + count : row - count;
        for (int column = left; column <= right; ++column)
          next.Cells[row][column] = from >= top && from <= bottom ? frame.Cells[from][column]
                                                                 : later.Cells[row][column];
      }
      for (int i = 0; i < static_cast<int>(random() % 4); ++i)
        next.Cells[random() % 25][random() % 80] = terminal::Cell{'#', 0x4F};
      next.CursorRow = 1 + static_cast<int>(random() % 25);
      // Now and then hidden (it may stay where the writing left it), then shown again.
      next.Cursor.Start = step % 7 == 3 || step % 7 == 4 ? 0x20 : 6;
      if (step % 7 == 5) next.CursorRow = frame.CursorRow, next.CursorColumn = frame.CursorColumn;
      std::string bytes = RenderFrame(&frame, next, caps, &pen);
      if (bytes.find("M\x1b[") != std::string::npos && bytes.find('L') != std::string::npos) ++scrolled;
      term.Feed(bytes);
      ExpectTerminalShows(term, next, colours);
      if (HasFatalFailure()) return;
      frame = next;
    }
  }
  EXPECT_GT(scrolled, 100);  // the scroll was the cheaper way most of the time
}

TEST(Renderer, AOneLineScrollCostsTheNewLineNotThePage) {
  TerminalCaps caps{ColourSupport::Palette256, true};
  caps.ScrollRows = true;
  struct Case {
    int FromLine, ToLine;
    const char* Scroll;
  } cases[] = {{0, 1, "\x1b[2H\x1b[M\x1b[24H\x1b[L"}, {1, 0, "\x1b[24H\x1b[M\x1b[2H\x1b[L"}};
  for (const Case& c : cases) {
    Frame before = DocumentFrame(c.FromLine, 0, 79, 0x1E), after = DocumentFrame(c.ToLine, 0, 79, 0x1E);
    // The first and last rows stay (a bar and a footer).
    for (int column = 0; column < terminal::ScreenWidth; ++column) {
      after.Cells[0][column] = before.Cells[0][column] = terminal::Cell{'=', 0x70};
      after.Cells[24][column] = before.Cells[24][column] = terminal::Cell{'-', 0x70};
    }
    std::string bytes = RenderFrame(&before, after, caps);
    EXPECT_NE(bytes.find(c.Scroll), std::string::npos);
    EXPECT_LT(bytes.size(), 150u);
    caps.ScrollRows = false;
    EXPECT_GT(RenderFrame(&before, after, caps).size(), 5 * bytes.size());  // rewriting them
    caps.ScrollRows = true;
  }
}

TEST(Renderer, AHiddenCursorStaysWhereTheWritingLeftItAndComesBackToItsPlace) {
  TerminalCaps caps{ColourSupport::Ansi16, true};
  EmulatedTerminal term;
  Frame hidden = FilledFrame(' ', 0x07);
  hidden.Cursor.Start = 0x20;
  hidden.CursorRow = hidden.CursorColumn = 5;
  int pen = -1;
  term.Feed(RenderFrame(nullptr, hidden, caps, &pen));
  Frame written = hidden;
  written.Cells[20][70] = terminal::Cell{'x', 0x07};
  std::string bytes = RenderFrame(&hidden, written, caps, &pen);
  EXPECT_EQ(bytes, "\x1b[21;71Hx");  // no move back to a cursor nobody sees
  term.Feed(bytes);
  Frame shown = written;
  shown.Cursor.Start = 6;
  term.Feed(RenderFrame(&written, shown, caps, &pen));
  ExpectTerminalShows(term, shown, ColourSupport::Ansi16);
  EXPECT_EQ(term.Cursor().row, 4);
  EXPECT_EQ(term.Cursor().col, 4);
}
