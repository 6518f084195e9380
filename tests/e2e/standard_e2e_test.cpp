// Standard operation end to end with the shipped data: a subject through the menu and one
// through the index, scrolling, the glossary and back, the tools, and Esc out with the terminal
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "e2e/shipped_data.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TmuxSession;

// Standard operation in a copy of the built data directory, the terminal's modes recorded
// before and after.
class ShippedData : public testing_support::ShippedDataTest {
 protected:
  void Start(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Start("stty -a > stty.before; ./brixl /S; code=$?; stty -a > stty.after; "
                           "exit $code",
                           Data()));
    ASSERT_TRUE(tmux.WaitForText("Exit-Esc")) << tmux.Capture();
  }
  void ExpectEndedAndRestored(TmuxSession& tmux) {
    EXPECT_EQ(tmux.WaitForExit(), 0);
    EXPECT_EQ(ReadFile(Data() / "stty.after"), ReadFile(Data() / "stty.before"));
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  }
};

TEST_F(ShippedData, ASubjectThroughTheMenuTheIndexAndTheGlossary) {
  TmuxSession tmux;
  Start(tmux);
  // Basic, Accounting cycle, 3. Trial balance.
  tmux.SendText("ba3");
  ASSERT_TRUE(tmux.WaitForText("TRIAL BALANCE")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("-More-"));
  EXPECT_TRUE(tmux.WaitForText("Calculator-F3"));
  // Down moves the page by one line: the second line comes up to the first row of text.
  std::vector<std::string> before = tmux.CaptureLines();
  ASSERT_GE(before.size(), 3u);
  tmux.SendKeys({"Down"});
  bool scrolled = false;
  for (int i = 0; i < 100 && !scrolled; ++i) {
    std::vector<std::string> now = tmux.CaptureLines();
    scrolled = now.size() > 1 && now[1] == before[2];
    if (!scrolled) usleep(20000);
  }
  EXPECT_TRUE(scrolled) << tmux.Capture();
  tmux.SendKeys({"PgDn"});
  // The glossary and back to the subject's first page.
  tmux.SendKeys({"F2"});
  ASSERT_TRUE(tmux.WaitForText("To Return to Main Program - Push Esc Key")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("GLOSSARY"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("TRIAL BALANCE")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
  // The index: typing finds "Bank Reconciliation".
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText("SELECTION LIST")) << tmux.Capture();
  tmux.SendText("bank");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("BANK RECONCILIATION")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Utilities-F5"));
  tmux.SendKeys({"Escape"});
  ExpectEndedAndRestored(tmux);
}

TEST_F(ShippedData, EverySubjectOfTheMenuOpensRealText) {
  // Each area's first subject, through its letters, shows a page of text and no missing-file
  // message.
  const char* paths[] = {"ba1", "os", "r1", "p1", "ii", "mi", "yi",
                         "ap",  "li", "t1", "tb1", "n1", "nf"};
  TmuxSession tmux;
  Start(tmux);
  for (const char* keys : paths) {
    SCOPED_TRACE(keys);
    tmux.SendText(keys);
    ASSERT_TRUE(tmux.WaitForText("ArrUp/Dn")) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("missing, or defective"), std::string::npos);
    // Esc: the main screen with the bar, whose letters open the next area.
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
  }
  tmux.SendKeys({"Escape"});
  ExpectEndedAndRestored(tmux);
}

}  // namespace

TEST_F(ShippedData, ALinkFollowedWithTheTerminalsKeysAndBackWithAltLeft) {
  TmuxSession tmux;
  Start(tmux);
  tmux.SendText("ba3");
  ASSERT_TRUE(tmux.WaitForText("TRIAL BALANCE")) << tmux.Capture();
  // The last page holds the list; Shift+Tab (the terminal's back-tab) selects its last name.
  tmux.SendKeys({"PgDn", "PgDn"});
  ASSERT_TRUE(tmux.WaitForText("See also: Posting To Ledger; Work Sheet")) << tmux.Capture();
  tmux.SendKeys({"BTab"});
  ASSERT_TRUE(tmux.WaitForText("Enter opens Closing - End of Period")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("CLOSING, END OF PERIOD")) << tmux.Capture();
  // Alt+Left: back to the page that was left; Tab there selects the list's first name.
  tmux.SendKeys({"M-Left"});
  ASSERT_TRUE(tmux.WaitForText("See also: Posting To Ledger; Work Sheet")) << tmux.Capture();
  tmux.SendKeys({"Tab"});
  ASSERT_TRUE(tmux.WaitForText("Enter opens Posting To Ledger")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ExpectEndedAndRestored(tmux);
}
