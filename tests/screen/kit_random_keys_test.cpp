// Random key sequences (fixed seeds, thousands of keys) cannot crash a menu or a list or leave the
// screen under them unrestored: after every end and its erase the screen is exactly as before.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "menu_fixtures.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/menu.h"
#include "screen/pick_list.h"
#include "screen/surface.h"
#include "support/session.h"

using testing_support::Session;
namespace scan = screen::scan;

namespace {

constexpr int KeysPerRun = 6000;

// Keys a user (or a cat) could press, the meaningful ones more often than the rest.
terminal::KeyEvent RandomKey(std::mt19937& rng) {
  static constexpr uint8_t moving[] = {scan::Up,   scan::Down, scan::Left, scan::Right,
                                       scan::Home, scan::End,  scan::PgUp, scan::PgDn};
  static constexpr char letters[] = "fFtTqQhHcCmMwWbBaAlLoOdDxXyY -";
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  switch (pick(10)) {
    case 0:
    case 1:
    case 2:
      return {0, moving[pick(8)], 0};
    case 3:
      return {0, static_cast<uint8_t>(scan::F1 + pick(10)), 0};
    case 4:
      return {0, static_cast<uint8_t>(pick(256)), 0};
    case 5:
      return {static_cast<uint8_t>(1 + pick(31)), 0, 0};  // Enter, Esc, Ctrl-Q, Ctrl letters
    case 6:
      return {static_cast<uint8_t>(pick(3) == 0 ? 27 : 13), 0, 0};
    case 7:
      return {static_cast<uint8_t>(1 + pick(255)), 0, 0};
    default:
      return {static_cast<uint8_t>(letters[pick(sizeof letters - 1)]), 0, 0};
  }
}

void ScriptRandomKeys(Session& s, std::mt19937& rng) {
  for (int i = 0; i < KeysPerRun; ++i) s.Console.Key(RandomKey(rng));
  // A pending Ctrl-Q takes one Esc; then at most four levels close and the top ends.
  for (int i = 0; i < 6; ++i) s.Esc();
}

// A menu of random levels: anywhere on the screen, past its edges, with long texts, gaps,
// effects, widths, titles and help rows, nested up to three deep.
void AddRandomLevel(screen::Menu m, std::mt19937& rng, int depth, bool horizontal) {
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  constexpr screen::FrameChars noFrame{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  screen::MenuBeginLevel(m, 1 + pick(80), 1 + pick(25), pick(27),
                         horizontal ? screen::MenuOrientation::Horizontal
                                    : screen::MenuOrientation::Vertical,
                         pick(5) ? screen::SingleLineFrame : noFrame,
                         pick(2) ? screen::TopicMenuColors : screen::UtilityMenuColors,
                         pick(3) ? "" : "A title wider than some boxes");
  if (pick(4)) screen::MenuSetEffects(m, pick(4) != 0, pick(2) != 0, pick(4) == 0);
  if (pick(3) == 0) screen::MenuSetWidth(m, pick(90));
  int items = pick(8);
  int position = horizontal ? 1 : 0;
  for (int i = 0; i < items; ++i) {
    std::string text;
    for (int c = pick(30); c >= 0; --c) text.push_back(static_cast<char>('a' + pick(26)));
    position += horizontal ? static_cast<int>(text.size()) + pick(4) : 1 + pick(3);
    screen::MenuAddItem(m, text, horizontal ? position - static_cast<int>(text.size()) : position,
                        pick(static_cast<int>(text.size()) + 2), static_cast<uint32_t>(rng()),
                        pick(2) ? "help" : "");
    if (depth < 3 && pick(3) == 0) AddRandomLevel(m, rng, depth + 1, false);
  }
  screen::MenuEndLevel(m);
}

// Runs MenuChoose and MenuErase until the keys are used up, checking the screen and the cursor
// after each; gives the number of ends that left the screen changed.
int RunMenuUntilKeysEnd(Session& s, screen::Menu m, const terminal::Frame& background) {
  int unrestored = 0;
  testing_support::RunResult result = s.Run([&] {
    while (s.Console.KeysLeft() > 0) {
      screen::SavedCursor cursor = screen::SaveCursor();
      int selectKey = -1;
      screen::MenuChoose(m, selectKey);
      int command = screen::MenuLastCommand();
      EXPECT_TRUE(command == screen::CmdChar || command == screen::CmdQuit ||
                  command == screen::CmdSelect);
      EXPECT_TRUE(selectKey == 13 || selectKey == 27 || selectKey == 188 || selectKey == 190);
      EXPECT_EQ(screen::SaveCursor().Shape, cursor.Shape);
      screen::MenuErase(m, false);
      if (!menu_fixtures::SameCells(background, screen::Surface())) ++unrestored;
    }
  });
  EXPECT_TRUE(result.Returned);
  return unrestored;
}

}  // namespace

TEST(RandomKeys, TheSampleMenuAlwaysRestoresTheScreen) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(1);
  std::mt19937 rng(1989);
  ScriptRandomKeys(s, rng);
  EXPECT_EQ(RunMenuUntilKeysEnd(s, m, background), 0);
  screen::MenuDispose(m);
  EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
}

TEST(RandomKeys, RandomMenusAtTheScreensEdgesAlwaysRestoreTheScreen) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Session s;
    terminal::Frame background = menu_fixtures::PaintBackground();
    std::mt19937 rng(seed);
    screen::Menu m = screen::MenuCreate({188, 190}, nullptr);
    AddRandomLevel(m, rng, 0, seed % 2 == 1);
    screen::MenuSetExplodeDelay(m, static_cast<int>(seed % 3));
    ScriptRandomKeys(s, rng);
    EXPECT_EQ(RunMenuUntilKeysEnd(s, m, background), 0) << "seed " << seed;
    screen::MenuDispose(m);
  }
}

TEST(RandomKeys, PickListsAlwaysRestoreTheScreen) {
  struct Case {
    int Count, Left, Top, Right, Bottom;
    bool Framed;
  };
  const Case cases[] = {
      {menu_fixtures::SampleCount, 21, 2, 59, 23, true},
      {20, 21, 2, 59, 23, true},
      {21, 21, 2, 59, 23, true},
      {3, 1, 1, 80, 25, true},
      {1, 70, 20, 72, 22, true},
      {40, 60, 10, 70, 25, false},
  };
  std::mt19937 rng(6);
  for (const Case& c : cases) {
    Session s;
    terminal::Frame background = menu_fixtures::PaintBackground();
    ScriptRandomKeys(s, rng);
    int unrestored = 0, choice = 0;
    screen::SetPickSearchMode(1);
    testing_support::RunResult result = s.Run([&] {
      while (s.Console.KeysLeft() > 0) {
        bool shown = screen::PickFromList(menu_fixtures::SampleItem, c.Count, c.Left, c.Top,
                                          c.Right, c.Bottom, c.Framed, screen::IndexListColors,
                                          "SELECTION LIST", choice);
        ASSERT_TRUE(shown);
        EXPECT_GE(choice, 1);
        EXPECT_LE(choice, c.Count);
        EXPECT_TRUE(screen::PickLastCommand() == screen::CmdSelect ||
                    screen::PickLastCommand() == screen::CmdQuit);
        if (!menu_fixtures::SameCells(background, screen::Surface())) ++unrestored;
      }
    });
    EXPECT_TRUE(result.Returned) << c.Count;
    EXPECT_EQ(unrestored, 0) << c.Count;
  }
}
