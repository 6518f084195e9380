// The reference from the command line against the built program: plain text on standard output
// with no terminal (standard input from /dev/null, output into a pipe), refusals on standard
// error with the closest names, and the exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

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

  // Runs brixl with standard output as the shell redirection says, after the shell's prelude;
  // standard output is not read.
  Output BrixlWritingTo(const std::vector<std::string>& arguments, const std::string& redirection,
                        const std::string& prelude = "") {
    std::string command = prelude + "cd '" + root_.string() + "/brixdesk' && ./brixl";
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " < /dev/null " + redirection + " 2> '" + (root_ / "stderr").string() + "'";
    Output output;
    int status = std::system(command.c_str());
    output.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    output.Err = testing_support::ReadFile(root_ / "stderr");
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
  EXPECT_EQ(subjects.size(), 218u);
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

TEST_F(Commands, AMissingTopicFileIsAFailureOfEveryCommandThatNeedsItAndSaysWhich) {
  struct Case {
    const char* File;
    std::vector<std::string> Arguments;
  } cases[] = {
      {"BRIXL01", {"--show", "sinking fund"}},
      {"BRIXL01", {"--search", "sinking", "fund"}},   // a subject's file
      {"BRIXG01", {"--search", "sinking", "fund"}},   // the glossary
      {"BRIXG01", {"--glossary", "sinking fund"}},
      {"BRIXG01", {"--show", "glossary"}},
  };
  for (const Case& c : cases) {
    fs::path file = root_ / "brixdesk" / c.File;
    fs::rename(file, root_ / "aside");
    Output o = Brixl(c.Arguments);
    fs::rename(root_ / "aside", file);
    EXPECT_EQ(o.Status, 1) << c.File << " " << c.Arguments[0];
    EXPECT_EQ(o.Out, "") << c.File << " " << c.Arguments[0];
    EXPECT_EQ(o.Err, "brixl: the topic file " + std::string(c.File) +
                         " is missing or damaged; the program's files may need reinstalling\n")
        << c.Arguments[0];
  }
  // The list needs no topic file.
  fs::remove(root_ / "brixdesk" / "BRIXG01");
  EXPECT_EQ(Brixl({"--list"}).Status, 0);
}

// Every command that writes on standard output, each with arguments it accepts.
const std::vector<std::string> PrintingCommands[] = {
    {"--help"},
    {"-h"},
    {"--version"},
    {"--list"},
    {"--show", "trial balance"},
    {"--search", "sinking", "fund"},
    {"--glossary", "sinking fund"},
    {"--invest", "--amount", "50000", "--life", "3", "--rate", "12", "--tax", "30", "--residual",
     "5000", "--class", "7", "--flows", "20000,25000,30000"},
};

TEST_F(Commands, AFullDeviceIsAWriteErrorOfEveryCommand) {
  for (const std::vector<std::string>& arguments : PrintingCommands) {
    Output o = BrixlWritingTo(arguments, "> /dev/full");
    EXPECT_EQ(o.Status, 1) << arguments[0];
    EXPECT_EQ(o.Err, "brixl: write error: No space left on device\n") << arguments[0];
  }
}

// Standard output a pipe whose reader is gone before the program starts.
TEST_F(Commands, AClosedPipeEndsTheCommandBySigpipeOrIgnoredAsAWriteError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const std::string toPipe = ">&" + std::to_string(fds[1]);
  // The test's own process may ignore SIGPIPE; the commands it starts must not inherit that.
  struct sigaction defaultAction {}, saved {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &defaultAction, &saved);
  for (const std::vector<std::string>& arguments : PrintingCommands) {
    // Default SIGPIPE: the command ends by the signal, as GNU tools do.
    Output killed = BrixlWritingTo(arguments, toPipe);
    EXPECT_EQ(killed.Status, 128 + SIGPIPE) << arguments[0] << killed.Err;
    // SIGPIPE ignored: the write fails with EPIPE, which is told.
    Output told = BrixlWritingTo(arguments, toPipe, "trap '' PIPE; ");
    EXPECT_EQ(told.Status, 1) << arguments[0];
    EXPECT_EQ(told.Err, "brixl: write error: Broken pipe\n") << arguments[0];
  }
  sigaction(SIGPIPE, &saved, nullptr);
  close(fds[1]);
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
  // Every line fits an 80-column terminal without wrapping.
  for (const std::string& line : Lines(help.Out)) EXPECT_LT(line.size(), 80u) << line;
}
