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

  // Runs brixl with an option in the copy's own terminal, as a command of its shell.
  std::string RunHere(TmuxSession& tmux, const std::string& option) {
    return testing_support::RunInShell(tmux, root_ / "brixdesk", "./brixl " + option);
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
  EXPECT_TRUE(testing_support::CopyDirectories(root_).empty());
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

TEST_F(Resident, InThePopupALinkIsFollowedAndAltLeftGoesBack) {
  TmuxSession tmux;
  Install(tmux);
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2"));
  tmux.SendText("ba3");
  ASSERT_TRUE(tmux.WaitForText("TRIAL BALANCE")) << tmux.Capture();
  tmux.SendKeys({"PgDn", "PgDn"});
  ASSERT_TRUE(tmux.WaitForText("See also: Posting To Ledger; Work Sheet")) << tmux.Capture();
  tmux.SendKeys({"Tab"});
  ASSERT_TRUE(tmux.WaitForText("Enter opens Posting To Ledger")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("POSTING TO LEDGER")) << tmux.Capture();
  // Alt reaches the pop-up through the BIOS's shift state: Alt+Left is not a plain Left.
  tmux.SendKeys({"M-Left"});
  ASSERT_TRUE(tmux.WaitForText("See also: Posting To Ledger; Work Sheet")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("ready>"));
}

TEST_F(Resident, AFailedExchangeTakesTheCopyOutOfServiceAndTheShellSurvives) {
  TmuxSession tmux;
  Install(tmux);
  // The second swap file cannot be made: the exchange fails.
  fs::create_directory(testing_support::CopyDirectory(root_) / "DEZUDAV2.$$$");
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
  fs::remove(testing_support::CopyDirectory(root_) / "DEZUDAV1.$$$");
  tmux.SendKeys({"M-Home"});
  tmux.SendText("echo after-the-key\n");
  ASSERT_TRUE(tmux.WaitForText("after-the-key")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Help-F1    Glossary-F2"), std::string::npos);
  EXPECT_EQ(RunHere(tmux, "/U"), "Brixl is now unloaded\n0\n");
  EXPECT_EQ(RunHere(tmux, "/u"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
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
  fs::path copy = testing_support::CopyDirectory(root_);
  EXPECT_TRUE(fs::exists(copy / "DEZUDAV1.$$$"));
  // A second install, typed in the hosted shell: refused, with a failure status.
  tmux.SendText("./brixl; echo status=$?\n");
  EXPECT_TRUE(tmux.WaitForText("Brixl is already installed\nstatus=1")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("\nBrixley\n"), std::string::npos) << tmux.Capture();
  // Elsewhere nothing is loaded; the answer names the copy's terminal.
  fs::path ttyFile = root_ / "brixdesk" / "tty.txt";
  tmux.SendText("tty > tty.tmp; mv tty.tmp tty.txt\n");
  for (int i = 0; i < 250 && !fs::exists(ttyFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string terminal = fs::exists(ttyFile) ? ReadFile(ttyFile) : "";
  terminal = terminal.substr(0, terminal.find('\n'));
  ASSERT_TRUE(terminal.starts_with("/dev/")) << terminal;
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\nA resident copy runs in " +
                                 terminal + ": enter " + (root_ / "brixdesk" / "brixl").string() +
                                 " /U there.\n1\n");
  // A terminal started from the copy's shell is a terminal of its own, with no copy.
  std::string inner = testing_support::RunInShell(tmux, root_ / "brixdesk",
                                                  "script -qec './brixl /U' /dev/null");
  EXPECT_NE(inner.find("Brixl is not loaded, so it cannot be unloaded!\r\nA resident copy runs in " +
                       terminal + ":"),
            std::string::npos)
      << inner;
  EXPECT_TRUE(fs::exists(copy / "brixl.sock"));
  EXPECT_EQ(RunHere(tmux, "/U"), "Brixl is now unloaded\n0\n");
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(RunHere(tmux, "/u"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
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
  // What a killed host leaves: its directory with the record of the swap files and the file.
  fs::path stale = root_ / "run" / "brixley" / "999999999";
  auto leave = [&] {
    fs::create_directories(stale);
    chmod((root_ / "run" / "brixley").c_str(), 0700);
    chmod(stale.c_str(), 0700);
    WriteFile(stale / "DEZUDAV1.$$$", "stale");
    WriteFile(stale / "brixl.swap", (stale / "DEZUDAV1.$$$").string() + "\n");
  };
  leave();
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
  EXPECT_FALSE(fs::exists(stale));
  leave();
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

// One portable folder, three terminals, three copies: each installs in its own terminal with its
// own socket and swap files, pops up and swaps without touching the others' files, refuses a
// second install in its terminal only, and unloads alone.
TEST_F(Resident, ThreeCopiesInThreeTerminalsEachPopUpSwapAndUnloadAlone) {
  TmuxSession panes[3];
  for (TmuxSession& pane : panes) Install(pane);
  std::vector<fs::path> copies = testing_support::CopyDirectories(root_);
  ASSERT_EQ(copies.size(), 3u);
  auto swapFile = [&](size_t i) { return copies[i] / "DEZUDAV1.$$$"; };
  // A swap file as written last: an exchange writes a new one in its place.
  auto inode = [](const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return std::string();
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
  };
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(fs::exists(copies[i] / "brixl.sock")) << copies[i];
    ASSERT_NE(inode(swapFile(i)), "") << copies[i];
  }
  // Which copy is which pane's: the one whose swap file the pane's pop-up exchanges.
  std::vector<size_t> copyOf;
  for (TmuxSession& pane : panes) {
    std::string before[3];
    for (size_t i = 0; i < 3; ++i) before[i] = inode(swapFile(i));
    PopUpAndBack(pane);
    std::vector<size_t> changed;
    for (size_t i = 0; i < 3; ++i)
      if (inode(swapFile(i)) != before[i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 1u) << "one pop-up, one copy's swap files";
    copyOf.push_back(changed[0]);
  }
  EXPECT_NE(copyOf[0], copyOf[1]);
  EXPECT_NE(copyOf[1], copyOf[2]);
  EXPECT_NE(copyOf[0], copyOf[2]);
  for (TmuxSession& pane : panes) {
    pane.SendText("clear; ./brixl; echo status=$?\n");
    EXPECT_TRUE(pane.WaitForText("Brixl is already installed\nstatus=1")) << pane.Capture();
  }
  // The middle one unloads; the others stay and still pop up; then they unload too.
  for (size_t pane : {size_t{1}, size_t{0}, size_t{2}}) {
    EXPECT_EQ(RunHere(panes[pane], "/U"), "Brixl is now unloaded\n0\n") << pane;
    EXPECT_FALSE(fs::exists(copies[copyOf[pane]])) << pane;
    for (size_t other = 0; other < 3; ++other) {
      if (fs::exists(copies[copyOf[other]])) PopUpAndBack(panes[other]);
    }
  }
  EXPECT_TRUE(testing_support::CopyDirectories(root_).empty());
  for (TmuxSession& pane : panes) {
    pane.SendText("exit\n");
    EXPECT_EQ(pane.WaitForExit(), 0);
  }
}

}  // namespace
