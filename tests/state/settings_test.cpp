// The settings file: the two loaders, the writer, the derived values and the failure messages.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <random>

#include "state/program_image.h"
#include "screen/text_output.h"
#include "state/settings.h"
#include "support/session.h"

using testing_support::Session;

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

const std::string MessageA[] = {
    "",
    "   The brixopts.r file has been moved or damaged.",
    "   All files for Brixley need to be in the same",
    "   subdirectory (\\brixdesk).                             ",
    "",
    "   Program has been aborted.  You may need to reload      ",
    "   Brixley" + std::string(48, ' '),
};

const std::string MessageB[] = {
    "",
    "   The brixopts.r file has been moved or damaged.  All ",
    "   Brixley files need to be in the same",
    "   subdirectory (\\brixdesk).                             ",
    "",
    "   Program has been aborted.  You may need to reload      ",
    "   Brixley" + std::string(48, ' '),
};

// The message, then the line with the file's path and the reason (the start of it given).
void ExpectMessage(const Session& s, const std::string (&lines)[7],
                   const std::string& pathLine) {
  for (int i = 0; i < 7; ++i) {
    std::string row = s.Row("", i + 1);
    EXPECT_EQ(row.substr(0, lines[i].size()), lines[i]) << "row " << i + 1;
    EXPECT_EQ(row.find_first_not_of(' ', lines[i].size()), std::string::npos) << "row " << i + 1;
  }
  EXPECT_EQ(s.RowText("", 8), pathLine.substr(0, 80));  // as the screen cuts it
}

}  // namespace

TEST(StartupSettings, TakesOnlyTheDataDriveAndDerivesTheLetter) {
  Session s;
  s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, 3}));
  EXPECT_TRUE(state::LoadStartupSettings());
  EXPECT_EQ(state::Image().Settings.DataDrive, 3);
  EXPECT_EQ(state::Image().Settings.TextColor, 0);  // not taken
  EXPECT_EQ(state::DriveLetterText(), "E");
  EXPECT_EQ(state::DataDirectory(), "E:\\brixdesk\\");
  EXPECT_EQ(state::TopicFilePath("BRIXB01"), "E:\\BrixDesk\\BRIXB01");
}

TEST(StartupSettings, DriveOutOfRangeLeavesTheLetterEmpty) {
  for (int drive : {0, 25, 255}) {
    Session s;
    s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, drive}));
    ASSERT_TRUE(state::LoadStartupSettings());
    EXPECT_EQ(state::DriveLetterText(), "") << drive;
    EXPECT_EQ(state::DataDirectory(), ":\\brixdesk\\");
    // A path without a drive letter names no file: the data-directory settings are not found.
    EXPECT_FALSE(state::LoadSettings()) << drive;  // the program is to end
    ExpectMessage(s, MessageB, "   :\\brixdesk\\brixopts.r: No such file or directory");
  }
}

TEST(StartupSettings, AFileThatCannotBeReadOrIsShortGivesMessageAWithItsPathAndTheReason) {
  struct Case {
    const char* name;
    int bytes;        // -1: no file
    bool directory;   // a directory where the file should be (unreadable, also for root)
    const char* reason;
  } cases[] = {{"missing", -1, false, "No such file or directory"},
               {"a directory", -1, true, "Is a directory"},
               {"empty", 0, false, "0 bytes, fewer than 7"},
               {"five bytes", 5, false, "5 bytes, fewer than 7"},
               {"six bytes", 6, false, "6 bytes, fewer than 7"}};
  for (const Case& c : cases) {
    Session s;
    if (c.bytes >= 0) s.InstallSettings(std::string(c.bytes, '\x01'));
    if (c.directory) std::filesystem::create_directory(s.CurrentDir / "brixopts.r");
    ASSERT_FALSE(state::LoadStartupSettings()) << c.name;  // the program is to end
    std::string path = (s.CurrentDir / "brixopts.r").string();
    ExpectMessage(s, MessageA, "   " + path + ": " + c.reason);
    EXPECT_EQ(screen::Transcript().substr(screen::Transcript().rfind('\n', screen::Transcript().size() - 2) + 1),
              "   " + path + ": " + c.reason + "\n")
        << c.name;
  }
}

TEST(DataSettings, AMissingFileGivesMessageBWithItsPathAndTheReason) {
  Session s;
  s.InstallSettings();
  ASSERT_TRUE(state::LoadStartupSettings());
  std::filesystem::remove(s.DataDir / "brixopts.r");
  ASSERT_FALSE(state::LoadSettings());  // the program is to end
  ExpectMessage(s, MessageB, "   " + (s.DataDir / "brixopts.r").string() +
                                 ": No such file or directory");
}

// A file nobody may write (mode 0444: root too, which the mode alone would not stop) is read
// as any other, by both loaders.
TEST(Settings, AReadOnlyFileIsLoadedAsUsual) {
  Session s;
  s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, 1}));
  for (const std::filesystem::path& file : {s.CurrentDir / "brixopts.r", s.DataDir / "brixopts.r"})
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  EXPECT_TRUE(state::LoadStartupSettings());
  EXPECT_EQ(state::DriveLetterText(), "C");
  EXPECT_TRUE(state::LoadSettings());
  EXPECT_EQ(state::Image().Settings.TextColor, 14);
  EXPECT_EQ(state::HotKeyNameText(), "Alt + Home");
}

TEST(DataSettings, LoadsEveryFieldAndDerivesTheHotKey) {
  Session s;
  s.InstallSettings(Bytes({9, 19, 7, 15, 99, 7, 1}));
  ASSERT_TRUE(state::LoadStartupSettings());
  state::Image().Settings.ViewerMode = 'G';
  ASSERT_TRUE(state::LoadSettings());
  const state::Settings& st = state::Image().Settings;
  EXPECT_EQ(st.Valid, 9);
  EXPECT_EQ(st.ExplodeRate, 19);
  EXPECT_EQ(st.BackColor, 7);
  EXPECT_EQ(st.TextColor, 15);
  EXPECT_EQ(st.ScrollRate, 99);
  EXPECT_EQ(st.ViewerMode, 'M');
  EXPECT_TRUE(state::Image().TitlePending);
  EXPECT_EQ(state::Image().Derived.HotKeyWord, 0x040F);
  EXPECT_EQ(state::HotKeyNameText(), "Ctrl + Tab");
}

TEST(DataSettings, HotKeyTableAndOutOfRangeChoices) {
  const char* names[12] = {"Alt + Tab",       "Alt + Home",        "Alt + PgUp",
                           "Alt + PgDn",      "Alt + Num Lock",    "Alt + Scroll Lock",
                           "Ctrl + Tab",      "Ctrl + Home",       "Ctrl + PgUp",
                           "Ctrl + PgDn",     "Ctrl + Num Lock",   "Ctrl + Scroll Lock"};
  const uint16_t words[12] = {0x080F, 0x0847, 0x0849, 0x0851, 0x0845, 0x0846,
                              0x040F, 0x0447, 0x0449, 0x0451, 0x0445, 0x0446};
  for (int choice = 0; choice <= 13; ++choice) {
    Session s;
    s.InstallSettings(Bytes({1, 4, 1, 14, 10, choice, 1}));
    ASSERT_TRUE(state::LoadStartupSettings());
    ASSERT_TRUE(state::LoadSettings());
    bool valid = choice >= 1 && choice <= 12;
    EXPECT_EQ(state::Image().Derived.HotKeyWord, valid ? words[choice - 1] : 0) << choice;
    EXPECT_EQ(state::HotKeyNameText(), valid ? names[choice - 1] : "") << choice;
  }
}

TEST(DataSettings, ShortFileLeavesLaterFieldsAsTheyWere) {
  Session s;
  s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, 1}));
  ASSERT_TRUE(state::LoadStartupSettings());
  ASSERT_TRUE(state::LoadSettings());
  s.WriteDataFile("brixopts.r", Bytes({1, 7, 3}));
  ASSERT_TRUE(state::LoadSettings());
  EXPECT_EQ(state::Image().Settings.ExplodeRate, 7);
  EXPECT_EQ(state::Image().Settings.BackColor, 3);
  EXPECT_EQ(state::Image().Settings.TextColor, 14);
  EXPECT_EQ(state::Image().Settings.HotKeyChoice, 2);
}

TEST(DataSettings, NamesResolveWithoutRegardToCase) {
  Session s;
  s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, 1}));
  std::filesystem::rename(s.DataDir / "brixopts.r", s.DataDir / "BRIXOPTS.R");
  std::filesystem::rename(s.DataDir, s.Root / "BrixDesk");
  ASSERT_TRUE(state::LoadStartupSettings());
  EXPECT_TRUE(state::LoadSettings());
  EXPECT_EQ(state::Image().Settings.TextColor, 14);
}

TEST(SaveSettings, WritesSevenBytesWithValidOne) {
  Session s;
  s.InstallSettings(Bytes({0, 4, 1, 14, 10, 2, 1}));
  ASSERT_TRUE(state::LoadStartupSettings());
  ASSERT_TRUE(state::LoadSettings());
  state::Settings& st = state::Image().Settings;
  st.ExplodeRate = 19;
  st.BackColor = 4;
  st.TextColor = 15;
  st.ScrollRate = 50;
  st.HotKeyChoice = 9;
  state::SaveSettings();
  EXPECT_EQ(s.ReadDataFile("brixopts.r"), Bytes({1, 19, 4, 15, 50, 9, 1}));
  EXPECT_FALSE(std::filesystem::exists(s.DataDir / "brixopts.r.new"));
}

TEST(SaveSettings, AFileMadeReadOnlyWhileTheProgramRunsStaysUntouchedAndTheValuesStayInMemory) {
  Session s;
  s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, 1}));
  ASSERT_TRUE(state::LoadStartupSettings());
  ASSERT_TRUE(state::LoadSettings());
  std::filesystem::permissions(s.DataDir / "brixopts.r", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read);
  state::Image().Settings.TextColor = 2;
  os::FileFailure failure;
  EXPECT_FALSE(state::SaveSettings(&failure));
  EXPECT_EQ(failure.Path, (s.DataDir / "brixopts.r").string());
  EXPECT_EQ(failure.Reason, "Permission denied");
  EXPECT_EQ(s.ReadDataFile("brixopts.r"), Bytes({1, 4, 1, 14, 10, 2, 1}));
  EXPECT_EQ(std::filesystem::status(s.DataDir / "brixopts.r").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(state::Image().Settings.TextColor, 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.DataDir),
                          std::filesystem::directory_iterator()),
            1);  // nothing left beside it
}

// The write itself refused by the system, for root too: a file-size limit of nothing (with
// SIGXFSZ ignored, so that the write fails with EFBIG instead of ending the process).
TEST(SaveSettings, AWriteTheSystemRefusesSaysWhyAndLeavesTheFileAsItWas) {
  Session s;
  s.InstallSettings(Bytes({1, 4, 1, 14, 10, 2, 1}));
  ASSERT_TRUE(state::LoadStartupSettings());
  ASSERT_TRUE(state::LoadSettings());
  state::Image().Settings.TextColor = 2;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit none = saved;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  os::FileFailure failure;
  bool written = state::SaveSettings(&failure);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(failure.Path, (s.DataDir / "brixopts.r").string());
  EXPECT_EQ(failure.Reason, "File too large");
  EXPECT_EQ(s.ReadDataFile("brixopts.r"), Bytes({1, 4, 1, 14, 10, 2, 1}));
  EXPECT_EQ(state::Image().Settings.TextColor, 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.DataDir),
                          std::filesystem::directory_iterator()),
            1);  // nothing left beside it
}

TEST(Settings, AnyFileOfUpTo64BytesNeverCrashes) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    Session s;
    std::string bytes(random() % 65, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    s.InstallSettings(bytes);
    bool first = state::LoadStartupSettings();
    EXPECT_EQ(first, bytes.size() >= 7);
    if (!first) continue;
    bool second = state::LoadSettings();
    uint8_t drive = static_cast<uint8_t>(bytes[6]);
    EXPECT_EQ(second, drive >= 1 && drive <= 24);
  }
}
