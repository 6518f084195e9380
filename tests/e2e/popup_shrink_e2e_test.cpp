// The pane shrinking under a pop-up drawn over the shell's normal screen (a terminal type
// without an alternate screen, in tmux, which keeps a scrollback of that screen). When its
// height shrinks, tmux drops the rows below its cursor and pushes the rows above it that no
// longer fit into the scrollback; when its width shrinks, it rewraps every row longer than the
// new width, and the rows that then no longer fit go to the scrollback from the top. While the
// pop-up waits with a hidden cursor, that cursor stands at the top left, so that no row of the
// pop-up lies above it; a cursor the pop-up shows stays where the user types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/popup_pane.h"
#include "support/files.h"

namespace {

using testing_support::Pane;
using testing_support::Pause;
using testing_support::ReadFile;
using testing_support::ShowsPopup;

struct Size {
  int Columns, Rows;
};

std::string Named(Size size) { return std::to_string(size.Columns) + "x" + std::to_string(size.Rows); }

void PrintTo(Size size, std::ostream* out) { *out << Named(size); }

// The shell's screen: eight rows of text in colours, a wide character ending at column 80, the
// cursor on row 9. It fits every size below, so that the shell's screen comes back whole.
std::string ShellRows() {
  auto at = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  std::string out;
  for (int row = 1; row <= 8; ++row) {
    std::string n = std::to_string(row);
    out += at(row, 1) + "left " + n + at(row, 40) + "\x1b[1;3" + std::to_string(row % 8) +
           "mcolour " + n + "\x1b[0m";
  }
  return out + at(2, 79) + "\x1b[7m\xe4\xb8\xad\x1b[0m" + at(9, 3);
}

// The text without the empty rows at its end (a shorter pane has fewer of them).
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The pane's cursor: column, row (from 0) and whether it shows.
std::string CursorOf(Pane& pane) {
  return pane.Tmux.PaneFormat("#{cursor_x},#{cursor_y},#{cursor_flag}");
}

// The pane's cursor parked: hidden, at the top left.
const std::string Parked = "0,0,0";

// Resizes the pane under the pop-up and waits until the pop-up has drawn its frame whole again
// (or the notice of a terminal too small) and then parked its cursor.
bool ResizeAndWaitForTheParkedCursor(Pane& pane, Size size, const std::string& file) {
  pane.Tmux.RecordOutput(pane.File(file));
  pane.Tmux.Resize(size.Columns, size.Rows);
  const char* drawn = size.Columns >= 80 && size.Rows >= 25 ? "Glossary" : "Brixley needs";
  for (int i = 0; i < 250; ++i, Pause(20)) {
    if (ReadFile(pane.File(file)).find(drawn) != std::string::npos && CursorOf(pane) == Parked)
      return pane.Tmux.PaneFormat("#{pane_width}x#{pane_height}") == Named(size);
  }
  return false;
}

class PopupShrink : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

// Fewer rows (down to the notice of a terminal too small), fewer columns down to the pop-up's
// own 80 (no row of it is longer), both. Before the shrink the pane loses a column, and the
// pop-up draws its frame whole, after which its hidden cursor would stand at row 23: a shrink
// below that would push the rows above it into the scrollback.
TEST_P(PopupShrink, NoRowOfThePopupReachesTheScrollbackAndEscGivesTheShellsScreenBack) {
  const Size size = GetParam();
  Pane pane("shrink" + Named(size));
  ASSERT_TRUE(pane.Install(120, 40, true));
  ASSERT_TRUE(pane.RunStates(ShellRows(), ""));
  const std::string before = pane.Cells();
  const std::string cursor = CursorOf(pane);
  const std::string history = pane.Tmux.PaneFormat("#{history_size}");
  const std::string scrollback = pane.Tmux.CaptureScrollback();

  pane.Tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
  ASSERT_TRUE(pane.Tmux.WaitForText("indeX  Basic  Org"));
  ASSERT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), "0");  // over the shell's normal screen
  ASSERT_TRUE(ResizeAndWaitForTheParkedCursor(pane, {119, 40}, "drawn.bin")) << CursorOf(pane);
  ASSERT_TRUE(ResizeAndWaitForTheParkedCursor(pane, size, "shrunk.bin")) << CursorOf(pane);
  EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
  EXPECT_EQ(pane.Tmux.CaptureScrollback(), scrollback);

  pane.Tmux.SendKeys({"Escape"});
  for (int i = 0; i < 250 && ShowsPopup(pane.Tmux.Capture()); ++i) Pause(20);
  for (int i = 0; i < 100 && Trimmed(pane.Cells()) != Trimmed(before); ++i) Pause(20);
  EXPECT_EQ(Trimmed(pane.Cells()), Trimmed(before));
  EXPECT_EQ(CursorOf(pane), cursor);
  EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
  EXPECT_EQ(pane.Tmux.CaptureScrollback(), scrollback);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopupShrink,
                         testing::Values(Size{120, 30}, Size{120, 24}, Size{120, 12}, Size{100, 40},
                                         Size{80, 40}, Size{90, 30}, Size{80, 25}, Size{81, 20},
                                         Size{80, 10}),
                         [](const testing::TestParamInfo<Size>& info) { return Named(info.param); });

// The characters of a row before a column (from 0), each cell's character whole.
std::string CharactersBefore(const std::string& row, int column, int count) {
  std::vector<std::string> cells;
  for (unsigned char byte : row) {
    if ((byte & 0xC0) == 0x80 && !cells.empty()) cells.back() += static_cast<char>(byte);
    else cells.emplace_back(1, static_cast<char>(byte));
  }
  std::string out;
  for (int i = column - count; i < column; ++i)
    if (i >= 0 && i < static_cast<int>(cells.size())) out += cells[static_cast<size_t>(i)];
  return out;
}

// Where the cursor stands: the characters just before it on its row, and that it shows.
std::string TypedBeforeTheCursor(Pane& pane, int count) {
  std::vector<std::string> lines = pane.Tmux.CaptureLines();
  int column = std::stoi(pane.Tmux.PaneFormat("#{cursor_x}"));
  size_t row = std::stoul(pane.Tmux.PaneFormat("#{cursor_y}"));
  if (pane.Tmux.PaneFormat("#{cursor_flag}") != "1") return "(hidden)";
  return row < lines.size() ? CharactersBefore(lines[row], column, count) : "(no row)";
}

// The calculator shows its cursor in its entry, on row 22: it stays there, shown, while the
// calculator waits, and what the user types goes on there, after shrinks that keep that row
// (tmux drops the rows below the cursor first), which bring nothing into the scrollback.
TEST(PopupShrinkShownCursor, TheCalculatorsCursorStaysWhereTheUserTypes) {
  if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  Pane pane("shrinkcalc");
  ASSERT_TRUE(pane.Install(120, 40, true));
  ASSERT_TRUE(pane.RunStates(ShellRows(), ""));
  const std::string history = pane.Tmux.PaneFormat("#{history_size}");
  const std::string scrollback = pane.Tmux.CaptureScrollback();
  pane.Tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
  pane.Tmux.SendKeys({"F3"});
  ASSERT_TRUE(pane.Tmux.WaitForText("BX CALCULATOR")) << pane.Tmux.Capture();
  pane.Tmux.SendText("12");
  for (int i = 0; i < 250 && TypedBeforeTheCursor(pane, 2) != "12"; ++i) Pause(20);
  ASSERT_EQ(TypedBeforeTheCursor(pane, 2), "12") << CursorOf(pane) << "\n" << pane.Tmux.Capture();
  ASSERT_EQ(pane.Tmux.PaneFormat("#{cursor_y}"), "21");

  std::string typed = "12";
  for (Size size : {Size{120, 30}, Size{100, 25}}) {
    SCOPED_TRACE(Named(size));
    pane.Tmux.RecordOutput(pane.File("calc" + Named(size) + ".bin"));
    pane.Tmux.Resize(size.Columns, size.Rows);
    auto drawn = [&] {
      return ReadFile(pane.File("calc" + Named(size) + ".bin")).find("BX CALCULATOR") !=
             std::string::npos;
    };
    for (int i = 0; i < 250 && !drawn(); ++i) Pause(20);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
    EXPECT_EQ(pane.Tmux.CaptureScrollback(), scrollback);
    typed += "3";
    pane.Tmux.SendText("3");
    for (int i = 0; i < 250 && TypedBeforeTheCursor(pane, 3) != typed.substr(typed.size() - 3); ++i)
      Pause(20);
    EXPECT_EQ(TypedBeforeTheCursor(pane, 3), typed.substr(typed.size() - 3)) << pane.Tmux.Capture();
  }
  // Shrunk to the cursor's row: the notice, nothing in the scrollback.
  pane.Tmux.Resize(90, 22);
  ASSERT_TRUE(pane.Tmux.WaitForText("Brixley needs")) << pane.Tmux.Capture();
  EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
  EXPECT_EQ(pane.Tmux.CaptureScrollback(), scrollback);
  pane.Tmux.Resize(100, 25);
  ASSERT_TRUE(pane.Tmux.WaitForText("BX CALCULATOR")) << pane.Tmux.Capture();
  pane.Tmux.SendText("q");
  ASSERT_TRUE(pane.Tmux.WaitForText("Utilities-F5")) << pane.Tmux.Capture();
  pane.Tmux.SendKeys({"Escape"});
  EXPECT_TRUE(pane.Tmux.WaitForText("colour 8")) << pane.Tmux.Capture();
  for (int i = 0; i < 250 && ShowsPopup(pane.Tmux.Capture()); ++i) Pause(20);
  EXPECT_FALSE(ShowsPopup(pane.Tmux.Capture())) << pane.Tmux.Capture();
}

}  // namespace
