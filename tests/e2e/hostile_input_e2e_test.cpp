// Hostile terminal input against the built brixl in tmux: a key report with a parameter too
// large for 64 bits (which once crashed the program and, resident, the user's shell with it),
// parameters past every cap, mouse reports, the terminal's reports and an unterminated string.
// In Standard operation none of them is a key and Esc still ends the program; resident, they
// reach the shell byte for byte, the shell survives, and the hot key and Esc still work.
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

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class HostileStandard : public testing_support::ShippedDataTest {};

TEST_F(HostileStandard, NoneIsAKeyAndEscStillEndsTheProgram) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("./brixl /S", Data()));
  ASSERT_TRUE(tmux.WaitForText("Exit-Esc")) << tmux.Capture();
  Pause(200);
  std::string before = tmux.Capture();
  for (const Hostile& hostile : Hostiles) tmux.SendBytes(hostile.Bytes);
  tmux.SendBytes("\x1b]0;a title never ended");
  Pause(300);  // the string's wait runs out
  EXPECT_EQ(tmux.Capture(), before);  // nothing acted as a key (Ctrl+F3 would open the tape)
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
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
  // The shell reads the bytes as they came: the terminal's echo shows each one.
  tmux.SendText("cat -v > seen.txt\n");
  Pause(200);
  std::string shown;
  for (const Hostile& hostile : Hostiles) {
    tmux.SendBytes(hostile.Bytes);
    shown += hostile.Shown;
  }
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(shown)) << tmux.Capture();
  tmux.SendKeys({"C-d"});
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendText("grep -c 'M !!' seen.txt && echo the shell is alive\n");
  ASSERT_TRUE(tmux.WaitForText("the shell is alive")) << tmux.Capture();
  // Popped up, the same bytes are no keys, and Esc still closes the pop-up.
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  Pause(200);
  std::string popup = tmux.Capture();
  for (const Hostile& hostile : Hostiles) tmux.SendBytes(hostile.Bytes);
  Pause(300);
  EXPECT_EQ(tmux.Capture(), popup);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("the shell is alive")) << tmux.Capture();
  tmux.SendText("echo still here\n");
  EXPECT_TRUE(tmux.WaitForText("still here")) << tmux.Capture();
}

}  // namespace
