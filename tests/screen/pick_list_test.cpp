// The pick-list kit on the scripted console: the box and its rows, paging, the bottom frame line
// (arrows, " for more ", the search text), type-ahead search, the ends, the screen restored, and
// exactly when the item text routine is called.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "menu_fixtures.h"
#include "screen/cursor.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/pick_list.h"
#include "screen/surface.h"
#include "support/session.h"

using menu_fixtures::Boxy;
using menu_fixtures::SampleCount;
using menu_fixtures::SampleItem;
using testing_support::Session;
namespace scan = screen::scan;

namespace {

// The sample list's routine, recording every call.
struct RecordedItems {
  std::vector<int> Calls;
  screen::PickItemText Routine() {
    return [this](int index) {
      Calls.push_back(index);
      return SampleItem(index);
    };
  }
};

std::vector<int> Range(int first, int last) {
  std::vector<int> v(last - first + 1);
  std::iota(v.begin(), v.end(), first);
  return v;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each highlight move from item first to item last, one row at a time: losing, then gaining.
std::vector<int> StepsDown(int first, int last) {
  std::vector<int> calls;
  for (int i = first; i < last; ++i) calls.insert(calls.end(), {i, i + 1});
  return calls;
}

struct PickRun {
  bool Shown = false;
  int Choice = 0;
  int Command = -1;
};

// The index's list: 269 items in (21, 2)-(59, 23), framed, with a title, search mode 1.
PickRun RunIndexList(Session& s, RecordedItems& items, int choice = 1,
                     int count = SampleCount, int bottom = 23) {
  PickRun run;
  run.Choice = choice;
  screen::SetPickSearchMode(1);
  s.Run([&] {
    run.Shown = screen::PickFromList(items.Routine(), count, 21, 2, 59, bottom, true,
                                     screen::IndexListColors, "SELECTION LIST", run.Choice);
    run.Command = screen::PickLastCommand();
  });
  return run;
}

// Row of the list box at screen row `row`, between and without the frame columns.
std::string ListRow(const Session& s, const std::string& checkpoint, int row) {
  return s.Text(checkpoint, 22, row, 37);
}

std::string Padded(const std::string& text) {
  std::string t = text.substr(0, 37);
  t.resize(37, ' ');
  return t;
}

}  // namespace

TEST(PickListBox, TwoHundredSixtyNineItemsShowTwentyRowsOfThirtySevenCharacters) {
  Session s;
  RecordedItems items;
  s.Check("shown").Esc();
  RunIndexList(s, items);
  EXPECT_EQ(s.Text("shown", 21, 2, 39), Boxy("┌───────────SELECTION LIST────────────┐"));
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(ListRow(s, "shown", row), Padded(SampleItem(row - 2))) << row;
    EXPECT_EQ(s.CharAt("shown", 21, row), 0xB3);
    EXPECT_EQ(s.CharAt("shown", 59, row), 0xB3);
  }
  EXPECT_EQ(ListRow(s, "shown", 9), SampleItem(7).substr(0, 37));  // a longer text is cut
  EXPECT_EQ(s.Text("shown", 21, 23, 39), Boxy("└────────────────────────  ↓ for more ┘"));
  EXPECT_EQ(s.Attr("shown", 22, 3), 0x0F);   // current item
  EXPECT_EQ(s.Attr("shown", 58, 3), 0x0F);
  EXPECT_EQ(s.Attr("shown", 22, 4), 0x70);   // items
  EXPECT_EQ(s.Attr("shown", 21, 2), 0x71);   // frame
  EXPECT_EQ(s.Attr("shown", 33, 2), 0x71);   // title
  EXPECT_EQ(s.Attr("shown", 50, 23), 0x71);  // " for more "
  EXPECT_TRUE(s.FrameAt("shown").Cursor.Hidden());
}

TEST(PickListBox, HeightShrinksToTheCountAndAShortListHasNoArrows) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  RecordedItems items;
  s.Check("shown").Esc();
  RunIndexList(s, items, 1, 5);
  EXPECT_EQ(ListRow(s, "shown", 7), Padded(SampleItem(5)));
  EXPECT_EQ(s.Text("shown", 21, 8, 39), Boxy("└─────────────────────────────────────┘"));
  EXPECT_EQ(s.FrameAt("shown").Cells[8][30], background.Cells[8][30]);  // row 9 untouched
}

TEST(PickListBox, NarrowBoxesShowOnlyTheArrows) {
  struct Case {
    int Right;
    const char* Bottom;
  };
  const Case cases[] = {
      {16, "└──────────── ↓┘"},   // inner width 14: the up arrow's place is blank
      {17, "└──  ↓ for more ┘"},  // inner width 15
      {8, "└──── ↓┘"},
  };
  for (const Case& c : cases) {
    Session s;
    RecordedItems items;
    s.Check("shown").Esc();
    int choice = 1;
    s.Run([&] {
      screen::PickFromList(items.Routine(), 30, 1, 1, c.Right, 6, true, screen::IndexListColors,
                           "", choice);
    });
    EXPECT_EQ(s.Text("shown", 1, 6, c.Right), Boxy(c.Bottom)) << c.Right;
  }
}

TEST(PickListPaging, PageKeysArrowsAndTheArrowsOfTheBottomLine) {
  Session s;
  RecordedItems items;
  s.Press(scan::PgDn).Check("page 2").Press(scan::End).Check("end").Press(scan::PgUp)
      .Check("page up").Press(scan::Home).Check("home").Press(scan::PgUp).Check("still home")
      .Esc();
  PickRun run = RunIndexList(s, items);
  EXPECT_EQ(ListRow(s, "page 2", 3), Padded(SampleItem(21)));
  EXPECT_EQ(s.Attr("page 2", 22, 3), 0x0F);
  EXPECT_EQ(s.Text("page 2", 46, 23, 14), Boxy(" ↑↓ for more ┘"));
  EXPECT_EQ(ListRow(s, "end", 3), Padded(SampleItem(250)));
  EXPECT_EQ(ListRow(s, "end", 22), Padded(SampleItem(269)));
  EXPECT_EQ(s.Attr("end", 22, 22), 0x0F);
  EXPECT_EQ(s.Text("end", 46, 23, 14), Boxy(" ↑  for more ┘"));
  EXPECT_EQ(ListRow(s, "page up", 3), Padded(SampleItem(230)));
  EXPECT_EQ(s.Attr("page up", 22, 22), 0x0F);  // 249, in the same place on the page
  EXPECT_EQ(ListRow(s, "home", 3), Padded(SampleItem(1)));
  EXPECT_EQ(s.Attr("home", 22, 3), 0x0F);
  EXPECT_EQ(s.Text("home", 46, 23, 14), Boxy("  ↓ for more ┘"));
  EXPECT_TRUE(menu_fixtures::SameCells(s.FrameAt("home"), s.FrameAt("still home")));
  EXPECT_EQ(run.Choice, 1);
}

TEST(PickListPaging, CommandKeysMoveTheCurrentItem) {
  struct Case {
    const char* Name;
    std::vector<terminal::KeyEvent> Keys;
    int Choice;
  };
  const terminal::KeyEvent up{0, scan::Up}, down{0, scan::Down}, ctrlQ{17};
  const Case cases[] = {
      {"Down", {down, down}, 3},
      {"Ctrl-X and Ctrl-Z", {{24}, {26}}, 3},
      {"Up stops at the first", {up}, 1},
      {"Ctrl-E and Ctrl-W", {down, down, down, {5}, {23}}, 2},
      {"Down past the page scrolls", std::vector<terminal::KeyEvent>(21, down), 22},
      {"Ctrl-C pages down", {{3}}, 21},
      {"Ctrl-R pages up", {{3}, {3}, {18}}, 21},
      {"PgDn at the end stays", {{0, scan::End}, {0, scan::PgDn}}, 269},
      {"Down at the end stays", {{0, scan::End}, down}, 269},
      {"Ctrl-Q C", {ctrlQ, {'c'}}, 269},
      {"Ctrl-Q R", {ctrlQ, {'C'}, ctrlQ, {'r'}}, 1},
      {"Left, Right and F1 do nothing", {{0, scan::Left}, {0, scan::Right}, {0, scan::F1}}, 1},
  };
  for (const Case& c : cases) {
    Session s;
    RecordedItems items;
    for (const terminal::KeyEvent& key : c.Keys) s.Console.Key(key);
    s.Enter();
    PickRun run = RunIndexList(s, items);
    EXPECT_EQ(run.Choice, c.Choice) << c.Name;
    EXPECT_EQ(run.Command, screen::CmdSelect) << c.Name;
  }
}

TEST(PickListSearch, TypeAheadFindsFromTheCurrentItemIgnoringCaseAndLeadingBlanks) {
  Session s;
  RecordedItems items;
  // "b" -> item 13 " Ba item 013"; "bc" -> 15; "bcx" fails; "d" starts anew -> 35 " Da ...".
  s.Type("b").Check("b").Type("c").Check("bc").Type("x").Check("bcx").Type("d").Check("d")
      .Type("A").Check("da").Esc();
  PickRun run = RunIndexList(s, items);
  EXPECT_EQ(s.Attr("b", 22, 15), 0x0F);  // item 13 on row 15
  EXPECT_EQ(s.Text("b", 21, 23, 4), Boxy("└ B "));
  EXPECT_EQ(s.Attr("b", 23, 23), 0x71);
  EXPECT_EQ(s.Attr("bc", 22, 17), 0x0F);  // item 15
  EXPECT_EQ(s.Text("bc", 21, 23, 5), Boxy("└ BC "));
  EXPECT_EQ(s.Attr("bcx", 22, 17), 0x0F);  // nothing found: the current item stays
  EXPECT_EQ(s.Text("bcx", 21, 23, 6), Boxy("└ BCX "));
  // The new search text is "D" alone; item 35 is off the page, which now starts with it.
  EXPECT_EQ(s.Text("d", 21, 23, 5), Boxy("└ D ─"));
  EXPECT_EQ(ListRow(s, "d", 3), Padded(SampleItem(35)));
  EXPECT_EQ(s.Attr("d", 22, 3), 0x0F);
  EXPECT_EQ(s.Text("da", 21, 23, 5), Boxy("└ DA "));
  EXPECT_EQ(s.Attr("da", 22, 3), 0x0F);
  EXPECT_EQ(run.Choice, 35);
  EXPECT_EQ(run.Command, screen::CmdQuit);
}

TEST(PickListSearch, WrapsOnceFromTheEndAndHoldsAtMostSixteenCharacters) {
  Session s;
  RecordedItems items;
  s.Press(scan::End).Type("a").Check("wrapped").Press(scan::Home).Check("moved")
      .Type("lengthy name for a").Check("long").Enter();
  PickRun run = RunIndexList(s, items);
  // Item 2 " Aa item 002", off the page: the page now starts with it.
  EXPECT_EQ(ListRow(s, "wrapped", 3), Padded(SampleItem(2)));
  EXPECT_EQ(s.Attr("wrapped", 22, 3), 0x0F);
  EXPECT_EQ(s.Text("moved", 21, 23, 4), Boxy("└───"));  // a moving key ends the search
  EXPECT_EQ(s.Text("long", 21, 23, 20), Boxy("└ LENGTHY NAME FOR ─"));
  EXPECT_EQ(run.Choice, 7);
}

TEST(PickListSearch, SearchModeZeroIgnoresTypedCharacters) {
  Session s;
  RecordedItems items;
  s.Check("before").Type("bd").Check("after").Enter();
  int choice = 1;
  screen::SetPickSearchMode(0);
  s.Run([&] {
    screen::PickFromList(items.Routine(), SampleCount, 21, 2, 59, 23, true,
                         screen::IndexListColors, "SELECTION LIST", choice);
  });
  EXPECT_TRUE(menu_fixtures::SameCells(s.FrameAt("before"), s.FrameAt("after")));
  EXPECT_EQ(items.Calls, Range(1, 20));
  EXPECT_EQ(choice, 1);
}

TEST(PickListItemRoutine, CalledForWhatIsDrawnOrTestedAndNeverAtTheEnd) {
  struct Case {
    const char* Name;
    std::vector<terminal::KeyEvent> Keys;
    std::vector<int> Calls;  // after the first page, 1 to 20
  };
  const terminal::KeyEvent down{0, scan::Down}, up{0, scan::Up};
  const Case cases[] = {
      {"a highlight move: the item losing it, then the item gaining it", {down}, {1, 2}},
      {"Up on the first item draws nothing", {up}, {}},
      {"a page move: the whole page top to bottom", {{0, scan::PgDn}}, Range(21, 40)},
      {"scrolling by one row draws the whole page", std::vector<terminal::KeyEvent>(20, down),
       Concat({StepsDown(1, 20), Range(2, 21)})},
      // "b" tests items 2 to 13 and finds " Ba item 013" on the page.
      {"a search tests from the current item on, then moves the highlight", {down, {'b'}},
       Concat({{1, 2}, Range(2, 13), {2, 13}})},
      // "q" finds item 178 off the page, which is drawn from it; "qz" then tests every item
      // once from 178 on, wrapping, and finds nothing.
      {"a failed search tests every item once", {down, {'q'}, {'z'}},
       Concat({{1, 2}, Range(2, 178), Range(178, 197), Range(178, SampleCount), Range(1, 177)})},
  };
  for (const Case& c : cases) {
    Session s;
    RecordedItems items;
    for (const terminal::KeyEvent& key : c.Keys) s.Console.Key(key);
    s.Enter();
    RunIndexList(s, items);
    EXPECT_EQ(items.Calls, Concat({Range(1, 20), c.Calls})) << c.Name;
  }
}

TEST(PickListEnds, EnterAndEscGiveTheCurrentItemAndRestoreTheScreen) {
  struct Case {
    uint8_t Key;
    int Command;
  };
  for (Case c : {Case{13, screen::CmdSelect}, Case{27, screen::CmdQuit}}) {
    Session s;
    terminal::Frame background = menu_fixtures::PaintBackground();
    screen::ShowCursor();
    terminal::CursorShape shape = screen::Surface().Cursor;
    RecordedItems items;
    s.Press(scan::Down).Press(scan::Down).Char(c.Key);
    PickRun run = RunIndexList(s, items);
    EXPECT_TRUE(run.Shown);
    EXPECT_EQ(run.Choice, 3);
    EXPECT_EQ(run.Command, c.Command);
    EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
    EXPECT_EQ(screen::Surface().Cursor, shape);
  }
}

TEST(PickListEnds, TheChoiceGivenIsCurrentAtTheStartAndOutOfRangeBecomesOne) {
  struct Case {
    int Given;
    int Current;
    int TopItem;
  };
  const Case cases[] = {{0, 1, 1}, {270, 1, 1}, {-4, 1, 1}, {20, 20, 1}, {100, 100, 100},
                        {269, 269, 250}};
  for (const Case& c : cases) {
    Session s;
    RecordedItems items;
    s.Check("start").Enter();
    PickRun run = RunIndexList(s, items, c.Given);
    EXPECT_EQ(run.Choice, c.Current) << c.Given;
    EXPECT_EQ(ListRow(s, "start", 3), Padded(SampleItem(c.TopItem))) << c.Given;
    EXPECT_EQ(s.Attr("start", 22, 3 + c.Current - c.TopItem), 0x0F) << c.Given;
  }
}

TEST(PickListEnds, FalseAndNothingDrawnWithoutABoxItemsOrRoutine) {
  struct Case {
    const char* Name;
    bool Routine;
    int Count, Left, Top, Right, Bottom;
    bool Framed;
  };
  const Case cases[] = {
      {"no item routine", false, 10, 21, 2, 59, 23, true},
      {"count 0", true, 0, 21, 2, 59, 23, true},
      {"past column 80", true, 10, 21, 2, 81, 23, true},
      {"past row 25", true, 10, 21, 2, 59, 26, true},
      {"right left of left", true, 10, 30, 2, 29, 23, true},
      {"a frame with no room inside", true, 10, 21, 2, 59, 3, true},
  };
  for (const Case& c : cases) {
    Session s;
    terminal::Frame background = menu_fixtures::PaintBackground();
    RecordedItems items;
    s.Enter();
    int choice = 4;
    bool shown = true;
    screen::SetPickSearchMode(1);
    s.Run([&] {
      shown = screen::PickFromList(c.Routine ? items.Routine() : screen::PickItemText{}, c.Count,
                                   c.Left, c.Top, c.Right, c.Bottom, c.Framed,
                                   screen::IndexListColors, "T", choice);
    });
    EXPECT_FALSE(shown) << c.Name;
    EXPECT_EQ(choice, 4) << c.Name;
    EXPECT_EQ(screen::PickLastCommand(), 0) << c.Name;
    EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface())) << c.Name;
    EXPECT_EQ(s.Console.KeysLeft(), 1u) << c.Name;
  }
}

TEST(PickListBox, WithoutAFrameItemsFillTheWholeBox) {
  Session s;
  RecordedItems items;
  s.Check("shown").Esc();
  int choice = 1;
  s.Run([&] {
    screen::PickFromList(items.Routine(), 3, 5, 5, 16, 10, false, screen::IndexListColors,
                         "ignored", choice);
  });
  EXPECT_EQ(s.Text("shown", 5, 5, 12), Padded(SampleItem(1)).substr(0, 12));
  EXPECT_EQ(s.Text("shown", 5, 7, 12), " Ab item 003");
  EXPECT_EQ(s.Attr("shown", 5, 5), 0x0F);
  EXPECT_EQ(s.Attr("shown", 5, 6), 0x70);
  EXPECT_EQ(s.Attr("shown", 5, 8), 0x07);  // the box shrank to three rows
}
