// The environment record and the two layouts of the program's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/files.h"
#include "os/dos_files.h"
#include "os/environment.h"
#include "os/program_layout.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string>* fakeEnvironment = nullptr;

std::optional<std::string> FakeLookup(const char* name) {
  auto found = fakeEnvironment->find(name);
  if (found == fakeEnvironment->end()) return std::nullopt;
  return found->second;
}

os::Environment With(std::map<std::string, std::string> values) {
  fakeEnvironment = &values;
  os::Environment e = os::ReadEnvironment(FakeLookup);
  fakeEnvironment = nullptr;
  return e;
}

TEST(Environment, EachVariableIsReadIntoItsField) {
  os::Environment e =
      With({{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_RUNTIME_DIR", "/run/user/7"},
            {"NO_COLOR", "1"}, {"LANG", "de_DE.UTF-8"}, {"TERM", "xterm"},
            {"COLORTERM", "truecolor"}, {"STY", "1.pts"}, {"TMUX", "/tmp/t,1,0"},
            {"BRIXLEY_EXPORT_DIR", "/x"}});
  EXPECT_EQ(e.Home, "/home/a");
  EXPECT_EQ(e.XdgConfigHome, "/c");
  EXPECT_EQ(e.XdgRuntimeDir, "/run/user/7");
  EXPECT_TRUE(e.NoColor);
  EXPECT_EQ(e.CharacterLocale, "de_DE.UTF-8");
  EXPECT_EQ(e.Term, "xterm");
  EXPECT_EQ(e.ColorTerm, "truecolor");
  EXPECT_TRUE(e.InGnuScreen);
  EXPECT_TRUE(e.InTmux);
  EXPECT_EQ(e.ExportDir, "/x");
  os::Environment none = With({});
  EXPECT_FALSE(none.Home || none.Term || none.XdgRuntimeDir || none.ExportDir);
  EXPECT_FALSE(none.NoColor || none.InGnuScreen || none.InTmux);
  EXPECT_FALSE(With({{"NO_COLOR", ""}}).NoColor);  // set but empty does not count
}

TEST(Environment, TheCharacterLocaleFollowsLcAllThenLcCtypeThenLang) {
  struct Case {
    std::map<std::string, std::string> values;
    const char* locale;
    bool utf8;
  } cases[] = {
      {{}, "", false},
      {{{"LANG", "C"}}, "C", false},
      {{{"LANG", "en_US.UTF-8"}}, "en_US.UTF-8", true},
      {{{"LANG", "en_US.utf8"}}, "en_US.utf8", true},
      {{{"LANG", "de_DE.ISO-8859-1"}}, "de_DE.ISO-8859-1", false},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr_RS.UTF-8@latin", true},
      {{{"LANG", "en_US.UTF-8"}, {"LC_CTYPE", "POSIX"}}, "POSIX", false},
      {{{"LANG", "C"}, {"LC_CTYPE", "C"}, {"LC_ALL", "C.UTF-8"}}, "C.UTF-8", true},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", ""}}, "C.UTF-8", true},
      {{{"LANG", "UTF-8"}}, "UTF-8", false},  // a name without a code set is not one
  };
  for (const Case& c : cases) {
    os::Environment e = With(c.values);
    EXPECT_EQ(e.CharacterLocale, c.locale);
    EXPECT_EQ(os::LocaleIsUtf8(e.CharacterLocale), c.utf8) << c.locale;
  }
}

TEST(Environment, TheUsersSettingsDirectoryComesFromXdgConfigHomeElseHome) {
  EXPECT_EQ(os::UserConfigDirectory(With({{"HOME", "/h"}})), "/h/.config/brixley");
  EXPECT_EQ(os::UserConfigDirectory(With({{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}})),
            "/c/brixley");
  // A relative XDG_CONFIG_HOME is not one (the XDG rule): HOME counts.
  EXPECT_EQ(os::UserConfigDirectory(With({{"HOME", "/h"}, {"XDG_CONFIG_HOME", "c"}})),
            "/h/.config/brixley");
  EXPECT_EQ(os::UserConfigDirectory(With({})), std::nullopt);
  EXPECT_EQ(os::UserConfigDirectory(With({{"HOME", ""}})), std::nullopt);
}

class Layouts : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brixley-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Layouts, AnExecutableInItsOwnDirectoryIsPortable) {
  fs::create_directories(dir_ / "brixdesk");
  os::ProgramLayout layout =
      os::FindProgramLayout(dir_ / "brixdesk" / "brixl", With({{"HOME", "/h"}}));
  EXPECT_EQ(layout.Kind, os::LayoutKind::Portable);
  EXPECT_EQ(layout.Root, dir_);
  EXPECT_EQ(layout.Own, dir_ / "brixdesk");
  // A bin/ without the shared data directory beside it is not an install either.
  fs::create_directories(dir_ / "bin");
  EXPECT_EQ(os::FindProgramLayout(dir_ / "bin" / "brixl", With({})).Kind,
            os::LayoutKind::Portable);
}

// Portable, the program's files are read and written beside the program, and the swap files go
// to the resident copy's own directory, so that copies from one folder keep apart.
TEST_F(Layouts, PortableTheDosPathsReachTheProgramsDirectoryAndTheCopysOwn) {
  fs::create_directories(dir_ / "brixdesk");
  testing_support::WriteFile(dir_ / "brixdesk" / "BRIXB01", "topics");
  os::ProgramLayout layout =
      os::FindProgramLayout(dir_ / "brixdesk" / "brixl", With({{"HOME", "/h"}}));
  ASSERT_EQ(layout.Kind, os::LayoutKind::Portable);
  fs::path copy = dir_ / "run" / "brixley" / "4242";
  os::UseProgramLayout(layout, copy);
  std::string error;
  ASSERT_TRUE(os::PrepareProgramDirectory(error)) << error;
  EXPECT_FALSE(fs::exists(dir_ / "brixdesk" / "brixopts.r"));  // nothing is copied in
  struct Case {
    const char* dosPath;
    fs::path host;
  } cases[] = {
      {"C:\\brixdesk\\brixopts.r", dir_ / "brixdesk" / "brixopts.r"},
      {"D:\\BRIXDESK\\brixb01", dir_ / "brixdesk" / "BRIXB01"},
      {"brixopts.r", dir_ / "brixdesk" / "brixopts.r"},
      {"C:\\DEZUDAV1.$$$", copy / "DEZUDAV1.$$$"},
      {"Z:\\DEZUDAV2.$$$", copy / "DEZUDAV2.$$$"},
  };
  for (const Case& c : cases) EXPECT_EQ(os::ResolveDosPath(c.dosPath), c.host) << c.dosPath;
  EXPECT_EQ(os::ResolveDosPathForWriting("C:\\brixdesk\\brixopts.r", true),
            dir_ / "brixdesk" / "brixopts.r");
  // Without a directory for the copy the swap files resolve nowhere; the program's still do.
  os::UseProgramLayout(layout, {});
  EXPECT_FALSE(os::ResolveDosPath("C:\\DEZUDAV1.$$$"));
  EXPECT_EQ(os::ResolveDosPath("C:\\brixdesk\\BRIXB01"), dir_ / "brixdesk" / "BRIXB01");
}

TEST_F(Layouts, InstalledTheDosPathsReachTheUsersSharedAndRuntimeDirectories) {
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "share" / "brixley");
  fs::create_directories(dir_ / "run");
  testing_support::WriteFile(dir_ / "share" / "brixley" / "brixopts.r", "shipped");
  testing_support::WriteFile(dir_ / "share" / "brixley" / "BRIXB01", "topics");
  fs::create_directories(dir_ / "home");
  os::ProgramLayout layout =
      os::FindProgramLayout(dir_ / "bin" / "brixl", With({{"HOME", (dir_ / "home").string()}}));
  ASSERT_EQ(layout.Kind, os::LayoutKind::Installed);
  EXPECT_EQ(layout.Own, dir_ / "home" / ".config" / "brixley");
  os::UseProgramLayout(layout, dir_ / "run");
  std::string error;
  ASSERT_TRUE(os::PrepareProgramDirectory(error)) << error;
  fs::path own = dir_ / "home" / ".config" / "brixley";
  struct Case {
    const char* dosPath;
    fs::path host;
  } cases[] = {
      {"C:\\brixdesk\\brixopts.r", own / "brixopts.r"},
      {"E:\\BRIXDESK\\brixopts.r", own / "brixopts.r"},
      {"brixopts.r", own / "brixopts.r"},  // the start-up read of the current directory
      {"C:\\BrixDesk\\BRIXB01", dir_ / "share" / "brixley" / "BRIXB01"},
      {"C:\\BrixDesk\\brixb01", dir_ / "share" / "brixley" / "BRIXB01"},
      {"C:\\DEZUDAV1.$$$", dir_ / "run" / "DEZUDAV1.$$$"},
  };
  for (const Case& c : cases) EXPECT_EQ(os::ResolveDosPath(c.dosPath), c.host) << c.dosPath;
  EXPECT_EQ(testing_support::ReadFile(own / "brixopts.r"), "shipped");
  // Writing a file of the program's directory always writes the user's own copy.
  EXPECT_EQ(os::ResolveDosPathForWriting("C:\\brixdesk\\BRIXB01", true), own / "BRIXB01");
  EXPECT_FALSE(os::ResolveDosPath(":\\brixdesk\\brixopts.r"));
}

TEST_F(Layouts, InstalledWithoutHomeThePreparationSaysSo) {
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "share" / "brixley");
  os::ProgramLayout layout = os::FindProgramLayout(dir_ / "bin" / "brixl", With({}));
  ASSERT_EQ(layout.Kind, os::LayoutKind::Installed);
  os::UseProgramLayout(layout, dir_);
  std::string error;
  EXPECT_FALSE(os::PrepareProgramDirectory(error));
  EXPECT_NE(error.find("HOME is not set"), std::string::npos) << error;
  EXPECT_FALSE(os::ResolveDosPath("C:\\brixdesk\\brixopts.r"));
}

}  // namespace

namespace {

TEST_F(Layouts, TheCommandToTypeIsTheNameWhereThePathFindsThisVeryFileElseItsFullPath) {
  // A directory without brixl stands for the system's own (whose contents vary by machine).
  for (const char* dir : {"bin", "other", "links", "system"}) fs::create_directories(dir_ / dir);
  fs::path exe = dir_ / "bin" / "brixl";
  testing_support::WriteFile(exe, "");
  testing_support::WriteFile(dir_ / "other" / "brixl", "");
  fs::create_symlink(exe, dir_ / "links" / "brixl");
  std::string bin = (dir_ / "bin").string(), other = (dir_ / "other").string(),
              links = (dir_ / "links").string(), system = (dir_ / "system").string();
  struct Case {
    std::string path;
    std::string command;
  } cases[] = {
      {system + ":" + bin, "brixl"},
      {links + ":" + system, "brixl"},           // a link to it is the same file
      {other + ":" + bin, exe.string()},         // another brixl comes first
      {system, exe.string()},                    // not on the path
      {"", exe.string()},
      {"bin:" + other, exe.string()},            // a relative entry holds only in one directory
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::CommandForExecutable(exe, c.path), c.command) << c.path;
}

}  // namespace
