// The export writer: the file's name and stem, never replacing a file or following a link, the
// failures, and the directory chosen from the environment.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "os/export_writer.h"

namespace fs = std::filesystem;

namespace {

class ExportDir : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brixley-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

}  // namespace

TEST(ExportStem, LettersAndDigitsInLowerCaseJoinedByDashes) {
  struct Case {
    const char* Name;
    const char* Stem;
  } cases[] = {
      {"Trial Balance", "trial-balance"},
      {" Bonds - Long-Term Investments, Bonds", "bonds-long-term-investments-bonds"},
      {"Officer's Insurance", "officer-s-insurance"},
      {"../../etc/passwd", "etc-passwd"},
      {"", "text"},
      {"---", "text"},
      {"A very long subject name that runs on and on past forty", "a-very-long-subject-name-that-runs-on-an"},
  };
  for (const Case& c : cases) EXPECT_EQ(os::ExportStem(c.Name), c.Stem) << c.Name;
}

TEST_F(ExportDir, ATakenNameGetsTheNextSuffixAndNoFileIsReplaced) {
  auto first = os::WriteExportFile(dir_, "trial-balance", "20261224-101500", "one\n");
  auto second = os::WriteExportFile(dir_, "trial-balance", "20261224-101500", "two\n");
  auto third = os::WriteExportFile(dir_, "trial-balance", "20261224-101500", "three\n");
  ASSERT_TRUE(first.Ok && second.Ok && third.Ok);
  EXPECT_EQ(first.Path, dir_ / "brixley-trial-balance-20261224-101500.txt");
  EXPECT_EQ(second.Path, dir_ / "brixley-trial-balance-20261224-101500-2.txt");
  EXPECT_EQ(third.Path, dir_ / "brixley-trial-balance-20261224-101500-3.txt");
  EXPECT_EQ(testing_support::ReadFile(first.Path), "one\n");
  EXPECT_EQ(testing_support::ReadFile(second.Path), "two\n");
  EXPECT_EQ(testing_support::ReadFile(third.Path), "three\n");
}

TEST_F(ExportDir, ALinkInTheWayIsNotFollowed) {
  fs::path target = dir_ / "precious";
  testing_support::WriteFile(target, "keep me");
  fs::create_symlink(target, dir_ / "brixley-x-20261224-101500.txt");
  auto result = os::WriteExportFile(dir_, "x", "20261224-101500", "new");
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Path, dir_ / "brixley-x-20261224-101500-2.txt");
  EXPECT_EQ(testing_support::ReadFile(target), "keep me");
}

TEST_F(ExportDir, FailuresSayWhyAndLeaveNothing) {
  auto missing = os::WriteExportFile(dir_ / "absent", "x", "20261224-101500", "text");
  EXPECT_FALSE(missing.Ok);
  EXPECT_EQ(missing.Error, "No such file or directory");
  auto none = os::WriteExportFile(fs::path(), "x", "20261224-101500", "text");
  EXPECT_FALSE(none.Ok);
  EXPECT_NE(none.Error.find("BRIXLEY_EXPORT_DIR"), std::string::npos);
  if (geteuid() != 0) {  // root writes anywhere
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto readOnly = os::WriteExportFile(dir_, "x", "20261224-101500", "text");
    EXPECT_FALSE(readOnly.Ok);
    EXPECT_EQ(readOnly.Error, "Permission denied");
  }
}

TEST_F(ExportDir, ANameTakenByADirectoryIsPassedOver) {
  fs::create_directories(dir_ / "brixley-x-20261224-101500.txt");
  auto result = os::WriteExportFile(dir_, "x", "20261224-101500", "text");
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Path, dir_ / "brixley-x-20261224-101500-2.txt");
}

TEST(ExportDirectory, TheVariableElseHomeElseNone) {
  struct Case {
    std::optional<std::string> ExportDir, Home;
    const char* Directory;
  } cases[] = {
      {"/srv/exports", "/home/someone", "/srv/exports"},
      {"", "/home/someone", "/home/someone"},
      {std::nullopt, "/home/someone", "/home/someone"},
      {std::nullopt, "", ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    os::Environment environment;
    environment.ExportDir = c.ExportDir;
    environment.Home = c.Home;
    EXPECT_EQ(os::ExportDirectory(environment), fs::path(c.Directory));
  }
}

TEST(LocalTimeStamp, DateAndTimeInDigits) {
  std::string stamp = os::LocalTimeStamp();
  ASSERT_EQ(stamp.size(), 15u);
  for (size_t i = 0; i < stamp.size(); ++i)
    EXPECT_TRUE(i == 8 ? stamp[i] == '-' : (stamp[i] >= '0' && stamp[i] <= '9')) << stamp;
}
