// A terminal too small for the 80 x 25 screen, in tmux against the built brixl: the hot key of
// the resident copy gives the notice and then the pane exactly as it was, without popping up;
// the notice of Standard operation wraps to a narrow terminal, Esc and Ctrl-C leave it and other
// keys are dropped; a terminal shrunk under the pop-up shows the notice until it is large enough.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;
using testing_support::VisibleCells;

const std::string PaneState =
    "#{cursor_x},#{cursor_y},#{cursor_flag},#{insert_flag},#{origin_flag},#{wrap_flag},"
    "#{scroll_region_upper}-#{scroll_region_lower},#{alternate_on},#{history_size}";

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class SmallTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    root_ = testing_support::MakeResidentRoot("s");
  }
  void TearDown() override { testing_support::RemoveResidentRoot(root_); }

  bool Start(TmuxSession& tmux, const std::string& command, int columns, int rows) {
    return tmux.Start(command, root_ / "brixdesk", testing_support::ResidentEnvironment(root_),
                      columns, rows);
  }

  // Waits until the pane shows the cells (as a person sees them).
  static bool WaitForCells(TmuxSession& tmux, const std::string& cells, int boundMs = 5000) {
    for (int waited = 0; waited < boundMs; waited += 20) {
      if (VisibleCells(tmux.Capture(true)) == cells) return true;
      Pause(20);
    }
    return false;
  }

  fs::path root_;
};

TEST_F(SmallTerminal, TheHotKeyOn80By24GivesTheNoticeThenThePaneExactlyAsItWas) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "ended by a key" : "ended after two seconds");
    TmuxSession tmux;
    ASSERT_TRUE(Start(tmux, "./brixl", 80, 24));
    ASSERT_TRUE(tmux.WaitForText("ready>"));
    tmux.SendText("printf '\\033[1;33mcoloured\\033[0m and plain\\n'\n");
    ASSERT_TRUE(tmux.WaitForText("coloured and plain\nready>"));
    std::string before = VisibleCells(tmux.Capture(true));
    std::string state = tmux.PaneFormat(PaneState);
    tmux.SendKeys({"M-Home"});
    ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal of at least 80 x 25; please enlarge"))
        << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("coloured"), std::string::npos);
    if (byKey) tmux.SendText("z");  // dismisses the notice and goes nowhere else
    ASSERT_TRUE(WaitForCells(tmux, before)) << tmux.Capture(true) << "\n---\n" << before;
    EXPECT_EQ(tmux.PaneFormat(PaneState), state);
    EXPECT_EQ(tmux.Capture().find("Help-F1"), std::string::npos);
    // The shell was never held: it answers at once, and took no "z".
    tmux.SendText("echo answered\n");
    EXPECT_TRUE(tmux.WaitForText("ready> echo answered\nanswered")) << tmux.Capture();
    // Enlarged, the same hot key pops up.
    tmux.Resize(80, 25);
    tmux.SendKeys({"M-Home"});
    EXPECT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
  }
}

TEST_F(SmallTerminal, TheNoticeWrapsToANarrowTerminal) {
  TmuxSession tmux;
  ASSERT_TRUE(Start(tmux, "./brixl /S", 30, 10));
  ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal of at")) << tmux.Capture();
  std::vector<std::string> lines = tmux.CaptureLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Brixley needs a terminal of at");
  EXPECT_EQ(lines[1], "least 80 x 25; please enlarge");
  EXPECT_EQ(lines[2], "this window.");
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(SmallTerminal, EscAndCtrlCLeaveTheNoticeOfStandardOperation) {
  for (const char* key : {"Escape", "C-c"}) {
    SCOPED_TRACE(key);
    TmuxSession tmux;
    ASSERT_TRUE(Start(tmux, "./brixl /S", 70, 20));
    ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal of at least 80 x 25")) << tmux.Capture();
    tmux.SendKeys({key});
    EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  }
}

// The keys go in while the notice stands; a resize to another small size, whose notice is laid
// out anew, shows the program has read them since. Enlarged, F9 then shows the about screen as
// it shows in a copy that never had the keys: had F9, q and Enter been played, the about screen
// would have been closed and the menu's choice opened under the second one.
TEST_F(SmallTerminal, KeysTypedDuringTheNoticeAreDroppedNotPlayedAfterEnlarging) {
  TmuxSession tmux, plain;
  ASSERT_TRUE(Start(tmux, "./brixl /S", 70, 20));
  ASSERT_TRUE(Start(plain, "./brixl /S", 100, 30));
  ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal of at least 80 x 25")) << tmux.Capture();
  std::string notice = VisibleCells(tmux.Capture(true));
  tmux.SendKeys({"F9", "q", "Enter"});
  tmux.Resize(60, 18);
  for (int i = 0; i < 250 && VisibleCells(tmux.Capture(true)) == notice; ++i) Pause(20);
  ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal")) << tmux.Capture();
  ASSERT_NE(VisibleCells(tmux.Capture(true)), notice);
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");  // still running
  tmux.Resize(100, 30);
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  ASSERT_TRUE(plain.WaitForText("Help-F1    Glossary-F2")) << plain.Capture();
  tmux.SendKeys({"F9"});
  plain.SendKeys({"F9"});
  EXPECT_TRUE(tmux.WaitForText("An accounting reference")) << tmux.Capture();
  ASSERT_TRUE(plain.WaitForText("An accounting reference")) << plain.Capture();
  bool same = false;
  for (int i = 0; i < 250 && !same; ++i) {
    same = VisibleCells(tmux.Capture(true)) == VisibleCells(plain.Capture(true));
    if (!same) Pause(20);
  }
  EXPECT_TRUE(same) << tmux.Capture() << "\n---\n" << plain.Capture();
}

TEST_F(SmallTerminal, ShrinkingUnderThePopupShowsTheNoticeUntilItIsLargeEnough) {
  TmuxSession tmux;
  ASSERT_TRUE(Start(tmux, "./brixl", 80, 25));
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendText("clear; echo under the pop-up\n");
  ASSERT_TRUE(tmux.WaitForText("under the pop-up\nready>"));
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2"));
  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal of at least 80 x 25")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Help-F1"), std::string::npos);
  tmux.SendKeys({"F9"});  // dropped: it would open a box nobody can see
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Brixley needs"), std::string::npos);
  EXPECT_EQ(tmux.Capture().find("An accounting reference"), std::string::npos);
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitForText("under the pop-up")) << tmux.Capture();
  for (int i = 0; i < 100 && tmux.Capture().find("Help-F1") != std::string::npos; ++i) Pause(20);
  EXPECT_EQ(tmux.Capture().find("Help-F1"), std::string::npos);
  tmux.SendText("stty size\n");
  EXPECT_TRUE(tmux.WaitForText("25 80")) << tmux.Capture();
}

}  // namespace
