// The menu kit on the scripted console: geometry and colours of levels, moving and wrapping,
// opening and closing levels from the keys.
#include <gtest/gtest.h>

#include "menu_fixtures.h"
#include "screen/cursor.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/menu.h"
#include "screen/surface.h"
#include "support/session.h"

using menu_fixtures::Boxy;
using testing_support::Session;
namespace scan = screen::scan;

using menu_fixtures::ChooseOnce;
using menu_fixtures::Choice;

TEST(MenuGeometry, HorizontalLevelIsThreeRowsWithItemsAtXPlusPosition) {
  Session s;
  menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Check("bar").Esc();
  ChooseOnce(s, m);
  EXPECT_EQ(s.Text("bar", 1, 2, 24), Boxy("┌──────────────────────┐"));
  EXPECT_EQ(s.Text("bar", 1, 3, 24), Boxy("│ Fruit   Tools   Quit │"));
  EXPECT_EQ(s.Text("bar", 1, 4, 24), Boxy("└──────────────────────┘"));
  EXPECT_EQ(s.CharAt("bar", 25, 3), screen::GetCell(25, 3).Char);  // the pattern beyond the box
  EXPECT_EQ(s.Attr("bar", 1, 2), 0x71);  // frame
  EXPECT_EQ(s.Attr("bar", 2, 3), 0x70);  // item colour between items
  for (int column = 3; column <= 7; ++column) EXPECT_EQ(s.Attr("bar", column, 3), 0x0F);
  EXPECT_EQ(s.Attr("bar", 11, 3), 0x74);  // select letter T
  EXPECT_EQ(s.Attr("bar", 12, 3), 0x70);
  EXPECT_EQ(s.Attr("bar", 19, 3), 0x74);  // select letter Q
  screen::MenuDispose(m);
}

TEST(MenuGeometry, VerticalLevelIsLongestTextPlusFourWithEmptyRowsKept) {
  Session s;
  menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Enter().Check("fruit").Esc().Esc();
  ChooseOnce(s, m);
  EXPECT_EQ(s.Text("fruit", 1, 4, 24), Boxy("└┌───────────────┐─────┘"));
  EXPECT_EQ(s.Text("fruit", 2, 5, 17), Boxy("│ Apple         │"));
  EXPECT_EQ(s.Text("fruit", 2, 6, 17), Boxy("│ Banana        │"));
  EXPECT_EQ(s.Text("fruit", 2, 7, 17), Boxy("│               │"));
  EXPECT_EQ(s.Text("fruit", 2, 8, 17), Boxy("│ cHerry        │"));
  EXPECT_EQ(s.Text("fruit", 2, 9, 17), Boxy("│ Citrus      > │"));
  EXPECT_EQ(s.Text("fruit", 2, 10, 17), Boxy("└───────────────┘"));
  for (int column = 3; column <= 17; ++column) {
    EXPECT_EQ(s.Attr("fruit", column, 5), 0x0F) << column;  // current item, whole row
    EXPECT_EQ(s.Attr("fruit", column, 7), 0x70) << column;  // the empty row
  }
  EXPECT_EQ(s.Attr("fruit", 4, 6), 0x74);  // B
  EXPECT_EQ(s.Attr("fruit", 5, 6), 0x70);
  EXPECT_EQ(s.Attr("fruit", 5, 8), 0x74);  // H, the second letter
  EXPECT_EQ(s.Attr("fruit", 4, 8), 0x70);
  EXPECT_EQ(s.Attr("fruit", 2, 4), 0x71);
  screen::MenuDispose(m);
}

TEST(MenuGeometry, SetWidthAndTitleCentredInTheTopLine) {
  Session s;
  menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Press(scan::Right).Press(scan::Down).Check("tools").Esc().Esc();
  ChooseOnce(s, m);
  EXPECT_EQ(s.Text("tools", 10, 4, 20), Boxy("┌───────Kit────────┐"));
  EXPECT_EQ(s.Text("tools", 10, 5, 20), Boxy("│ Hammer           │"));
  EXPECT_EQ(s.Text("tools", 10, 6, 20), Boxy("│ saW              │"));
  EXPECT_EQ(s.Text("tools", 10, 7, 20), Boxy("└──────────────────┘"));
  EXPECT_EQ(s.Attr("tools", 18, 4), 0x11);  // title colour
  EXPECT_EQ(s.Attr("tools", 17, 4), 0x71);
  screen::MenuDispose(m);
}

TEST(MenuGeometry, BoxesStopAtColumnEightyAndRowTwentyFive) {
  Session s;
  menu_fixtures::PaintBackground();
  screen::Menu m = screen::MenuCreate({}, nullptr);
  screen::MenuBeginLevel(m, 70, 20, 1, screen::MenuOrientation::Vertical,
                         screen::SingleLineFrame, screen::TopicMenuColors, "");
  screen::MenuAddItem(m, "A rather long item", 1, 1, 1, "");
  screen::MenuAddItem(m, "Far down", 9, 1, 2, "");
  screen::MenuEndLevel(m);
  s.Check("edge").Esc();
  ChooseOnce(s, m);
  EXPECT_EQ(s.Text("edge", 70, 20, 11), Boxy("┌─────────┐"));
  EXPECT_EQ(s.Text("edge", 70, 21, 11), Boxy("│ A rather│"));
  EXPECT_EQ(s.Text("edge", 70, 24, 11), Boxy("│         │"));
  EXPECT_EQ(s.Text("edge", 70, 25, 11), Boxy("└─────────┘"));  // the box ends on row 25
  screen::MenuDispose(m);
}

TEST(MenuMoving, HorizontalItemsWrapBothWays) {
  Session s;
  menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Press(scan::Left).Check("quit").Press(scan::Right).Check("fruit").Press(scan::Right)
      .Check("tools").Esc();
  Choice c = ChooseOnce(s, m);
  EXPECT_EQ(s.Attr("quit", 19, 3), 0x0F);
  EXPECT_EQ(s.Attr("quit", 3, 3), 0x74);  // Fruit is back to its colours
  EXPECT_EQ(s.Attr("fruit", 3, 3), 0x0F);
  EXPECT_EQ(s.Attr("tools", 11, 3), 0x0F);
  EXPECT_EQ(s.RowText("tools", 1), "Things to work with");
  EXPECT_EQ(c.Key, 200u);  // Esc on the top level gives its current item's key
  EXPECT_EQ(c.SelectKey, 27);
  EXPECT_EQ(c.Command, screen::CmdQuit);
  screen::MenuDispose(m);
}

TEST(MenuMoving, UpAndDownWrapInAVerticalLevelAndOpenTheLevelFromTheBar) {
  Session s;
  menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Press(scan::Up).Check("opened by up").Press(scan::Up).Check("wrapped to last")
      .Press(scan::Down).Check("wrapped to first").Press(scan::F2);
  Choice c = ChooseOnce(s, m);
  EXPECT_EQ(s.Text("opened by up", 2, 5, 17), Boxy("│ Apple         │"));
  EXPECT_EQ(s.Attr("opened by up", 4, 5), 0x0F);
  EXPECT_EQ(s.Attr("wrapped to last", 4, 9), 0x0F);
  EXPECT_EQ(s.Attr("wrapped to last", 4, 5), 0x74);
  EXPECT_EQ(s.Attr("wrapped to first", 4, 5), 0x0F);
  EXPECT_EQ(s.Attr("wrapped to first", 4, 9), 0x74);
  EXPECT_EQ(c.Key, 1u);
  screen::MenuDispose(m);
}

// Starting on "Apple" in the level under "Fruit", the keys leave the current item given; F2 then
// ends MenuChoose with that item's key.
TEST(MenuMoving, CommandKeysOfAVerticalLevel) {
  struct Case {
    const char* Name;
    std::vector<terminal::KeyEvent> Keys;
    uint32_t Current;
  };
  const terminal::KeyEvent up{0, scan::Up}, down{0, scan::Down}, home{0, scan::Home},
      end{0, scan::End}, ctrlQ{17};
  const Case cases[] = {
      {"Down", {down}, 2},
      {"Ctrl-X", {{24}}, 2},
      {"Ctrl-Z", {{26}}, 2},
      {"Up wraps", {up}, 4},
      {"Ctrl-E", {{5}}, 4},
      {"Ctrl-W", {{23}}, 4},
      {"End", {end}, 4},
      {"Ctrl-Q C", {ctrlQ, {'C'}}, 4},
      {"Ctrl-Q c", {ctrlQ, {'c'}}, 4},
      {"Ctrl-Q Ctrl-C", {ctrlQ, {3}}, 4},
      {"Home", {down, down, home}, 1},
      {"Ctrl-Q R", {down, ctrlQ, {'R'}}, 1},
      {"Ctrl-Q Ctrl-R", {down, ctrlQ, {18}}, 1},
      {"Ctrl-Q with another key does nothing", {down, ctrlQ, {'X'}}, 2},
      {"PgDn does nothing in a menu", {{0, scan::PgDn}}, 1},
      {"Ctrl-C does nothing in a menu", {{3}}, 1},
      {"F1 has no help routine", {{0, scan::F1}}, 1},
      {"P is no scan code here", {{'P'}}, 1},
      {"an unknown extended key", {{0, 0x3B + 40}}, 1},
      {"Left in a nested level does nothing", {end, {13}, {0, scan::Left}}, 41},
  };
  for (const Case& c : cases) {
    Session s;
    screen::Menu m = menu_fixtures::BuildSampleMenu(0);
    s.Enter();
    for (const terminal::KeyEvent& key : c.Keys) s.Console.Key(key);
    s.Press(scan::F2);
    Choice choice = ChooseOnce(s, m);
    EXPECT_EQ(choice.Key, c.Current) << c.Name;
    EXPECT_EQ(choice.SelectKey, 188) << c.Name;
    EXPECT_EQ(s.Console.KeysLeft(), 0u) << c.Name;
    screen::MenuDispose(m);
  }
}

TEST(MenuMoving, LeftAndRightUnderTheBarCloseTheLevelAndOpenTheNeighbours) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Enter().Press(scan::Right).Check("tools").Press(scan::Right).Check("quit")
      .Press(scan::Right).Check("fruit on the bar").Press(scan::Down).Check("fruit again")
      .Press(scan::Left).Check("quit from fruit").Esc();
  ChooseOnce(s, m);
  // Fruit's box is gone where Tools' does not cover it; Tools is open with its first item.
  EXPECT_EQ(s.CharAt("tools", 3, 9), background.Cells[8][2].Char);
  EXPECT_EQ(s.Attr("tools", 3, 9), background.Cells[8][2].Attr);
  EXPECT_EQ(s.Text("tools", 10, 5, 20), Boxy("│ Hammer           │"));
  EXPECT_EQ(s.Attr("tools", 11, 3), 0x0F);
  // Quit opens nothing: the bar is active with Quit current, no level below.
  EXPECT_EQ(s.Attr("quit", 19, 3), 0x0F);
  EXPECT_EQ(s.Text("quit", 1, 4, 24), Boxy("└──────────────────────┘"));
  EXPECT_EQ(s.CharAt("quit", 12, 5), background.Cells[4][11].Char);
  EXPECT_EQ(s.RowText("quit", 1), "Leave");
  // On the bar, Right only moves; Down then opens the level under Fruit.
  EXPECT_EQ(s.Attr("fruit on the bar", 3, 3), 0x0F);
  EXPECT_EQ(s.CharAt("fruit on the bar", 3, 5), background.Cells[4][2].Char);
  EXPECT_EQ(s.Text("fruit again", 2, 5, 17), Boxy("│ Apple         │"));
  // Left from the level under the first item wraps to Quit, which opens nothing.
  EXPECT_EQ(s.Attr("quit from fruit", 19, 3), 0x0F);
  EXPECT_TRUE(menu_fixtures::SameCells(s.FrameAt("quit from fruit"), s.FrameAt("quit")));
  screen::MenuDispose(m);
}
