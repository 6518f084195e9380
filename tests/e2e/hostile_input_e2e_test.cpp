// Hostile terminal input against the built brixl in tmux: a key report with a parameter too
// large for 64 bits (which once crashed the program and, resident, the user's shell with it),
// parameters past every cap, mouse reports, the terminal's reports and an unterminated string.
// In Standard operation none of them is a key and Esc still ends the program; resident, they
// reach the shell byte for byte, the shell survives, and the hot key and Esc still work. That
// nothing acted as a key is read after a key sent behind the bytes has acted: input is taken in
// order, so whatever the bytes did is on the screen by then.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/resident_root.h"
#include "e2e/shipped_data.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;
using testing_support::VisibleCells;

const std::string Oversized = "\x1b[123456789012345678901234567890u";

// The hostile bytes, and each as a terminal with echoctl shows it (Esc as ^[).
struct Hostile {
  std::string Bytes, Shown;
};
const Hostile Hostiles[] = {
    {Oversized, "^[[123456789012345678901234567890u"},
    {"\x1b[1;99999999999999999999H", "^[[1;99999999999999999999H"},
    {"\x1b[M !!", "^[[M !!"},
    {"\x1b[<0;10;5M\x1b[<0;10;5m", "^[[<0;10;5M^[[<0;10;5m"},
    {"\x1b[1;5R", "^[[1;5R"},
    {"\x1b[?64;1;2c", "^[[?64;1;2c"},
    {"\x1b[I\x1b[O", "^[[I^[[O"},
};

// Waits, looking every 20 ms, until the two panes show the same cells (as a person sees them).
bool WaitForSameCells(TmuxSession& a, TmuxSession& b, int boundMs = 5000) {
  for (int waited = 0; waited < boundMs; waited += 20) {
    if (VisibleCells(a.Capture(true)) == VisibleCells(b.Capture(true))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Waits, looking every 20 ms, until the pane shows the cells.
bool WaitForCells(TmuxSession& tmux, const std::string& cells, int boundMs = 5000) {
  for (int waited = 0; waited < boundMs; waited += 20) {
    if (VisibleCells(tmux.Capture(true)) == cells) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class HostileStandard : public testing_support::ShippedDataTest {};

// The hostile bytes, an unterminated string after them, then Right twice, beside a copy that
// gets only the two Rights: the screens meet, with the menu's bar on the same item (a byte taken
// as Ctrl+F3 would have opened the tape, as Right moved the bar).
TEST_F(HostileStandard, NoneIsAKeyAndEscStillEndsTheProgram) {
  TmuxSession tmux, plain;
  ASSERT_TRUE(tmux.Start("./brixl /S", Data()));
  ASSERT_TRUE(plain.Start("./brixl /S", Data()));
  ASSERT_TRUE(tmux.WaitForText("Exit-Esc")) << tmux.Capture();
  ASSERT_TRUE(plain.WaitForText("Exit-Esc")) << plain.Capture();
  for (const Hostile& hostile : Hostiles) tmux.SendBytes(hostile.Bytes);
  // The string is still open when Right's Esc comes, which ends it.
  tmux.SendBytes("\x1b]0;a title never ended");
  tmux.SendKeys({"Right", "Right"});
  plain.SendKeys({"Right", "Right"});
  ASSERT_TRUE(plain.WaitForText("Exit-Esc"));
  EXPECT_TRUE(WaitForSameCells(tmux, plain)) << tmux.Capture() << "\n---\n" << plain.Capture();
  tmux.SendKeys({"Escape"});
  plain.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(plain.WaitForExit(), 0) << plain.Capture();
}

// A resident copy over a shell of its own, with a private home and socket directory.
class HostileResident : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    root_ = testing_support::MakeResidentRoot("h");
  }
  void TearDown() override { testing_support::RemoveResidentRoot(root_); }

  void Install(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Start("./brixl", root_ / "brixdesk",
                           testing_support::ResidentEnvironment(root_), 200, 25));
    ASSERT_TRUE(tmux.WaitForText("Brixl is now installed, use   Alt + Home   to activate."))
        << tmux.Capture();
    ASSERT_TRUE(tmux.WaitForText("ready>"));
  }

  fs::path root_;
};

TEST_F(HostileResident, TheShellGetsEveryByteAndSurvivesAndThePopUpStillWorks) {
  TmuxSession tmux;
  Install(tmux);
  // The shell reads the bytes as they came: the terminal's echo shows each one. They are sent
  // once the shell has given the terminal to the command (its line before cat says so).
  tmux.SendText("echo reading-$((6*7)); cat -v > seen.txt\n");
  ASSERT_TRUE(tmux.WaitForText("reading-42")) << tmux.Capture();
  std::string shown;
  for (const Hostile& hostile : Hostiles) {
    tmux.SendBytes(hostile.Bytes);
    shown += hostile.Shown;
  }
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(shown)) << tmux.Capture();
  tmux.SendKeys({"C-d"});
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendText("clear; grep -c 'M !!' seen.txt && echo the shell is alive\n");
  ASSERT_TRUE(tmux.WaitForText("the shell is alive\nready>")) << tmux.Capture();
  std::string shell = VisibleCells(tmux.Capture(true));
  // Popped up, the same bytes are no keys, and Esc behind them closes the pop-up: had one
  // opened anything (the tape, a topic), the Esc would close that, and the pop-up would stay.
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  for (const Hostile& hostile : Hostiles) tmux.SendBytes(hostile.Bytes);
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(WaitForCells(tmux, shell)) << tmux.Capture();
  tmux.SendText("echo still here\n");
  EXPECT_TRUE(tmux.WaitForText("still here")) << tmux.Capture();
}

}  // namespace
