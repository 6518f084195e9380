// The built brixl resident in tmux: installed over the user's shell, popped up with the hot key
// over a command's output and over a full-screen program, the pane given back exactly, output of
// the held shell shown afterwards, a second install refused, unloading from outside, the hot key
// passing through afterwards, and the shell's exit ending the host with its status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using testing_support::TmuxSession;

// A DOS root with the data directory, a home whose login profile sets a plain prompt, and a
// private socket directory, so that each test has its own resident copy.
class Resident : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    root_ = testing_support::MakeResidentRoot("r", Prompt());
  }
  void TearDown() override { testing_support::RemoveResidentRoot(root_); }

  virtual std::string Prompt() const { return testing_support::ReadyPrompt; }

  std::vector<std::string> Environment() const {
    return testing_support::ResidentEnvironment(root_);
  }

  void Install(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Start("./brixl", root_ / "brixdesk", Environment()));
    ASSERT_TRUE(tmux.WaitForText("Brixl is now installed, use   Alt + Home   to activate."))
        << tmux.Capture();
    ASSERT_TRUE(tmux.WaitForText("ready>"));
  }

  // Runs brixl with an option outside tmux (another terminal of the same user).
  std::string RunOption(const std::string& option) {
    std::string command = "cd '" + (root_ / "brixdesk").string() + "' && env XDG_RUNTIME_DIR='" +
                          (root_ / "run").string() + "' ./brixl " + option +
                          " < /dev/null > out.txt 2>&1; echo $? >> out.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadFile(root_ / "brixdesk" / "out.txt");
  }

  // Waits until the pane shows exactly what the capture showed: every character in its
  // attributes and colours.
  static bool WaitForCapture(TmuxSession& tmux, const std::string& expected) {
    for (int i = 0; i < 250; ++i) {
      if (testing_support::VisibleCells(tmux.Capture(true)) ==
          testing_support::VisibleCells(expected))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The hot key, the main screen with its title line, Esc: the pane as it was.
  void PopUpAndBack(TmuxSession& tmux) {
    std::string before = tmux.Capture(true);
    std::string cursor = tmux.PaneFormat("#{cursor_x},#{cursor_y},#{cursor_flag}");
    tmux.SendKeys({"M-Home"});
    // The title line shows on the first pop-up only; the bar on every one.
    ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2"));
    tmux.SendKeys({"Escape"});
    EXPECT_TRUE(WaitForCapture(tmux, before)) << tmux.Capture(true) << "\n---\n" << before;
    EXPECT_EQ(tmux.PaneFormat("#{cursor_x},#{cursor_y},#{cursor_flag}"), cursor);
  }

  // Asks the shell for its terminal's size until it gives the one expected ("rows columns"):
  // tmux hands a new size to the pane's terminal a little later than it reports it.
  static bool ShellReportsSize(TmuxSession& tmux, const std::string& size) {
    for (int i = 0; i < 20; ++i) {
      tmux.SendText("stty size\n");
      if (tmux.WaitForText(size, false, 250)) return true;
    }
    return false;
  }

  fs::path root_;
};

class ResidentWithColouredPrompt : public Resident {
  std::string Prompt() const override { return "PS1='\\[\\033[1;32m\\]brix\\[\\033[0m\\]> '\n"; }
};

TEST_F(Resident, TheHotKeyPopsUpOverACommandsOutputAndEscGivesThePaneBackExactly) {
  TmuxSession tmux;
  Install(tmux);
  tmux.SendText("printf '\\033[1;31mred\\033[0m and \\033[44mblue\\033[0m\\n'\n");
  ASSERT_TRUE(tmux.WaitForText("red and blue"));
  PopUpAndBack(tmux);
  // A second pop-up works the same, and so does one over a full-screen program.
  PopUpAndBack(tmux);
  WriteFile(root_ / "brixdesk" / "long.txt", std::string(200, 'x') + "\nsecond line\n");
  tmux.SendText("less long.txt\n");
  ASSERT_TRUE(tmux.WaitForText("second line"));
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  PopUpAndBack(tmux);
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  tmux.SendKeys({"q"});
  tmux.SendText("exit 7\n");
  EXPECT_EQ(tmux.WaitForExit(), 7);
  EXPECT_FALSE(fs::exists(root_ / "DEZUDAV1.$$$"));
}

TEST_F(Resident, ASubjectOpenedAndClosedInThePopupLeavesThePaneAsItWas) {
  TmuxSession tmux;
  Install(tmux);
  tmux.SendText("ls -la\n");
  ASSERT_TRUE(tmux.WaitForText("brixopts.r"));
  std::string before = tmux.Capture(true);
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2"));
  tmux.SendText("ba3");  // Basic, Accounting cycle, 3. Trial balance
  ASSERT_TRUE(tmux.WaitForText("TRIAL BALANCE")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2"));
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(WaitForCapture(tmux, before)) << tmux.Capture(true);
}

TEST_F(Resident, AFailedExchangeTakesTheCopyOutOfServiceAndTheShellSurvives) {
  TmuxSession tmux;
  Install(tmux);
  // The second swap file cannot be made: the exchange fails.
  fs::create_directory(root_ / "DEZUDAV2.$$$");
  tmux.SendKeys({"M-Home"});
  // The fatal message stays on row 25 until the next key.
  EXPECT_TRUE(tmux.WaitForText("  Fatal error swapping between file and memory.")) << tmux.Capture();
  tmux.SendText("echo still-here\n");
  EXPECT_TRUE(tmux.WaitForText("still-here")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Help-F1    Glossary-F2"), std::string::npos);
  tmux.SendText("exit 4\n");
  EXPECT_EQ(tmux.WaitForExit(), 4);
}

TEST_F(Resident, WithItsSwapFileDeletedTheHotKeyOnlyBeepsAndUnloadStillWorks) {
  TmuxSession tmux;
  Install(tmux);
  fs::remove(root_ / "DEZUDAV1.$$$");
  tmux.SendKeys({"M-Home"});
  tmux.SendText("echo after-the-key\n");
  ASSERT_TRUE(tmux.WaitForText("after-the-key")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Help-F1    Glossary-F2"), std::string::npos);
  EXPECT_EQ(RunOption("/U"), "Brixl is now unloaded\n0\n");
  EXPECT_EQ(RunOption("/u"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
}

TEST_F(ResidentWithColouredPrompt, TheColouredPromptComesBackWithItsColours) {
  TmuxSession tmux;
  // The prompt is bash's: the resident copy runs the shell SHELL names.
  ASSERT_TRUE(tmux.Start("SHELL=/bin/bash ./brixl", root_ / "brixdesk", Environment()));
  ASSERT_TRUE(tmux.WaitForText("brix>"));
  PopUpAndBack(tmux);
}

TEST_F(Resident, OutputOfTheHeldShellAppearsAfterThePopup) {
  TmuxSession tmux;
  Install(tmux);
  tmux.SendText("sleep 0.5; echo produced-meanwhile; echo > written.mark\n");
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Brixley Plus"));
  // The shell has written (the mark comes after its line), and a key through the pop-up has been
  // answered since: the host has been round its loop with the shell's output waiting.
  for (int i = 0; i < 500 && !fs::exists(root_ / "brixdesk" / "written.mark"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(root_ / "brixdesk" / "written.mark"));
  tmux.SendKeys({"F9"});
  ASSERT_TRUE(tmux.WaitForText("Push any key to continue")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("produced-meanwhile"), std::string::npos);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1"));
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitForText("produced-meanwhile"));
}

TEST_F(Resident, ASecondInstallIsRefusedUnloadRemovesTheCopyAndTheHotKeyThenPassesThrough) {
  TmuxSession tmux;
  Install(tmux);
  EXPECT_TRUE(fs::exists(root_ / "DEZUDAV1.$$$"));
  // A second install, typed in the hosted shell: refused, with a failure status.
  tmux.SendText("./brixl; echo status=$?\n");
  EXPECT_TRUE(tmux.WaitForText("Brixl is already installed\nstatus=1")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("\nBrixley\n"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(RunOption("/U"), "Brixl is now unloaded\n0\n");
  EXPECT_FALSE(fs::exists(root_ / "DEZUDAV1.$$$"));
  EXPECT_EQ(RunOption("/u"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
  // The hot key's bytes now reach the shell: cat shows them as it reads them.
  tmux.SendText("cat -v\n");
  tmux.SendKeys({"M-Home", "Enter"});
  EXPECT_TRUE(tmux.WaitForText("^[[1;3H"));
  EXPECT_EQ(tmux.Capture().find("Brixley Plus"), std::string::npos);
  tmux.SendKeys({"C-d"});
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(Resident, AResizeWhileResidentAndWhilePoppedUpReachesTheShell) {
  TmuxSession tmux;
  Install(tmux);
  tmux.Resize(100, 30);
  EXPECT_TRUE(ShellReportsSize(tmux, "30 100")) << tmux.Capture();
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Brixley Plus"));
  tmux.Resize(90, 28);
  ASSERT_EQ(tmux.PaneFormat("#{pane_width}x#{pane_height}"), "90x28");
  tmux.SendKeys({"Escape"});
  // The shell's screen is back before anything is typed (an Esc followed at once by a letter
  // would be Alt and that letter).
  for (int i = 0; i < 250 && tmux.Capture().find("Help-F1") != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ShellReportsSize(tmux, "28 90")) << tmux.Capture();
}

TEST_F(Resident, AHostKilledOutrightLeavesNothingThatStopsTheNextInstallOrUnload) {
  // What a killed host leaves: its socket directory's record of the swap files and the file.
  WriteFile(root_ / "DEZUDAV1.$$$", "stale");
  fs::create_directories(root_ / "run" / "brixley");
  chmod((root_ / "run" / "brixley").c_str(), 0700);
  WriteFile(root_ / "run" / "brixley" / "brixl.swap", (root_ / "DEZUDAV1.$$$").string() + "\n");
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
  EXPECT_FALSE(fs::exists(root_ / "DEZUDAV1.$$$"));
  WriteFile(root_ / "DEZUDAV1.$$$", "stale");
  TmuxSession tmux;
  Install(tmux);
  PopUpAndBack(tmux);
}

TEST_F(Resident, ALockKeyAsTheHotKeyIsRefusedAtInstallWithWhatToDoInstead) {
  WriteFile(root_ / "brixdesk" / "brixopts.r", std::string("\x01\x04\x01\x0e\x0a\x06\x01", 7));
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("./brixl; echo status=$?", root_ / "brixdesk", Environment()));
  ASSERT_TRUE(tmux.WaitForText("status=1")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("The hot key Alt + Scroll Lock cannot work here"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("is now installed"), std::string::npos) << screen;
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
}

}  // namespace
