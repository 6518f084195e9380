// The menu kit on the scripted console: the three ends of MenuChoose and its select letters, the
// help row, the cursor, remembered current items, erasing, disposing and the failed menu.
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

namespace {

std::string Blanks(int n) { return std::string(n, ' '); }

}  // namespace

TEST(MenuEnds, EnterOnAnItemWithoutALevelGivesItsKeyAndSelect) {
  Session s;
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Enter().Press(scan::Down).Enter();
  Choice c = ChooseOnce(s, m);
  EXPECT_EQ(c.Key, 2u);
  EXPECT_EQ(c.SelectKey, 13);
  EXPECT_EQ(c.Command, screen::CmdSelect);
  screen::MenuDispose(m);
}

TEST(MenuEnds, SelectLettersActAsEnterWhateverTheirCase) {
  struct Case {
    const char* Typed;
    uint32_t Key;
  };
  const Case cases[] = {
      {"q", 99},     // Quit on the bar
      {"Q", 99},
      {"fh", 3},     // Fruit opens, then cHerry by its second letter
      {"FcM", 43},   // Citrus opens its level, then liMe
      {"tw", 22},    // saW
      {"fzxb", 2},   // letters no item has do nothing
  };
  for (const Case& c : cases) {
    Session s;
    screen::Menu m = menu_fixtures::BuildSampleMenu(0);
    s.Type(c.Typed);
    Choice choice = ChooseOnce(s, m);
    EXPECT_EQ(choice.Key, c.Key) << c.Typed;
    EXPECT_EQ(choice.SelectKey, 13) << c.Typed;
    EXPECT_EQ(choice.Command, screen::CmdSelect) << c.Typed;
    screen::MenuDispose(m);
  }
}

TEST(MenuEnds, ASelectKeyEndsAtOnceWithCommandOneAndItsCode) {
  Session s;
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Type("fc").Press(scan::Down).Check("before F2").Press(scan::F2);
  Choice c = ChooseOnce(s, m);
  EXPECT_EQ(c.Key, 42u);  // Orange, the current item of the level opened last
  EXPECT_EQ(c.SelectKey, 188);
  EXPECT_EQ(c.Command, screen::CmdChar);
  // The open levels stay on the screen.
  EXPECT_TRUE(menu_fixtures::SameCells(s.FrameAt("before F2"), screen::Surface()));
  screen::MenuDispose(m);
}

TEST(MenuEnds, ATypedCharacterWithTheCodeOfASelectKeyIsNoSelectKey) {
  Session s;
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Char(188).Char(190).Press(scan::F4);
  Choice c = ChooseOnce(s, m);
  EXPECT_EQ(c.SelectKey, 190);
  EXPECT_EQ(c.Command, screen::CmdChar);
  EXPECT_EQ(s.Console.KeysLeft(), 0u);
  screen::MenuDispose(m);
}

TEST(MenuEnds, EscOnALowerLevelClosesOnlyItAndOnTheTopEndsWithQuit) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  s.Check("empty");
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Check("bar").Enter().Press(scan::End).Check("citrus current").Enter().Check("citrus")
      .Esc().Check("closed citrus").Esc().Check("closed fruit").Esc();
  Choice c = ChooseOnce(s, m);
  EXPECT_EQ(s.Text("citrus", 16, 8, 10), Boxy("┌────────┐"));
  EXPECT_EQ(s.Text("citrus", 16, 11, 10), Boxy("│ liMe   │"));
  // Each Esc gives back exactly the screen from before the level opened.
  EXPECT_TRUE(menu_fixtures::SameCells(s.FrameAt("closed citrus"), s.FrameAt("citrus current")));
  EXPECT_TRUE(menu_fixtures::SameCells(s.FrameAt("closed fruit"), s.FrameAt("bar")));
  EXPECT_EQ(s.CharAt("closed fruit", 22, 11), background.Cells[10][21].Char);
  EXPECT_EQ(c.Key, 100u);
  EXPECT_EQ(c.SelectKey, 27);
  EXPECT_EQ(c.Command, screen::CmdQuit);
  screen::MenuErase(m, false);
  EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
  screen::MenuDispose(m);
}

TEST(MenuHelpRow, SavedBlankedShowsTheCurrentItemsHelpAndIsRestored) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Check("bar").Enter().Check("apple").Press(scan::Down).Check("banana").Esc()
      .Check("bar again").Esc();
  ChooseOnce(s, m);
  EXPECT_EQ(s.Row("bar", 1), "Things that grow on trees" + Blanks(55));
  EXPECT_EQ(s.Row("apple", 1), "Red or green" + Blanks(68));
  EXPECT_EQ(s.Row("banana", 1), Blanks(80));  // an empty help text leaves the row blank
  EXPECT_EQ(s.Row("bar again", 1), "Things that grow on trees" + Blanks(55));
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(s.Attr("apple", column, 1), 0x07);
  screen::MenuErase(m, false);
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(screen::GetCell(column, 1), background.Cells[0][column - 1]);
  screen::MenuDispose(m);
}

TEST(MenuChooseCursor, HiddenWhileChoosingAndRestoredAfter) {
  Session s;
  screen::ShowCursor();
  screen::Kit().Surface.CursorColumn = 7;
  screen::Kit().Surface.CursorRow = 9;
  screen::SavedCursor before = screen::SaveCursor();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Check("choosing").Esc();
  ChooseOnce(s, m);
  EXPECT_TRUE(s.FrameAt("choosing").Cursor.Hidden());
  screen::SavedCursor after = screen::SaveCursor();
  EXPECT_EQ(after.Column, before.Column);
  EXPECT_EQ(after.Row, before.Row);
  EXPECT_EQ(after.Shape, before.Shape);
  screen::MenuDispose(m);
}

TEST(MenuCurrentItems, RememberedBetweenChoicesUntilResetOrErasedWithReset) {
  Session s;
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Type("fb");  // Banana
  EXPECT_EQ(ChooseOnce(s, m).Key, 2u);
  screen::MenuErase(m, false);
  s.Enter().Enter();  // Fruit is current on the bar, Banana in its level
  EXPECT_EQ(ChooseOnce(s, m).Key, 2u);
  screen::MenuErase(m, true);
  s.Enter().Enter();
  EXPECT_EQ(ChooseOnce(s, m).Key, 1u);
  screen::MenuErase(m, false);
  s.Press(scan::End).Esc();
  EXPECT_EQ(ChooseOnce(s, m).Key, 99u);
  screen::MenuErase(m, false);
  screen::MenuResetSelection(m);
  s.Esc();
  EXPECT_EQ(ChooseOnce(s, m).Key, 100u);
  screen::MenuDispose(m);
}

TEST(MenuChooseAgain, ContinuesFromTheLevelsLeftOnTheScreen) {
  Session s;
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Type("f").Press(scan::F2);
  EXPECT_EQ(ChooseOnce(s, m).Key, 1u);
  s.Press(scan::Down).Enter();  // still in the level under Fruit
  EXPECT_EQ(ChooseOnce(s, m).Key, 2u);
  screen::MenuDispose(m);
}

TEST(MenuErase, RestoresTheScreenAndDisposeFreesAShownMenu) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Type("fc").Press(scan::F2);
  ChooseOnce(s, m);
  EXPECT_FALSE(menu_fixtures::SameCells(background, screen::Surface()));
  screen::MenuDispose(m);
  EXPECT_EQ(m, nullptr);
  EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
  screen::MenuDispose(m);  // a null handle is left alone
}

TEST(MenuLastCommand, TheProgramMayResetIt) {
  Session s;
  screen::Menu m = menu_fixtures::BuildSampleMenu(0);
  s.Esc();
  ChooseOnce(s, m);
  EXPECT_EQ(screen::MenuLastCommand(), screen::CmdQuit);
  screen::SetMenuLastCommand(0);
  EXPECT_EQ(screen::MenuLastCommand(), 0);
  screen::MenuDispose(m);
}

TEST(MenuFailure, AFailedOrNullMenuDoesNothingAndChooseEndsAsEsc) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  // A level begun before any item it could hang under: the menu fails and stays inert.
  screen::Menu m = screen::MenuCreate({}, nullptr);
  screen::MenuBeginLevel(m, 1, 2, 1, screen::MenuOrientation::Horizontal,
                         screen::SingleLineFrame, screen::TopicMenuColors, "");
  screen::MenuBeginLevel(m, 1, 4, 1, screen::MenuOrientation::Vertical,
                         screen::SingleLineFrame, screen::TopicMenuColors, "");
  screen::MenuAddItem(m, "Lost", 1, 1, 5, "");
  s.Enter();
  for (screen::Menu menu : {m, static_cast<screen::Menu>(nullptr)}) {
    screen::SetMenuLastCommand(0);
    Choice c = ChooseOnce(s, menu);
    EXPECT_EQ(c.Key, 0u);
    EXPECT_EQ(c.SelectKey, 27);
    EXPECT_EQ(c.Command, screen::CmdQuit);
    EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
  }
  EXPECT_EQ(s.Console.KeysLeft(), 1u);  // no key was read
  screen::MenuDispose(m);
}

TEST(MenuFormatter, TurnsEachTextIntoTheTextShown) {
  Session s;
  screen::Menu m = screen::MenuCreate({}, [](std::string_view text) {
    return "<" + std::string(text) + ">";
  });
  screen::MenuBeginLevel(m, 1, 2, 0, screen::MenuOrientation::Vertical, screen::SingleLineFrame,
                         screen::TopicMenuColors, "");
  screen::MenuAddItem(m, "One", 1, 2, 1, "");
  screen::MenuEndLevel(m);
  s.Check("shown").Type("o");
  EXPECT_EQ(ChooseOnce(s, m).Key, 1u);
  EXPECT_EQ(s.Text("shown", 1, 3, 9), Boxy("│ <One> │"));
  screen::MenuDispose(m);
}
