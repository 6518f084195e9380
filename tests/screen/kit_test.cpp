// The text screen kit on the scripted console: windows, colours, text output, keys, line input,
// time and sound, the cursor, screen blocks and the text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/screen_block.h"
#include "screen/sound.h"
#include "screen/surface.h"
#include "screen/text_output.h"
#include "screen/text_util.h"
#include "screen/window.h"
#include "support/session.h"

using testing_support::Session;
namespace scan = screen::scan;

TEST(Window, OneRowWindowScrollsAndTheEightyFirstCharacterStandsInColumnOne) {
  Session s;
  screen::SetWindow(1, 24, 80, 24);
  screen::WriteText("above");
  screen::SetWindow(1, 25, 80, 25);
  screen::ClearWindow();
  screen::WriteText(std::string(80, 'x') + "y");
  EXPECT_EQ(s.RowText("", 25), "y");
  EXPECT_EQ(s.RowText("", 24), "above");  // only the window scrolled
  EXPECT_EQ(screen::CursorColumn(), 2);
  EXPECT_EQ(screen::CursorRow(), 1);
}

TEST(Window, MoveCursorIsRelativeToTheWindowAndIgnoredOutsideIt) {
  Session s;
  screen::SetWindow(21, 2, 59, 23);
  screen::MoveCursor(5, 3);
  EXPECT_EQ(screen::Surface().CursorColumn, 25);
  EXPECT_EQ(screen::Surface().CursorRow, 4);
  screen::MoveCursor(40, 1);
  EXPECT_EQ(screen::Surface().CursorColumn, 25);
  screen::MoveCursor(0, 1);
  EXPECT_EQ(screen::CursorColumn(), 5);
  EXPECT_EQ(screen::CursorRow(), 3);
}

TEST(Window, InvalidWindowsAreIgnored) {
  Session s;
  screen::SetWindow(10, 5, 20, 8);
  struct Case {
    int l, t, r, b;
  } cases[] = {{20, 5, 10, 8}, {10, 8, 20, 5}, {0, 1, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}};
  for (const Case& c : cases) {
    screen::SetWindow(c.l, c.t, c.r, c.b);
    screen::WindowRect w = screen::CurrentWindow();
    EXPECT_EQ(w.Left, 10);
    EXPECT_EQ(w.Bottom, 8);
  }
}

TEST(Window, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  Session s;
  screen::SetBackground(1);
  screen::SetForeground(14);
  screen::SetWindow(3, 2, 5, 3);
  screen::ClearWindow();
  EXPECT_EQ(s.Attr("", 3, 2), 0x1E);
  EXPECT_EQ(s.Attr("", 5, 3), 0x1E);
  EXPECT_EQ(s.Attr("", 6, 3), 0x07);
  EXPECT_EQ(s.Attr("", 3, 4), 0x07);
  EXPECT_EQ(screen::Surface().CursorColumn, 3);
  EXPECT_EQ(screen::Surface().CursorRow, 2);
}

TEST(Colours, AttributeBitsFollowEachOperation) {
  Session s;
  s.Console.StartAttr = 0x87;  // the blink bit of the start attribute is dropped
  screen::ScreenInit(s.Console);
  EXPECT_EQ(screen::StartupAttr(), 0x07);
  struct Step {
    void (*op)();
    uint8_t expected;
  } steps[] = {
      {[] { screen::SetBackground(4); }, 0x47},
      {[] { screen::SetForeground(15); }, 0x4F},
      {[] { screen::DimText(); }, 0x47},
      {[] { screen::BrightText(); }, 0x4F},
      {[] { screen::SetForeground(16 + 2); }, 0xC2},  // blinking green
      {[] { screen::DimText(); }, 0x42},              // dim also clears blink
      {[] { screen::SetBackground(200); }, 0x02},     // only bits 4-6 of 200 (0 here)
      {[] { screen::SetBackground(15); }, 0x72},
      {[] { screen::NormalText(); }, 0x07},
  };
  for (const Step& step : steps) {
    step.op();
    EXPECT_EQ(screen::CurrentAttr(), step.expected);
  }
}

TEST(TextOutput, WrapsScrollsAndHandlesControlCharacters) {
  Session s;
  screen::SetWindow(11, 5, 15, 6);  // 5 x 2
  screen::SetBackground(2);
  screen::ClearWindow();
  screen::WriteText("abcdefg");
  EXPECT_EQ(s.Text("", 11, 5, 5), "abcde");
  EXPECT_EQ(s.Text("", 11, 6, 5), "fg   ");
  screen::WriteText("\rX");  // carriage return: left column
  EXPECT_EQ(s.Text("", 11, 6, 3), "Xg ");
  screen::WriteText("\b\b\bY");  // backspace stops at the left edge
  EXPECT_EQ(s.Text("", 11, 6, 3), "Yg ");
  screen::WriteLine("Z");  // a line feed on the bottom row scrolls
  EXPECT_EQ(s.Text("", 11, 5, 5), "YZ   ");
  EXPECT_EQ(s.Text("", 11, 6, 5), "     ");
  EXPECT_EQ(s.Attr("", 11, 6), 0x27);
  EXPECT_EQ(s.Text("", 10, 5, 1), " ");
  screen::WriteText("\a");
  ASSERT_EQ(s.Console.Tones().size(), 1u);
  EXPECT_GT(s.Console.Tones()[0].DurationMs, 0);
}

TEST(Keyboard, ExtendedKeysComeAsZeroThenTheScanCode) {
  Session s;
  s.Type("H").Press(scan::Up).Char(';');
  s.Run([] {
    EXPECT_TRUE(screen::KeyWaiting());
    EXPECT_TRUE(screen::KeyWaiting());  // asking does not take the key
    EXPECT_EQ(screen::ReadKeyChar(), 'H');
    EXPECT_EQ(screen::ReadKeyChar(), 0);
    EXPECT_TRUE(screen::KeyWaiting());  // the second half waits
    EXPECT_EQ(screen::ReadKeyChar(), scan::Up);
    EXPECT_EQ(screen::ReadKeyChar(), ';');
    EXPECT_FALSE(screen::KeyWaiting());
  });
  EXPECT_EQ(s.Console.KeysLeft(), 0u);
}

TEST(Keyboard, ReadKeyCharShowsTheScreenBeforeWaiting) {
  Session s;
  s.Check("before").Type("q");
  s.Run([] {
    screen::WriteText("hello");
    screen::ReadKeyChar();
  });
  EXPECT_EQ(s.RowText("before", 1), "hello");
}

TEST(LineInput, EditingRules) {
  struct Case {
    const char* name;
    std::string keys;
    std::string expected;
  } cases[] = {
      {"plain", "abc\r", "abc"},
      {"backspace deletes the last", "abc\bd\r", "abd"},
      {"backspace on empty", "\b\ba\r", "a"},
      {"esc deletes the line", "abc\x1b" "de\r", "de"},
      {"control characters ignored", "a\x01\x03\tb\r", "ab"},
  };
  for (const Case& c : cases) {
    Session s;
    s.Type(c.keys);
    std::string got;
    s.Run([&] { got = screen::ReadLine(); });
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(s.RowText("", 1), c.expected) << c.name;  // the echo matches the line
    EXPECT_EQ(screen::CursorRow(), 2) << c.name;
    EXPECT_EQ(screen::CursorColumn(), 1) << c.name;
  }
}

TEST(LineInput, ExtendedKeysAreIgnoredAndTheLineHoldsAtMost126) {
  Session s;
  s.Press(scan::Left).Type(std::string(130, 'k')).Enter();
  std::string got;
  s.Run([&] { got = screen::ReadLine(); });
  EXPECT_EQ(got, std::string(126, 'k'));
}

TEST(Sound, PauseAndTonesRunOnTheClock) {
  Session s;
  screen::ToneOn(18);  // below 19 Hz nothing sounds
  screen::ToneOn(650);
  screen::Pause(25);
  screen::ToneOff();
  screen::Pause(0);
  ASSERT_EQ(s.Console.Tones().size(), 1u);
  EXPECT_EQ(s.Console.Tones()[0].Hertz, 650);
  EXPECT_EQ(s.Console.Tones()[0].DurationMs, 25);
  EXPECT_EQ(s.Console.SleptMs(), 25);
}

TEST(Cursor, ShapesAndSaveRestore) {
  Session s;
  screen::HideCursor();
  EXPECT_TRUE(screen::Surface().Cursor.Hidden());
  screen::ShowCursor();
  EXPECT_EQ(screen::Surface().Cursor, (terminal::CursorShape{6, 7}));
  screen::SetWindow(10, 10, 20, 20);
  screen::MoveCursor(3, 4);
  screen::SavedCursor saved = screen::SaveCursor();
  screen::SetWindow(1, 1, 80, 25);
  screen::HideCursor();
  screen::RestoreCursor(saved);
  EXPECT_EQ(screen::Surface().CursorColumn, 12);
  EXPECT_EQ(screen::Surface().CursorRow, 13);
  EXPECT_FALSE(screen::Surface().Cursor.Hidden());

  s.Console.Video.Mode = 7;
  screen::ScreenRedetect();
  screen::ShowCursor();
  EXPECT_EQ(screen::Surface().Cursor, (terminal::CursorShape{11, 12}));
}

TEST(ScreenBlock, SaveAndRestoreCellsRowByRow) {
  Session s;
  screen::SetAttr(0x1F);
  screen::MoveCursor(2, 3);
  screen::WriteText("ab");
  uint8_t* buffer = nullptr;
  ASSERT_TRUE(screen::SaveScreenBlock(2, 3, 3, 4, true, buffer));
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(buffer[1], 0x1F);
  EXPECT_EQ(buffer[2], 'b');
  EXPECT_EQ(buffer[4], ' ');
  EXPECT_EQ(buffer[5], 0x07);
  screen::SetAttr(0x40);
  screen::ClearWindow();
  screen::RestoreScreenBlock(2, 3, 3, 4, true, buffer);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(s.Text("", 1, 3, 4), " ab ");
  EXPECT_EQ(s.Attr("", 2, 3), 0x1F);
  EXPECT_EQ(s.Attr("", 1, 3), 0x40);

  uint8_t whole[4000];
  uint8_t* caller = whole;
  screen::SetAttr(0x07);
  screen::MoveCursor(80, 25);
  screen::WriteText("z");  // bottom right corner: the screen scrolls
  ASSERT_TRUE(screen::SaveScreenBlock(1, 1, 80, 25, false, caller));
  screen::ClearWindow();
  screen::RestoreScreenBlock(1, 1, 80, 25, false, caller);
  EXPECT_EQ(caller, whole);
  EXPECT_EQ(s.Text("", 1, 2, 4), " ab ");
}

TEST(TextUtil, TrimBlanksDropsCharactersAtOrBelowTheBlank) {
  EXPECT_EQ(screen::TrimBlanks("  a b \t\r\n"), "a b");
  EXPECT_EQ(screen::TrimBlanks("\x01x\x1f"), "x");
  EXPECT_EQ(screen::TrimBlanks("   "), "");
  EXPECT_EQ(screen::TrimBlanks("\x82"), "\x82");  // high characters stay
}

TEST(TextUtil, WrapWordsFillsEachRowAndBreaksOnlyAWordLongerThanARow) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* text;
    size_t width;
    Rows rows;
  } cases[] = {
      {"", 10, {}},
      {"   ", 10, {}},
      {"one two", 10, {"one two"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"  one   two  ", 7, {"one two"}},  // blanks at the ends and runs of them go
      {"exactly ten", 10, {"exactly", "ten"}},
      {"ab /a/long/path/x /U", 6, {"ab", "/a/lon", "g/path", "/x /U"}},
      {"abcdefghij", 5, {"abcde", "fghij"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen::WrapWords(c.text, c.width), c.rows) << c.text << " in " << c.width;
}

TEST(TextUtil, UpcaseCharFollowsCodePage437) {
  struct Case {
    uint8_t in, out;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {'{', '{'},   {0x82, 0x90},  // é É
      {0xA4, 0xA5},                                                                      // ñ Ñ
      {0x83, 'A'},  {0x98, 'Y'},  {0x81, 0x9A}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
      {0x91, 0x92}, {0x94, 0x99}, {0xA0, 'A'},  {0xA3, 'U'},  {0x8B, 'I'},  {0x9B, 0x9B},
      {0xA8, 0xA8}, {0xB0, 0xB0},
  };
  for (const Case& c : cases) EXPECT_EQ(screen::UpcaseChar(c.in), c.out) << int(c.in);
}

TEST(Display, RedetectReadsTheModeAndResetsTheWindow) {
  Session s;
  struct Case {
    int mode, columns;
    bool text;
  } cases[] = {{3, 80, true}, {7, 80, true}, {1, 40, true}, {0, 40, true}, {4, 40, false},
               {0x12, 80, false}};
  for (const Case& c : cases) {
    s.Console.Video.Mode = c.mode;
    s.Console.Video.Columns = c.columns;
    screen::SetWindow(5, 5, 6, 6);
    screen::ScreenRedetect();
    EXPECT_EQ(screen::InTextMode(), c.text) << c.mode;
    EXPECT_EQ(screen::ScreenColumns(), c.columns);
    EXPECT_EQ(screen::CurrentWindow().Right, 80);
  }
}
