// The renderer's colours in 8 and 16 colours: every pair of colours the screens draw, with the
// shipped colours and with each of the utility's colour choices, reads under xterm's default
// palette (a WCAG contrast ratio of at least 2.2:1), and a pair that already reads is drawn in
// the PC colours' own ANSI colours.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "prefs/dialogs.h"
#include "support/files.h"
#include "terminal/terminal_output.h"

namespace {

using terminal::ColourSupport;
using terminal::TerminalCaps;

struct Colour {
  int R, G, B;
};

// xterm's default colours (color0 to color15 of its colour resources).
constexpr Colour Xterm[16] = {
    {0x00, 0x00, 0x00}, {0xCD, 0x00, 0x00}, {0x00, 0xCD, 0x00}, {0xCD, 0xCD, 0x00},
    {0x00, 0x00, 0xEE}, {0xCD, 0x00, 0xCD}, {0x00, 0xCD, 0xCD}, {0xE5, 0xE5, 0xE5},
    {0x7F, 0x7F, 0x7F}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x5C, 0x5C, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

double Luminance(const Colour& c) {
  auto linear = [](int channel) {
    double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

double Contrast(int ansiA, int ansiB) {
  double a = Luminance(Xterm[ansiA]), b = Luminance(Xterm[ansiB]);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ANSI colour numbers of a PC colour 0-7 (its bits: blue 1, green 2, red 4).
constexpr int AnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours xterm shows for the SGR parameters: 30-37 and 90-97 foregrounds, 40-47
// backgrounds, and bold, which xterm shows in the bright colour (its boldColors resource).
struct Shown {
  int Fg = -1, Bg = -1;
};

Shown ShownBy(const std::string& sgr) {
  Shown shown;
  bool bold = false;
  std::istringstream in(sgr);
  for (std::string param; std::getline(in, param, ';');) {
    int n = std::stoi(param);
    if (n == 1) bold = true;
    if (n >= 30 && n <= 37) shown.Fg = n - 30;
    if (n >= 90 && n <= 97) shown.Fg = n - 90 + 8;
    if (n >= 40 && n <= 47) shown.Bg = n - 40;
  }
  if (bold && shown.Fg >= 0 && shown.Fg < 8) shown.Fg += 8;
  return shown;
}

struct Pair {
  int Fg, Bg;
  std::string Where;
};

// The pairs the screens draw whatever the colour settings.
std::vector<Pair> FixedPairs() {
  return {
      {0, 7, "bars, shaded frame, about box, menus, tape"}, {6, 7, "bar key markers"},
      {7, 0, "help prompt, dimmed messages"},               {15, 0, "messages, menu choice"},
      {14, 4, "help panel"},                                {1, 2, "title boxes"},
      {15, 2, "last title box"},                            {1, 7, "menu frames, index list"},
      {4, 7, "menu letters, negative subtotal"},            {8, 7, "inactive menu items"},
      {14, 2, "utility menu title"},                        {9, 1, "utility menu, inactive"},
      {15, 1, "calculator, calendar, investment"},          {7, 1, "calculator help, calendar"},
      {14, 1, "calendar, investment"},                      {3, 1, "investment commands"},
      {14, 6, "calculator title and frame"},                {7, 6, "calculator entry"},
      {0, 6, "calculator register"},                        {0, 3, "investment fields"},
      {0, 4, "investment field error"},
  };
}

// The pairs drawn in the user's text and background colours.
std::vector<Pair> PairsOf(int text, int back) {
  std::string of = " (" + std::to_string(text) + " on " + std::to_string(back) + ")";
  std::vector<Pair> pairs = {
      {text, back, "work area, dialogs, calendar days" + of},
      {text == 11 ? 14 : 11, back, "calendar's today" + of},
      {text, 7, "utility bar" + of},
  };
  // The text dimmed (the title line) and the find's mark (the colours swapped), where they
  // are two colours: light cyan on cyan dimmed, for one, is cyan on cyan in any palette.
  if ((text & 7) != back) {
    pairs.push_back({text & 7, back, "title line, dimmed" + of});
    pairs.push_back({back, text & 7, "find mark" + of});
  }
  return pairs;
}

std::vector<Pair> EveryPairDrawn() {
  std::vector<Pair> pairs = FixedPairs();
  std::string shipped = testing_support::ReadFile(SOURCE_DIR "/data/brixopts.r");
  EXPECT_EQ(shipped.size(), 7u);
  if (shipped.size() == 7) {
    for (const Pair& p : PairsOf(shipped[3], shipped[2])) pairs.push_back(p);
  }
  for (int n = 1; n <= 40; ++n) {
    prefs::ColourChoice choice = prefs::ColourOfChoice(n);
    for (const Pair& p : PairsOf(choice.Foreground, choice.Background)) pairs.push_back(p);
  }
  return pairs;
}

uint8_t AttrOf(const Pair& p) { return static_cast<uint8_t>(p.Bg << 4 | p.Fg); }

TEST(AnsiColours, EveryPairTheScreensDrawReadsUnderXtermsPalette) {
  for (ColourSupport colours : {ColourSupport::Ansi16, ColourSupport::Ansi8}) {
    for (const Pair& p : EveryPairDrawn()) {
      std::string sgr = terminal::AttributeSgr(AttrOf(p), TerminalCaps{colours, true});
      Shown shown = ShownBy(sgr);
      ASSERT_GE(shown.Fg, 0) << sgr;
      EXPECT_EQ(shown.Bg, AnsiOf[p.Bg]) << p.Where << ": the background stays";
      EXPECT_GE(Contrast(shown.Fg, shown.Bg), 2.2)
          << p.Where << " in " << (colours == ColourSupport::Ansi8 ? 8 : 16) << " colours: "
          << sgr;
    }
  }
}

// Every attribute: a pair that reads in the colours that stand for the PC's keeps them; one
// that does not gets a foreground that reads. A colour on itself (a blank fill) stays.
TEST(AnsiColours, APairThatReadsKeepsItsOwnColours) {
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      int own = AnsiOf[fg & 7] + (fg & 8);
      Pair p{fg, bg, std::to_string(fg) + " on " + std::to_string(bg)};
      for (ColourSupport colours : {ColourSupport::Ansi16, ColourSupport::Ansi8}) {
        Shown shown = ShownBy(terminal::AttributeSgr(AttrOf(p), TerminalCaps{colours, true}));
        EXPECT_EQ(shown.Bg, AnsiOf[bg]) << p.Where;
        if (fg == bg || Contrast(own, AnsiOf[bg]) >= 2.2) {
          EXPECT_EQ(shown.Fg, own) << p.Where;
        } else {
          EXPECT_GE(Contrast(shown.Fg, shown.Bg), 2.2) << p.Where;
        }
      }
    }
  }
}

// The pairs of the report: the bar's key markers, brown on light grey, 1.35:1 in xterm's
// yellow on its grey; the calculator's title, yellow on brown, 1.6:1. Each gets the palette's
// colour nearest to the PC colour among those that read: red3 for brown, gray50 for yellow on
// xterm's yellow.
TEST(AnsiColours, TheMarkersAndTheCalculatorTitleGetTheNearestColourThatReads) {
  struct Case {
    uint8_t Attr;
    ColourSupport Colours;
    const char* Sgr;
  } cases[] = {
      {0x76, ColourSupport::Ansi16, "0;31;47"}, {0x76, ColourSupport::Ansi8, "0;31;47"},
      {0x6E, ColourSupport::Ansi16, "0;90;43"}, {0x6E, ColourSupport::Ansi8, "0;1;30;43"},
      {0x1E, ColourSupport::Ansi16, "0;93;44"},  // the shipped yellow on blue reads as it is
      {0x1E, ColourSupport::Ansi8, "0;1;33;44"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::AttributeSgr(c.Attr, TerminalCaps{c.Colours, true}), c.Sgr)
        << static_cast<int>(c.Attr);
  EXPECT_LT(Contrast(3, 7), 1.4);   // brown as xterm's yellow on its grey, before
  EXPECT_LT(Contrast(11, 3), 1.6);  // yellow on xterm's yellow, before
}

}  // namespace
