// Menu boxes explode: each opens by growing from its centre with the explode delay paused after
// each step, and closes through the same steps in reverse; a delay of 0 and a level without
// effects open and close at once. Shadow and noise, the other two effects.
#include <gtest/gtest.h>

#include <vector>

#include "menu_fixtures.h"
#include "screen/box_draw.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/menu.h"
#include "screen/surface.h"
#include "support/session.h"

using screen::BoxRect;
using testing_support::Session;
namespace scan = screen::scan;

namespace {

// The scripted console, keeping the frame shown at each pause.
class PauseRecorder : public testing_support::ScriptedConsole {
 public:
  std::vector<terminal::Frame> Paused;
  void Sleep(const terminal::Frame& frame, int milliseconds) override {
    Paused.push_back(frame);
    ScriptedConsole::Sleep(frame, milliseconds);
  }
};

// The box drawn in a frame within the area: from its upper-left to its lower-right corner.
bool FindBox(const terminal::Frame& frame, BoxRect area, BoxRect& found) {
  bool upper = false, lower = false;
  for (int row = area.Top; row <= area.Bottom; ++row)
    for (int column = area.Left; column <= area.Right; ++column) {
      uint8_t ch = frame.Cells[row - 1][column - 1].Char;
      if (ch == screen::SingleLineFrame.UpperLeft && !upper) {
        found.Left = column;
        found.Top = row;
        upper = true;
      }
      if (ch == screen::SingleLineFrame.LowerRight) {
        found.Right = column;
        found.Bottom = row;
        lower = true;
      }
    }
  return upper && lower;
}

bool Inside(BoxRect inner, BoxRect outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// The boxes of a run of pauses, each checked to grow from the centre of the full box.
std::vector<BoxRect> GrowingBoxes(const std::vector<terminal::Frame>& frames, size_t from,
                                  size_t count, BoxRect full) {
  std::vector<BoxRect> boxes;
  for (size_t i = from; i < from + count; ++i) {
    BoxRect box;
    EXPECT_TRUE(FindBox(frames[i], full, box)) << "pause " << i;
    EXPECT_TRUE(Inside(box, full) && !(box == full)) << "pause " << i;
    EXPECT_LE(std::abs((box.Left + box.Right) - (full.Left + full.Right)), 1) << "pause " << i;
    EXPECT_LE(std::abs((box.Top + box.Bottom) - (full.Top + full.Bottom)), 1) << "pause " << i;
    if (!boxes.empty()) {
      EXPECT_TRUE(Inside(boxes.back(), box) && !(boxes.back() == box)) << "pause " << i;
    }
    boxes.push_back(box);
  }
  return boxes;
}

terminal::KeyEvent Ext(uint8_t scan) { return {0, scan, 0}; }
terminal::KeyEvent Ch(uint8_t ch) { return {ch, 0, 0}; }

}  // namespace

TEST(MenuExplosion, BoxesGrowFromTheCentreAndShrinkBackInReverse) {
  Session s;
  PauseRecorder console;
  screen::ScreenInit(console);
  terminal::Frame background = menu_fixtures::PaintBackground();
  const int delay = 7;
  screen::Menu m = menu_fixtures::BuildSampleMenu(delay);
  const BoxRect bar{1, 2, 24, 4}, fruit{2, 4, 18, 10};
  const int barSteps = screen::ExplodeStepCount(bar), fruitSteps = screen::ExplodeStepCount(fruit);
  ASSERT_GE(barSteps, 3);
  ASSERT_GE(fruitSteps, 2);

  console.Checkpoint("bar");
  console.Key(Ch(13));
  console.Checkpoint("fruit");
  console.Key(Ch(27));
  console.Checkpoint("fruit closed");
  console.Key(Ch(27));
  int selectKey;
  s.Run([&] { screen::MenuChoose(m, selectKey); });
  screen::MenuErase(m, false);

  // Bar opens, Fruit opens, Fruit closes, the bar closes: each box's steps, each one pause.
  const auto& paused = console.Paused;
  ASSERT_EQ(paused.size(), static_cast<size_t>(2 * barSteps + 2 * fruitSteps));
  EXPECT_EQ(console.SleptMs(), delay * static_cast<long>(paused.size()));
  EXPECT_EQ(console.At("bar").TimeMs, delay * barSteps);
  EXPECT_EQ(console.At("fruit").TimeMs, delay * (barSteps + fruitSteps));
  EXPECT_EQ(console.At("fruit closed").TimeMs, delay * (barSteps + 2 * fruitSteps));

  auto barOpening = GrowingBoxes(paused, 0, barSteps, bar);
  auto fruitOpening = GrowingBoxes(paused, barSteps, fruitSteps, fruit);
  // Closing shows the same boxes from the largest down, over what lay under the box.
  for (int i = 0; i < fruitSteps; ++i) {
    BoxRect box;
    const terminal::Frame& frame = paused[barSteps + fruitSteps + i];
    ASSERT_TRUE(FindBox(frame, fruit, box));
    EXPECT_EQ(box, fruitOpening[fruitSteps - 1 - i]);
    EXPECT_EQ(frame.Cells[9][16], background.Cells[9][16]);  // (17, 10) lies outside every step
  }
  for (int i = 0; i < barSteps; ++i) {
    BoxRect box;
    ASSERT_TRUE(FindBox(paused[barSteps + 2 * fruitSteps + i], bar, box));
    EXPECT_EQ(box, barOpening[barSteps - 1 - i]);
  }
  // The first step of the bar shows only the bar's middle; the screen around it is untouched.
  EXPECT_EQ(paused[0].Cells[2][0], background.Cells[2][0]);
  EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
  screen::MenuDispose(m);
}

TEST(MenuExplosion, DelayZeroAndLevelsWithoutEffectsOpenAtOnce) {
  struct Case {
    const char* Name;
    int Delay;
    std::vector<terminal::KeyEvent> Keys;
    int Pauses;  // in bar steps, counted below
  };
  Session s;
  const int barSteps = screen::ExplodeStepCount({1, 2, 24, 4});
  const Case cases[] = {
      // The bar explodes on opening; Tools has no effects: opening and closing it never pauses.
      {"Tools without effects", 5, {Ext(scan::Right), Ch(13), Ch(27), Ch(27)}, barSteps},
      {"delay 0", 0, {Ch(13), Ch(27), Ch(27)}, 0},
  };
  for (const Case& c : cases) {
    PauseRecorder console;
    screen::ScreenInit(console);
    screen::Menu m = menu_fixtures::BuildSampleMenu(c.Delay);
    for (const terminal::KeyEvent& key : c.Keys) console.Key(key);
    int selectKey;
    s.Run([&] { screen::MenuChoose(m, selectKey); });
    EXPECT_EQ(console.Paused.size(), static_cast<size_t>(c.Pauses)) << c.Name;
    EXPECT_EQ(console.SleptMs(), c.Delay * c.Pauses) << c.Name;
    screen::MenuDispose(m);
  }
}

TEST(MenuEffects, ShadowDarkensBesideAndBelowAndNoiseSoundsWhileGrowing) {
  Session s;
  terminal::Frame background = menu_fixtures::PaintBackground();
  screen::Menu m = screen::MenuCreate({}, nullptr);
  screen::MenuBeginLevel(m, 10, 5, 1, screen::MenuOrientation::Vertical,
                         screen::SingleLineFrame, screen::UtilityMenuColors, "");
  screen::MenuSetEffects(m, true, true, true);
  for (int row = 1; row <= 6; ++row) screen::MenuAddItem(m, "Some item", row, 1, row, "");
  screen::MenuEndLevel(m);
  screen::MenuSetExplodeDelay(m, 3);
  s.Check("open").Esc();
  int selectKey;
  s.Run([&] { screen::MenuChoose(m, selectKey); });
  // Box (10, 5)-(22, 12); shadow two columns to the right and one row below, characters kept.
  for (int row = 6; row <= 13; ++row)
    for (int column : {23, 24}) {
      EXPECT_EQ(s.Attr("open", column, row), 0x78) << column << "," << row;
      EXPECT_EQ(s.CharAt("open", column, row), background.Cells[row - 1][column - 1].Char);
    }
  EXPECT_EQ(s.Attr("open", 12, 13), 0x78);
  EXPECT_EQ(s.Attr("open", 11, 13), background.Cells[12][10].Attr);
  EXPECT_EQ(s.Attr("open", 23, 5), background.Cells[4][22].Attr);
  ASSERT_FALSE(s.Console.Tones().empty());
  for (const auto& tone : s.Console.Tones()) EXPECT_GE(tone.DurationMs, 0);  // all ended
  screen::MenuErase(m, false);
  EXPECT_TRUE(menu_fixtures::SameCells(background, screen::Surface()));
  screen::MenuDispose(m);
}
