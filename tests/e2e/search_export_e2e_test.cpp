// Finding, searching and exporting against the built program in tmux: in Standard operation and
// popped up over the shell, a search from the topic menu opens a subject at its line, the
// viewer's find and the glossary's letters move the page, and Ctrl+P writes the subject to a
// new file in the export directory (the home directory when none is set), the pane given back
// afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;

class SearchExport : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    root_ = testing_support::MakeResidentRoot("s");
    fs::create_directories(root_ / "exports");  // the export directory the tests may name
  }
  void TearDown() override { testing_support::RemoveResidentRoot(root_); }
  std::vector<std::string> Environment(bool exportDir) const {
    std::vector<std::string> env = testing_support::ResidentEnvironment(root_);
    if (exportDir) env.push_back("BRIXLEY_EXPORT_DIR=" + (root_ / "exports").string());
    return env;
  }
  // The export files of a directory.
  static std::vector<fs::path> Exports(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().rfind("brixley-", 0) == 0) files.push_back(entry.path());
    return files;
  }
  // From the topic menu: a search for sinking fund, its first hit opened, exported, and back.
  void SearchOpenAndExport(TmuxSession& tmux) {
    tmux.SendText("/");
    ASSERT_TRUE(tmux.WaitForText("Search all subjects for:")) << tmux.Capture();
    tmux.SendText("sinking fund");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("\"sinking fund\": ")) << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("  SINKING FUND")) << tmux.Capture();
    tmux.SendKeys({"C-p"});
    ASSERT_TRUE(tmux.WaitForText("Written to ")) << tmux.Capture();
    // Esc goes back to the list, Esc to the menu.
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("\"sinking fund\": ")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  }

  fs::path root_;
};

bool WaitForPane(TmuxSession& tmux, const std::string& expected) {
  for (int i = 0; i < 250; ++i) {
    if (testing_support::VisibleCells(tmux.Capture(true)) == testing_support::VisibleCells(expected))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

TEST_F(SearchExport, InStandardOperationTheSearchFindAndExportWork) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("./brixl /S", root_ / "brixdesk", Environment(true)));
  ASSERT_TRUE(tmux.WaitForText("Exit-Esc")) << tmux.Capture();
  SearchOpenAndExport(tmux);
  std::vector<fs::path> files = Exports(root_ / "exports");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("brixley-sinking-fund-", 0), 0u);
  EXPECT_EQ(testing_support::ReadFile(files[0]).rfind("SINKING FUND\n", 0), 0u);
  EXPECT_TRUE(Exports(root_ / "home").empty());
  // The glossary: a letter goes to its terms, / finds a word.
  tmux.SendKeys({"F2"});
  ASSERT_TRUE(tmux.WaitForText("GLOSSARY OF ACCOUNTING TERMS")) << tmux.Capture();
  tmux.SendText("W");
  ASSERT_TRUE(tmux.WaitForText("  Weighted average")) << tmux.Capture();
  tmux.SendText("/");
  tmux.SendText("zero-based");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Zero-based budget")) << tmux.Capture();
  tmux.SendKeys({"Escape", "Escape"});
  ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(SearchExport, PoppedUpOverTheShellTheyWorkAndThePaneComesBack) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("./brixl", root_ / "brixdesk", Environment(false)));
  ASSERT_TRUE(tmux.WaitForText("ready>")) << tmux.Capture();
  tmux.SendText("echo before\n");
  ASSERT_TRUE(tmux.WaitForText("before"));
  std::string before = tmux.Capture(true);
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  SearchOpenAndExport(tmux);
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(WaitForPane(tmux, before)) << tmux.Capture(true);
  // With no export directory set, the file is in the home directory.
  std::vector<fs::path> files = Exports(root_ / "home");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(testing_support::ReadFile(files[0]).rfind("SINKING FUND\n", 0), 0u);
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}
