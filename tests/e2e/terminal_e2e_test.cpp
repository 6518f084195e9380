// The built brixl on a real terminal (tmux): the message roads, Standard operation, a terminal
// too small, signals, and the terminal as it was afterwards on every one of these ways out.
// The terminals named (xterm-256color, rxvt-unicode-256color, linux, vt52, dumb) are the system's
// terminfo entries from ncurses-base, an essential package that every Debian system has.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using testing_support::TmuxSession;

const std::string ShippedSettings("\x01\x04\x01\x0e\x0a\x02\x01", 7);



// An installed copy: <root>/brixdesk/brixl with the shipped settings, and a current directory
// <root>/work that holds a settings file too.
class InstalledBrixl : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("brixl-e2e-" + std::to_string(getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    testing_support::RemoveTree(root_);
    fs::create_directories(root_ / "brixdesk");
    fs::create_directories(Work());
    fs::copy_file(BRIXL_BINARY, root_ / "brixdesk" / "brixl");
    WriteFile(root_ / "brixdesk" / "brixopts.r", ShippedSettings);
    WriteFile(Work() / "brixopts.r", ShippedSettings);
  }
  void TearDown() override { testing_support::RemoveTree(root_); }

  fs::path Work() const { return root_ / "work"; }

  // The command between two records of the terminal's modes, ending with its own status.
  static std::string Framed(const std::string& command) {
    return "stty -a > stty.before; " + command + "; code=$?; stty -a > stty.after; exit $code";
  }

  // The terminal is as it was: the same modes (its size aside, which a test may change), the
  // normal screen, a visible cursor.
  void ExpectTerminalRestored(TmuxSession& tmux) {
    std::string before = Modes(Work() / "stty.before");
    EXPECT_NE(before.find("icanon"), std::string::npos);
    EXPECT_EQ(Modes(Work() / "stty.after"), before);
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  }

  // What stty -a reports, without the rows and columns.
  static std::string Modes(const fs::path& sttyOutput) {
    return std::regex_replace(ReadFile(sttyOutput), std::regex("rows [0-9]+; columns [0-9]+;"), "");
  }

  fs::path root_;
};

class OnTerminal : public InstalledBrixl {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    InstalledBrixl::SetUp();
  }
};

TEST_F(OnTerminal, AnUnknownOptionPrintsItsMessageOnTheNormalScreenAndEndsWithTwo) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Framed("../brixdesk/brixl /X 2>stderr.txt; code=$?; cat stderr.txt; (exit $code)"), Work()));
  ASSERT_EQ(tmux.WaitForExit(), 2);
  std::vector<std::string> lines = tmux.CaptureLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "/X is an unknown option.  Use /S for Standard operation and /U to Uunload.");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Try 'brixl --help'.");
  ExpectTerminalRestored(tmux);
}

// A settings file the user may not write, as a user who is not root (nobody, when the tests run
// as root): used as usual; leaving the utility says on row 25 that it was not saved, and the
// colours chosen stay in force for the run.
TEST_F(OnTerminal, AReadOnlySettingsFileIsUsedAndASaveSaysItCannotBe) {
  std::string as;
  if (geteuid() == 0) {
    if (std::system("command -v setpriv > /dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
    for (const fs::path& path : {root_, root_ / "brixdesk", Work(), root_ / "brixdesk" / "brixopts.r",
                                 root_ / "brixdesk" / "brixl", Work() / "brixopts.r"})
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    as = "setpriv --reuid 65534 --regid 65534 --clear-groups ";
  }
  fs::path settings = root_ / "brixdesk" / "brixopts.r";
  fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Framed(as + "../brixdesk/brixl /S"), Work()));
  ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.WaitForText("Brixley Utility")) << tmux.Capture();
  tmux.SendText("c");
  ASSERT_TRUE(tmux.WaitForText("monochrome-#5")) << tmux.Capture();
  tmux.SendText("36");  // black on light grey
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Utility  Selection  Menu")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Settings not saved, kept for this run: ")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("brixopts.r: Permission denied")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(ReadFile(settings), ShippedSettings);
  ExpectTerminalRestored(tmux);
}

TEST_F(OnTerminal, ADamagedSettingsFileGivesTheMessageOnStandardErrorAndEndsWithOne) {
  // Started from another directory: the start-up read is the program's own settings file.
  WriteFile(root_ / "brixdesk" / "brixopts.r", std::string("\x01\x04\x01\x0e\x0a", 5));
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Framed("../brixdesk/brixl /S 2>err.txt"), Work()));
  ASSERT_EQ(tmux.WaitForExit(), 1);
  EXPECT_EQ(ReadFile(Work() / "err.txt"),
            "\n   The brixopts.r file has been moved or damaged.\n"
            "   All files for Brixley need to be in the same\n"
            "   subdirectory (\\brixdesk).                             \n\n"
            "   Program has been aborted.  You may need to reload      \n"
            "   Brixley                                                \n"
            "   " + (root_ / "brixdesk" / "brixopts.r").string() + ": 5 bytes, fewer than 7\n");
  ExpectTerminalRestored(tmux);
}

TEST_F(OnTerminal, StandardOperationShowsTheUsersColoursAndEscEndsIt) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Framed("../brixdesk/brixl /S"), Work(), {"COLORTERM=truecolor"}));
  // The shipped settings: yellow (14) on blue (1), in the VGA's colours.
  ASSERT_TRUE(tmux.WaitForText("48;2;0;0;170", true)) << tmux.Capture(true);
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  ExpectTerminalRestored(tmux);
  EXPECT_EQ(tmux.Capture(true).find("48;2;0;0;170"), std::string::npos);
}

TEST_F(OnTerminal, NoColorGivesTheMonochromeLookAndGnuScreenNoTwentyFourBitColour) {
  struct Case {
    std::vector<std::string> environment;
    const char* absent;   // an SGR colour the look must not have
    const char* present;  // one it must have ("" none)
  } cases[] = {
      {{"COLORTERM=truecolor", "NO_COLOR=1"}, "48;", ""},
      {{"COLORTERM=truecolor", "STY=1.pts-0.host"}, "48;2;", "48;5;"},
  };
  for (const Case& c : cases) {
    TmuxSession tmux;
    // Not inside tmux, as far as the program can tell: GNU screen is the terminal here.
    ASSERT_TRUE(tmux.Start(Framed("env -u TMUX ../brixdesk/brixl /S"), Work(), c.environment));
    ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
    std::string screen = tmux.Capture(true);
    EXPECT_EQ(screen.find(c.absent), std::string::npos) << screen;
    if (*c.present) {
      EXPECT_NE(screen.find(c.present), std::string::npos) << screen;
    }
    tmux.SendKeys({"Escape"});
    ASSERT_EQ(tmux.WaitForExit(), 0);
    ExpectTerminalRestored(tmux);
  }
}

TEST_F(OnTerminal, WithoutAUtf8LocaleTheBoxesAreTheTerminalsOwnLineCharacters) {
  TmuxSession tmux;
  // script(1) records every byte the program writes to its terminal.
  ASSERT_TRUE(tmux.Start(Framed("script -qfec '../brixdesk/brixl /S' screen.bytes"), Work(),
                         {"LC_ALL=C"}));
  ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
  tmux.SendKeys({"F9"});  // the about box: a single-line box
  ASSERT_TRUE(tmux.WaitForText("Push any key to continue")) << tmux.Capture();
  // tmux took the box as line drawing: its capture marks the cells of its line-drawing set.
  EXPECT_TRUE(tmux.WaitForText("\x0elqqqqqqqqqqqqqqqqqqqqqqqqqk", true)) << tmux.Capture(true);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1"));
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  std::string bytes = ReadFile(Work() / "screen.bytes");
  // The box entered the terminal's alternate set (by designation or by shifting to it).
  EXPECT_TRUE(bytes.find("\x1b(0lqqq") != std::string::npos ||
              bytes.find("\x0elqqq") != std::string::npos);
  for (char ch : bytes) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "a byte beyond ASCII";
}

// The cursor's shape: set, and given back at the end with the entry's own reset (xterm's Se is
// CSI 2 SP q, a steady block; CSI 0 SP q would leave xterm's cursor blinking), where terminfo
// has both Ss and Se; never touched where it has neither (rxvt-unicode).
TEST_F(OnTerminal, TheCursorShapeIsGivenBackWithTheEntrysResetOrNeverTouched) {
  struct Case {
    const char* term;
    bool shaped;
  } cases[] = {{"xterm-256color", true}, {"rxvt-unicode-256color", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    fs::remove(Work() / "screen.bytes");
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(
        Framed(std::string("env TERM=") + c.term + " script -qfec '../brixdesk/brixl /S' screen.bytes"),
        Work()));
    ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
    tmux.SendKeys({"/"});  // the search's prompt shows the cursor
    ASSERT_TRUE(tmux.WaitForText("Search all subjects for:")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_EQ(tmux.WaitForExit(), 0);
    std::string bytes = ReadFile(Work() / "screen.bytes");
    size_t end = bytes.rfind("\x1b[?1049l");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[0 q"), std::string::npos);
    if (c.shaped) {
      EXPECT_NE(bytes.find("\x1b[3 q"), std::string::npos);  // the PC's underline cursor
      size_t reset = bytes.rfind("\x1b[2 q");
      ASSERT_NE(reset, std::string::npos);
      EXPECT_LT(reset, end);
      EXPECT_EQ(bytes.find(" q", reset + 4), std::string::npos);  // nothing set after it
    } else {
      EXPECT_EQ(bytes.find(" q"), std::string::npos);
    }
  }
}

// Every use of the screen (Standard operation, the install) is refused on a terminal it cannot
// be drawn on, before anything is drawn; the printing commands work there.
TEST_F(OnTerminal, ATerminalTheReferenceCannotBeDrawnOnIsRefusedClearly) {
  struct Case {
    const char* setting;
    const char* arguments;
    const char* said;
  } cases[] = {
      {"TERM=dumb", "/S", "brixl: this terminal (TERM=dumb) cannot move the cursor, "},
      {"-u TERM", "/S", "brixl: this terminal (TERM is not set) cannot move the cursor, "},
      {"TERM=vt52", "/S", "brixl: this terminal (TERM=vt52) does not take ANSI cursor addressing, "},
      {"TERM=vt52", "", "brixl: this terminal (TERM=vt52) does not take ANSI cursor addressing, "},
      {"TERM=no-such-terminal", "/S",
       "brixl: this terminal (TERM=no-such-terminal) has no terminfo entry here, "},
      {"TERM=no-such-terminal", "",
       "brixl: this terminal (TERM=no-such-terminal) has no terminfo entry here, "},
  };
  for (const Case& c : cases) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(Framed(std::string("env ") + c.setting + " ../brixdesk/brixl " +
                                  c.arguments + " 2>err.txt"),
                           Work()));
    ASSERT_EQ(tmux.WaitForExit(), 1) << c.setting << " " << c.arguments << tmux.Capture();
    std::string err = ReadFile(Work() / "err.txt");
    EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
    EXPECT_NE(err.find("so the reference cannot be shown."), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;  // no full-screen escapes
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Capture().find("Brixl is now installed"), std::string::npos);
  }
  for (const char* setting : {"TERM=vt52", "TERM=no-such-terminal", "TERM=dumb"}) {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(std::string("env ") + setting +
                               " ../brixdesk/brixl --help > out.txt",
                           Work()));
    EXPECT_EQ(tmux.WaitForExit(), 0) << setting;
    EXPECT_EQ(ReadFile(Work() / "out.txt").rfind("Usage: brixl", 0), 0u) << setting;
  }
}

// The linux console's entry has no smcup and rmcup: the program draws on the normal screen and
// clears it at the end, the cursor at the top, so that nothing of its frame or bar is left.
TEST_F(OnTerminal, WithoutAnAlternateScreenTheScreenIsClearedAtTheEnd) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Framed("echo written-before; TERM=linux ../brixdesk/brixl /S"), Work()));
  ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  std::string screen = tmux.Capture();
  EXPECT_EQ(screen.find("Help-F1"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("written-before"), std::string::npos) << screen;
  EXPECT_EQ(tmux.PaneFormat("#{cursor_x},#{cursor_y}"), "0,0");
  ExpectTerminalRestored(tmux);
}

TEST_F(OnTerminal, ATerminalTooSmallShowsANoticeUntilItIsEnlarged) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Framed("../brixdesk/brixl /S"), Work(), {"COLORTERM=truecolor"}, 70, 20));
  ASSERT_TRUE(tmux.WaitForText("Brixley needs a terminal of at least 80 x 25")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture(true).find("48;2;0;0;170"), std::string::npos);
  tmux.Resize(100, 30);
  ASSERT_TRUE(tmux.WaitForText("48;2;0;0;170", true)) << tmux.Capture(true);
  EXPECT_EQ(tmux.Capture().find("Brixley needs"), std::string::npos);
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  ExpectTerminalRestored(tmux);
}

TEST_F(OnTerminal, EveryEndingSignalRestoresTheTerminal) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signalNumber);
    fs::remove(Work() / "stty.after");
    fs::remove(Work() / "brixl.pid");
    TmuxSession tmux;
    // The inner shell writes its process number and becomes brixl.
    ASSERT_TRUE(tmux.Start(Framed("sh -c 'echo $$ > brixl.pid; exec ../brixdesk/brixl /S'"),
                           Work(), {"COLORTERM=truecolor"}));
    ASSERT_TRUE(tmux.WaitForText("48;2;0;0;170", true));
    int pid = std::atoi(ReadFile(Work() / "brixl.pid").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signalNumber), 0);
    EXPECT_EQ(tmux.WaitForExit(), 128 + signalNumber);
    ExpectTerminalRestored(tmux);
  }
}

// Without a terminal: the message roads still work, the reference itself refuses.
TEST_F(InstalledBrixl, WithoutATerminalTheMessageRoadsPrintAndTheReferenceRefusesClearly) {
  std::string brixl = (root_ / "brixdesk" / "brixl").string();
  std::string work = Work().string();
  std::string run = "cd '" + work + "' && '" + brixl + "' ";
  int status = std::system((run + "/X < /dev/null > out.txt 2> err.txt").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadFile(Work() / "err.txt"),
            "/X is an unknown option.  Use /S for Standard operation and /U to Uunload.\n"
            "Try 'brixl --help'.\n");
  EXPECT_EQ(ReadFile(Work() / "out.txt"), "");

  // The usage and the version need no terminal either, and go to standard output.
  for (const char* option : {"--help", "-h", "--version"}) {
    status = std::system((run + option + " < /dev/null > out.txt 2> err.txt").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << option;
    EXPECT_NE(ReadFile(Work() / "out.txt").find("brixl"), std::string::npos) << option;
    EXPECT_EQ(ReadFile(Work() / "err.txt"), "") << option;
  }

  status = std::system((run + "/S < /dev/null > out.txt 2> err.txt").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(Work() / "err.txt"),
            "brixl: the reference needs a terminal: run it with its standard input and output "
            "on a terminal.\n");
  EXPECT_EQ(ReadFile(Work() / "out.txt"), "");
}

}  // namespace
