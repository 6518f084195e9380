// The reference from the command line against the built program: plain text on standard output
// with no terminal (standard input from /dev/null, output into a pipe), refusals on standard
// error with the closest names, and the exit statuses.
#include <gtest/gtest.h>

#include <cctype>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  std::string Out, Err;
  int Status = -1;
};

class Commands : public testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    root_ = fs::temp_directory_path() /
            ("brixl-commands-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    testing_support::RemoveTree(root_);
    fs::create_directories(root_);
    fs::copy(BRIXDESK_DIR, root_ / "brixdesk", fs::copy_options::recursive);
  }
  void TearDown() override { testing_support::RemoveTree(root_); }

  // Runs brixl with the arguments (each quoted for the shell), no terminal anywhere.
  Output Brixl(const std::vector<std::string>& arguments) {
    std::string command = "cd '" + root_.string() + "/brixdesk' && ./brixl";
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " < /dev/null 2> '" + (root_ / "stderr").string() + "'; echo $? > '" +
               (root_ / "status").string() + "'";
    Output output;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.Out.append(buffer, got);
    pclose(pipe);
    output.Err = testing_support::ReadFile(root_ / "stderr");
    output.Status = std::stoi(testing_support::ReadFile(root_ / "status"));
    return output;
  }

  fs::path root_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

bool Plain(const std::string& text) {
  return text.find('\x1b') == std::string::npos && text.find('\r') == std::string::npos;
}

}  // namespace

TEST_F(Commands, ListShowSearchAndGlossaryPrintPlainText) {
  Output list = Brixl({"--list"});
  EXPECT_EQ(list.Status, 0) << list.Err;
  std::vector<std::string> subjects = Lines(list.Out);
  EXPECT_EQ(subjects.size(), 207u);
  ASSERT_FALSE(subjects.empty());
  EXPECT_EQ(subjects[0], "Accounting Function\tAccounting Function");
  EXPECT_TRUE(Plain(list.Out));

  Output show = Brixl({"--show", "TRIAL bal"});
  EXPECT_EQ(show.Status, 0) << show.Err;
  ASSERT_FALSE(Lines(show.Out).empty());
  EXPECT_EQ(Lines(show.Out)[0], "TRIAL BALANCE");
  EXPECT_GT(Lines(show.Out).size(), 22u);  // the whole subject, not a page
  EXPECT_TRUE(Plain(show.Out));
  EXPECT_EQ(show.Err, "");

  Output search = Brixl({"--search", "sinking", "fund"});
  EXPECT_EQ(search.Status, 0) << search.Err;
  ASSERT_GE(Lines(search.Out).size(), 2u);
  EXPECT_EQ(Lines(search.Out)[0], "Sinking fund");
  EXPECT_EQ(Lines(search.Out)[1], "    1  SINKING FUND");
  EXPECT_NE(search.Out.find("\nSinking fund (glossary)\n"), std::string::npos);

  Output term = Brixl({"--glossary", "SINKING", "FUND"});
  EXPECT_EQ(term.Status, 0) << term.Err;
  EXPECT_EQ(term.Out.rfind("Sinking fund - ", 0), 0u) << term.Out;

  Output glossary = Brixl({"--show", "glossary"});
  EXPECT_EQ(glossary.Status, 0);
  EXPECT_GT(Lines(glossary.Out).size(), 400u);
}

TEST_F(Commands, NothingMatchesExitsOneWithTheClosestNames) {
  struct Case {
    std::vector<std::string> Arguments;
    const char* Error;  // the start of standard error
    const char* Offered;
  } cases[] = {
      {{"--show", "trail balance"}, "brixl: no subject is named \"trail balance\"; the closest names:\n", "  Trial Balance\n"},
      {{"--show", "introduction"}, "brixl: \"introduction\" names more than one subject:\n", "  Inventory Introduction (Inv)\n"},
      {{"--glossary", "sinkng fund"}, "brixl: the glossary has no term \"sinkng fund\"; the closest terms:\n", "  Sinking fund\n"},
      {{"--search", "xyzzyplugh"}, "brixl: no subject or glossary term holds \"xyzzyplugh\"", ""},
  };
  for (const Case& c : cases) {
    Output o = Brixl(c.Arguments);
    EXPECT_EQ(o.Status, 1) << c.Arguments[1];
    EXPECT_EQ(o.Out, "") << c.Arguments[1];
    EXPECT_EQ(o.Err.rfind(c.Error, 0), 0u) << o.Err;
    EXPECT_NE(o.Err.find(c.Offered), std::string::npos) << o.Err;
  }
  Output none = Brixl({"--show"});
  EXPECT_EQ(none.Status, 2);
  EXPECT_EQ(none.Err, "brixl: --show needs a subject's name (see brixl --help)\n");
}

TEST_F(Commands, AMissingTopicFileIsAFailureThatSaysWhich) {
  fs::remove(root_ / "brixdesk" / "BRIXL01");
  Output o = Brixl({"--show", "sinking fund"});
  EXPECT_EQ(o.Status, 1);
  EXPECT_NE(o.Err.find("BRIXL01"), std::string::npos) << o.Err;
  // The search reads its own index, which holds the texts: the subject is still found.
  Output search = Brixl({"--search", "sinking", "fund"});
  EXPECT_EQ(search.Status, 0);
  EXPECT_EQ(search.Out.rfind("Sinking fund\n", 0), 0u) << search.Out;
}

TEST_F(Commands, IndexNamesOpenTheirSubjectsAndAMisspellingIsSearchedCorrected) {
  // Each of these is an index name of one subject and a menu name of another.
  for (const char* name : {"Sales Tax", "Trade Discount", "Transportation Costs", "Retained Earnings"}) {
    Output o = Brixl({"--show", name});
    EXPECT_EQ(o.Status, 0) << name << ": " << o.Err;
    std::string heading = name;
    for (char& ch : heading) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Lines(o.Out).empty() ? "" : Lines(o.Out)[0], heading) << name;
  }
  Output corrected = Brixl({"--search", "deprecation"});
  EXPECT_EQ(corrected.Status, 0);
  ASSERT_GE(Lines(corrected.Out).size(), 2u);
  EXPECT_EQ(Lines(corrected.Out)[0], "Showing depreciation, for deprecation");
  EXPECT_EQ(Lines(corrected.Out)[1], "Depreciation");
  // The closest names of a subject not found come from the search: a misspelled word corrected.
  Output closest = Brixl({"--show", "deprecaton methods"});
  EXPECT_EQ(closest.Status, 1);
  EXPECT_NE(closest.Err.find("\n  Depreciation\n"), std::string::npos) << closest.Err;
}

TEST_F(Commands, InvestPrintsTheReportOrNamesTheRefusedOption) {
  Output o = Brixl({"--invest", "--amount", "50000", "--life", "3", "--rate", "12", "--tax", "30",
                    "--residual", "5000", "--class", "7", "--flows", "20000,25000,30000"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_TRUE(Plain(o.Out));
  EXPECT_NE(o.Out.find("\nNet PV $:                       5268\n"), std::string::npos) << o.Out;
  EXPECT_NE(o.Out.find("\nProfitability index:            1.11\n"), std::string::npos) << o.Out;
  EXPECT_NE(o.Out.find("\n   3           35000 "), std::string::npos) << o.Out;  // residual added

  Output refused = Brixl({"--invest", "--amount", "50000", "--life", "30"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(refused.Out, "");
  EXPECT_EQ(refused.Err, "brixl: --life: 2 to 20\n");
}

TEST_F(Commands, HelpNamesEveryCommand) {
  Output help = Brixl({"--help"});
  EXPECT_EQ(help.Status, 0);
  for (const char* option : {"--list", "--show NAME", "--search WORDS", "--glossary TERM", "--invest",
                             "--amount", "--flows"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}
