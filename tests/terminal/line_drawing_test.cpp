// Terminals beyond UTF-8 and colour: what the capabilities say for each environment (cursor
// addressing, colours, NO_COLOR, GNU screen and tmux, the locale), and how the renderer draws the
// box lines where the locale is not UTF-8: the terminal's alternate character set, or ASCII.
// The capabilities come from the system's terminfo entries (xterm, xterm-256color, tmux-256color,
// screen-256color, linux, vt100, vt52, sun, dumb): all of them are in ncurses-base, an essential
// package that every Debian system has, and the bytes expected are those of its entries.
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "terminal/cp437.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_output.h"

namespace {

using terminal::ColourSupport;
using terminal::LineDrawing;

struct Env {
  const char* Term = nullptr;
  const char* Locale = "";
  bool NoColor = false;
  const char* ColorTerm = "";
  bool Screen = false;
  bool Tmux = false;
};

os::Environment EnvironmentOf(const Env& e) {
  os::Environment environment;
  if (e.Term) environment.Term = e.Term;
  environment.CharacterLocale = e.Locale;
  environment.NoColor = e.NoColor;
  environment.ColorTerm = e.ColorTerm;
  environment.InGnuScreen = e.Screen;
  environment.InTmux = e.Tmux;
  return environment;
}

TEST(TerminalCaps, EachEnvironmentGivesItsAddressingColoursAndLines) {
  struct Case {
    const char* name;
    Env env;
    bool addressing;
    ColourSupport colours;
    LineDrawing lines;
  } cases[] = {
      {"TERM unset", {nullptr, "C.UTF-8"}, false, ColourSupport::Monochrome, LineDrawing::Unicode},
      {"TERM empty", {"", "C.UTF-8"}, false, ColourSupport::Monochrome, LineDrawing::Unicode},
      {"dumb", {"dumb", "C.UTF-8"}, false, ColourSupport::Monochrome, LineDrawing::Unicode},
      {"xterm-256color", {"xterm-256color", "C.UTF-8"}, true, ColourSupport::Palette256,
       LineDrawing::Unicode},
      {"xterm, C locale", {"xterm-256color", "C"}, true, ColourSupport::Palette256,
       LineDrawing::Alternate},
      {"xterm, no locale", {"xterm-256color", ""}, true, ColourSupport::Palette256,
       LineDrawing::Alternate},
      {"Latin-1", {"linux", "de_DE.ISO-8859-1"}, true, ColourSupport::Ansi8,
       LineDrawing::Alternate},
      {"no alternate set", {"sun", "C"}, true, ColourSupport::Monochrome, LineDrawing::Ascii},
      {"NO_COLOR", {"xterm-256color", "C.UTF-8", true}, true, ColourSupport::Monochrome,
       LineDrawing::Unicode},
      {"NO_COLOR over truecolor", {"xterm-256color", "C.UTF-8", true, "truecolor"}, true,
       ColourSupport::Monochrome, LineDrawing::Unicode},
      {"COLORTERM", {"xterm-256color", "C.UTF-8", false, "truecolor"}, true,
       ColourSupport::TrueColour, LineDrawing::Unicode},
      {"COLORTERM 24bit", {"xterm-256color", "C.UTF-8", false, "24bit"}, true,
       ColourSupport::TrueColour, LineDrawing::Unicode},
      {"GNU screen with an inherited COLORTERM",
       {"screen-256color", "C.UTF-8", false, "truecolor", true}, true, ColourSupport::Palette256,
       LineDrawing::Unicode},
      {"tmux keeps it", {"tmux-256color", "C.UTF-8", false, "truecolor", false, true}, true,
       ColourSupport::TrueColour, LineDrawing::Unicode},
      {"tmux inside GNU screen", {"tmux-256color", "C.UTF-8", false, "truecolor", true, true},
       true, ColourSupport::TrueColour, LineDrawing::Unicode},
  };
  for (const Case& c : cases) {
    terminal::TerminalCaps caps = terminal::DetectTerminalCaps(EnvironmentOf(c.env));
    EXPECT_EQ(caps.CursorAddressing, c.addressing) << c.name;
    EXPECT_EQ(caps.Colours, c.colours) << c.name;
    EXPECT_EQ(caps.Lines, c.lines) << c.name;
  }
}

// Whether the reference can be drawn, and the bytes of the alternate screen, from the entry.
TEST(TerminalCaps, TheEntryDecidesTheFitAndTheAlternateScreen) {
  using terminal::TerminalFit;
  struct Case {
    const char* term;
    TerminalFit fit;
    const char* enter;  // "" where the entry has no alternate screen
    const char* leave;
  } cases[] = {
      {"xterm-256color", TerminalFit::Usable, "\x1b[?1049h\x1b[22;0;0t", "\x1b[?1049l\x1b[23;0;0t"},
      {"tmux-256color", TerminalFit::Usable, "\x1b[?1049h", "\x1b[?1049l"},
      {"linux", TerminalFit::Usable, "", ""},
      {"vt100", TerminalFit::Usable, "", ""},
      {"vt52", TerminalFit::NotAnsi, "", ""},
      {"no-such-terminal", TerminalFit::NoEntry, nullptr, nullptr},
      {"dumb", TerminalFit::NoCursorAddressing, nullptr, nullptr},
      {"", TerminalFit::NoCursorAddressing, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    terminal::TerminalCaps caps = terminal::DetectTerminalCaps(EnvironmentOf({c.term, "C.UTF-8"}));
    EXPECT_EQ(caps.Fit, c.fit) << c.term;
    EXPECT_EQ(caps.CursorAddressing, c.fit == TerminalFit::Usable) << c.term;
    if (c.enter) {
      EXPECT_STREQ(caps.ScreenEnter, c.enter) << c.term;
      EXPECT_STREQ(caps.ScreenLeave, c.leave) << c.term;
    }
  }
}

TEST(TerminalCaps, TerminfoTrueColourCountsExceptUnderGnuScreen) {
  struct Case {
    Env env;
    int colours;
    bool terminfoTrueColour;
    ColourSupport expected;
  } cases[] = {
      {{"xterm-direct"}, 256, true, ColourSupport::TrueColour},
      {{"screen", "", false, "", true}, 256, true, ColourSupport::Palette256},
      {{"tmux", "", false, "", true, true}, 256, true, ColourSupport::TrueColour},
      {{"xterm", "", true}, 256, true, ColourSupport::Monochrome},
      {{"xterm"}, 16, false, ColourSupport::Ansi16},
      {{"xterm"}, 8, false, ColourSupport::Ansi8},
      {{"xterm"}, -1, false, ColourSupport::Monochrome},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::ColourSupportIn(c.colours, c.terminfoTrueColour, EnvironmentOf(c.env)),
              c.expected)
        << c.env.Term << " " << c.colours;
}

// The cursor's shape is set only where the entry tells how to give the terminal its own shape
// back (Se); the reset is the entry's, not a shape of the program's choosing.
TEST(TerminalCaps, TheCursorShapeOnlyWhereTheEntryCanGiveItsOwnShapeBack) {
  struct Case {
    const char* term;
    bool style;
    const char* reset;
  } cases[] = {
      {"xterm", true, "\x1b[2 q"},
      {"xterm-256color", true, "\x1b[2 q"},
      {"tmux-256color", true, "\x1b[2 q"},
      {"rxvt-unicode-256color", false, ""},  // neither Ss nor Se
      {"screen-256color", false, ""},
      {"linux", false, ""},
      {"no-such-terminal", false, ""},
  };
  for (const Case& c : cases) {
    terminal::TerminalCaps caps = terminal::DetectTerminalCaps(EnvironmentOf({c.term, "C.UTF-8"}));
    EXPECT_EQ(caps.CursorStyle, c.style) << c.term;
    EXPECT_STREQ(caps.CursorReset, c.reset) << c.term;
  }
}

TEST(TerminalCaps, TheAlternateSetIsTheEntrysOwn) {
  terminal::TerminalCaps caps =
      terminal::DetectTerminalCaps(EnvironmentOf({"xterm-256color", "C"}));
  ASSERT_EQ(caps.Lines, LineDrawing::Alternate);
  EXPECT_STREQ(caps.AcsEnter, "\x1b(0");
  EXPECT_STREQ(caps.AcsExit, "\x1b(B");
  EXPECT_EQ(caps.AcsOf[static_cast<int>('q')], 'q');
  terminal::TerminalCaps vt52 = terminal::DetectTerminalCaps(EnvironmentOf({"vt52", "C"}));
  ASSERT_EQ(vt52.Lines, LineDrawing::Alternate);
  EXPECT_STREQ(vt52.AcsEnter, "\x1b" "F");
  EXPECT_EQ(vt52.AcsOf[static_cast<int>('q')], 'p');  // its own byte for the line
  EXPECT_EQ(vt52.AcsOf[static_cast<int>('l')], 0);    // and no corners
}

// A frame with a single box, a double box, a shade, an accented letter and the section sign.
terminal::Frame BoxFrame() {
  terminal::Frame frame;
  for (auto& row : frame.Cells)
    for (auto& cell : row) cell = terminal::Cell{' ', 0x07};
  const char* rows[] = {"\xDA\xC4\xBF \xC9\xCD\xBB \xB0\xB1 caf\x82 \x15", "\xC0\xC4\xD9 \xC8\xCD\xBC"};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; rows[r][c]; ++c) frame.Cells[r][c].Char = static_cast<uint8_t>(rows[r][c]);
  return frame;
}

// What a terminal without UTF-8 (libvterm reading bytes as ISO 2022 with DEC special graphics)
// shows for the bytes, row by row, as UTF-8.
std::string Shown(const std::string& bytes, int rows) {
  VTerm* vt = vterm_new(terminal::ScreenHeight, terminal::ScreenWidth);
  vterm_set_utf8(vt, 0);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < 20; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      terminal::AppendUtf8(line, cell.chars[0] ? cell.chars[0] : U' ');
    }
    text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }
  vterm_free(vt);
  return text;
}

bool AllAscii(const std::string& bytes) {
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

TEST(LineDrawing, WithoutUtf8TheBoxesComeFromTheAlternateSetAndNoByteIsBeyondAscii) {
  terminal::TerminalCaps caps =
      terminal::DetectTerminalCaps(EnvironmentOf({"xterm-256color", "C"}));
  std::string bytes = terminal::RenderFrame(nullptr, BoxFrame(), caps);
  EXPECT_TRUE(AllAscii(bytes));
  // Double lines are drawn single, the shades as the checkerboard, letters without accents.
  EXPECT_EQ(Shown(bytes, 2), "┌─┐ ┌─┐ ▒▒ cafe S\n└─┘ └─┘\n");
  // The frame leaves the terminal in its normal set: text written after it is plain.
  EXPECT_EQ(Shown(bytes + "\x1b[3;1Hlqk", 3).substr(Shown(bytes, 2).size()), "lqk\n");
  // A change drawn over the known frame enters and leaves the set as it needs.
  const terminal::Frame before = BoxFrame();
  terminal::Frame next = before;
  next.Cells[0][1].Char = 0xC5;
  std::string change = terminal::RenderFrame(&before, next, caps);
  EXPECT_NE(change.find("\x1b(0n\x1b(B"), std::string::npos) << change;
}

TEST(LineDrawing, ASetThatMustBeMadeAvailableFirstIsWithEveryWholeFrame) {
  // tmux's entry shifts to the set (SO, SI) once enacs has designated it.
  terminal::TerminalCaps tmux = terminal::DetectTerminalCaps(EnvironmentOf({"tmux-256color", "C"}));
  ASSERT_EQ(tmux.Lines, LineDrawing::Alternate);
  EXPECT_STREQ(tmux.AcsEnter, "\x0e");
  EXPECT_STREQ(tmux.AcsEnable, "\x1b(B\x1b)0");
  EXPECT_EQ(terminal::RenderFrame(nullptr, terminal::Frame{}, tmux).rfind(tmux.AcsEnable, 0), 0u);
  EXPECT_EQ(Shown(terminal::RenderFrame(nullptr, BoxFrame(), tmux), 2),
            "┌─┐ ┌─┐ ▒▒ cafe S\n└─┘ └─┘\n");
}

TEST(LineDrawing, WhereTheTerminalHasNoAlternateSetTheBoxesArePlainAscii) {
  terminal::TerminalCaps caps = terminal::DetectTerminalCaps(EnvironmentOf({"sun", "C"}));
  std::string bytes = terminal::RenderFrame(nullptr, BoxFrame(), caps);
  EXPECT_TRUE(AllAscii(bytes));
  EXPECT_EQ(Shown(bytes, 2), "+-+ +=+ ## cafe S\n+-+ +=+\n");
}

TEST(LineDrawing, EveryByteHasAnAsciiStandInAndEveryLineCharacterIsVt100s) {
  for (int ch = 0; ch < 256; ++ch) {
    char standIn = terminal::Cp437Ascii[ch];
    EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << ch;
    if (ch >= 0x20 && ch < 0x7F) {
      EXPECT_EQ(standIn, static_cast<char>(ch));
    }
    char line = terminal::Cp437Acs[ch];
    if (line) {
      EXPECT_NE(std::string("`afgjklmnqtuvwxyz{|}~+,-.0").find(line), std::string::npos) << ch;
    }
  }
}

}  // namespace
