// The command line: its roads (the DOS switches and their Unix spellings, help, version), the
// unknown-option message, and the exit status of every end it decides.
#include <gtest/gtest.h>

#include "app/residency.h"
#include "app/startup.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "state/program_image.h"
#include "support/session.h"

using testing_support::Session;

namespace {

// The start-up with the links given, ending through the test's end.
testing_support::RunResult Start(Session& s, std::vector<std::string> arguments,
                                 app::StartLinks links = {}) {
  links.End = testing_support::ThrowProgramEnded;
  return s.Run([&] { app::StartUp(arguments, links); });
}

}  // namespace

TEST(StartUp, UnknownOptionsAreWrittenBackAsTyped) {
  const std::string suffix =
      " is an unknown option.  Use /S for Standard operation and /U to Uunload.";
  for (std::string option : std::vector<std::string>{"/X", "-S", "--s", "-standalone", "S", "/SS", "", "/\x82\xA4", std::string(300, 'q'), "--HELP", "-v"}) {
    Session s;
    s.InstallSettings();
    auto result = Start(s, {option, "/S"});
    ASSERT_TRUE(result.Ended);
    EXPECT_EQ(result.ExitCode, 2) << option;
    std::string written = option + suffix;
    std::string screen;
    for (int row = 1; row <= 25 && screen.size() < written.size(); ++row) screen += s.Row("", row);
    EXPECT_EQ(screen.substr(0, written.size()), written);
    EXPECT_FALSE(state::Image().StandardOperation);
    // The message is one line, however the screen wrapped it, and a line pointing to the help.
    EXPECT_EQ(screen::Transcript(), written + "\nTry 'brixl --help'.\n");
  }
}

TEST(StartUp, StandardOperationInEverySpellingRunsAndIgnoresFurtherArguments) {
  for (const char* option : {"/S", "/s", "-s", "--standalone"}) {
    Session s;
    s.InstallSettings();
    s.Esc().Esc().Esc();
    auto result = Start(s, {option, "/U"});
    EXPECT_TRUE(result.Ended || result.ScriptEnded) << option;
    if (result.Ended) {
      EXPECT_EQ(result.ExitCode, 0) << option;
    }
    EXPECT_TRUE(state::Image().StandardOperation);
    EXPECT_EQ(state::Image().Settings.TextColor, 14);  // the main loop loaded the settings
  }
}

TEST(StartUp, StandardOperationAndInstallNeedTheSettingsFileButUnloadDoesNot) {
  for (std::vector<std::string> args : {std::vector<std::string>{"/S"}, {}}) {
    Session s;
    auto result = Start(s, args);
    ASSERT_TRUE(result.Ended);
    EXPECT_EQ(result.ExitCode, 1);  // an abort
    EXPECT_EQ(s.RowText("", 2), "   The brixopts.r file has been moved or damaged.");
  }
  for (const char* option : {"/U", "/u", "-u", "--unload"}) {
    Session s;
    auto result = Start(s, {option});
    ASSERT_TRUE(result.Ended);
    // Nothing is resident (no residency engine here): the unload did not happen.
    EXPECT_EQ(result.ExitCode, 1) << option;
    EXPECT_EQ(s.RowText("", 1), "Brixl is not loaded, so it cannot be unloaded!") << option;
  }
}

// Where copies run in other terminals, the unload that finds none here names them.
TEST(StartUp, AnUnloadWithNoCopyHereNamesTheTerminalsOfTheCopiesElsewhere) {
  struct Case {
    app::CopyTerminals List;
    std::string SecondRow;
  } cases[] = {
      {[] { return std::vector<std::string>{}; }, ""},
      {[] { return std::vector<std::string>{"/dev/pts/7"}; },
       "A resident copy runs in /dev/pts/7: enter brixl /U there."},
      {[] { return std::vector<std::string>{"/dev/pts/7", "/dev/pts/9"}; },
       "Resident copies run in /dev/pts/7, /dev/pts/9: enter brixl /U in one of them."},
  };
  for (const Case& c : cases) {
    app::StartLinks links;
    links.Copies = c.List;
    Session s;
    auto result = Start(s, {"/U"}, links);
    ASSERT_TRUE(result.Ended);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(s.RowText("", 1), "Brixl is not loaded, so it cannot be unloaded!");
    std::string second = s.RowText("", 2);
    if (c.SecondRow.empty()) {
      EXPECT_EQ(second.find_first_not_of(' '), std::string::npos) << second;
    } else {
      EXPECT_EQ(second.substr(0, c.SecondRow.size()), c.SecondRow);
    }
  }
}

TEST(StartUp, HelpAndVersionPrintAndEndWithZeroWithoutTheSettingsFile) {
  struct Case {
    const char* option;
    const char* firstLine;
  } cases[] = {{"-h", "Usage: brixl [OPTION]"},
               {"--help", "Usage: brixl [OPTION]"},
               {"--version", "brixl (Brixley) "}};
  for (const Case& c : cases) {
    Session s;
    auto result = Start(s, {c.option});
    ASSERT_TRUE(result.Ended) << c.option;
    EXPECT_EQ(result.ExitCode, 0) << c.option;
    EXPECT_EQ(screen::Transcript().rfind(c.firstLine, 0), 0u) << screen::Transcript();
  }
  Session s;
  Start(s, {"--help"});
  const std::string& usage = screen::Transcript();
  // Every spelling of every option is in the usage text.
  for (const char* name : {"/S", "-s", "--standalone", "/U", "-u", "--unload", "-h", "--help",
                           "--version"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(StartUp, AScreenRoadOnATerminalThatCannotShowItIsRefusedBeforeTheSettingsAreRead) {
  app::StartLinks refusing;
  refusing.ScreenCheck = [](std::string& refusal) {
    refusal = "cannot draw here";
    return false;
  };
  for (std::vector<std::string> args : {std::vector<std::string>{"/S"}, {"--standalone"}, {}}) {
    Session s;
    auto result = Start(s, args, refusing);
    ASSERT_TRUE(result.Ended);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(s.RowText("", 1), "cannot draw here");
  }
  // Roads that do not draw are not refused.
  Session s;
  auto result = Start(s, {"--version"}, refusing);
  EXPECT_EQ(result.ExitCode, 0);
}
