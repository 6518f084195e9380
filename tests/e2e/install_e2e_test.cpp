// The installed program: `cmake --install` into a prefix of its own and the Debian package
// unpacked, each laid out as the file-system hierarchy has it; the man page read with man; and
// the whole of a user's day (Standard operation, a preference saved, the resident install, a
// pop-up, the unload from another terminal) as a user who does not own the install, from a
// directory of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

constexpr uid_t Nobody = 65534;
const std::string ShippedSettings("\x01\x04\x01\x0e\x0a\x02\x01", 7);

// Runs a shell command; its exit status, or -1.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool Have(const std::string& program) {
  return Shell("command -v " + program + " > /dev/null 2>&1") == 0;
}

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brixl-inst-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    // Everyone may read the install, as under /usr.
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // The program installed with cmake --install under base/prefix.
  void InstallWithCmake() {
    ASSERT_EQ(Shell(Quoted(CMAKE_COMMAND) + " --install " + Quoted(BUILD_DIR) + " --prefix " +
                    Quoted(Prefix()) + " > " + Quoted(base_ / "install.log") + " 2>&1"),
              0)
        << ReadFile(base_ / "install.log");
  }

  fs::path Prefix() const { return base_ / "prefix"; }

  static void ExpectFhsLayout(const fs::path& prefix) {
    EXPECT_TRUE(fs::exists(prefix / "bin" / "brixl"));
    EXPECT_EQ(ReadFile(prefix / "share" / "brixley" / "brixopts.r"), ShippedSettings);
    for (const char* topic : {"BRIXA01", "BRIXB01", "BRIXG01", "BRIXY01"})
      EXPECT_TRUE(fs::exists(prefix / "share" / "brixley" / topic)) << topic;
    EXPECT_FALSE(fs::exists(prefix / "share" / "brixley" / "brixl"));
    EXPECT_TRUE(fs::exists(prefix / "share" / "man" / "man1" / "brixl.1.gz"));
    EXPECT_FALSE(fs::exists(prefix / "brixdesk"));
    // The search index with the data, its helper where the program looks for it.
    EXPECT_TRUE(fs::exists(prefix / "share" / "brixley" / "BRIXSRCH"));
    EXPECT_TRUE(fs::exists(prefix / "lib" / "brixley" / "brixsrch"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "brixley" / "brixsrch"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "brixley" / "BRIXSRCH.build"));
  }

  // The installed program searches, from any directory, with a home of its own.
  void ExpectSearchWorks(const fs::path& prefix) {
    fs::path home = OwnDirectory("search-home", geteuid()), out = base_ / "search.out";
    ASSERT_EQ(Shell("cd / && HOME=" + Quoted(home) + " XDG_CONFIG_HOME= " + Quoted(prefix / "bin" / "brixl") +
                    " --search sinking funds > " + Quoted(out) + " 2>&1"),
              0)
        << ReadFile(out);
    EXPECT_EQ(ReadFile(out).rfind("Sinking fund\n", 0), 0u) << ReadFile(out);
  }

  // A directory of base owned by the user, mode 0700 (or 0755 when others must enter it).
  fs::path OwnDirectory(const std::string& name, uid_t uid) {
    fs::path dir = base_ / name;
    fs::create_directories(dir);
    chmod(dir.c_str(), 0700);
    if (uid != geteuid()) {
      EXPECT_EQ(chown(dir.c_str(), uid, uid), 0);
    }
    return dir;
  }

  fs::path base_;
};

TEST_F(Installed, CmakeInstallWritesTheFileSystemHierarchyAndManReadsThePage) {
  InstallWithCmake();
  ExpectFhsLayout(Prefix());
  ExpectSearchWorks(Prefix());
  if (!Have("man")) GTEST_SKIP() << "man is not installed (scripts/setup.sh installs man-db)";
  fs::path out = base_ / "man.txt", err = base_ / "man.err";
  ASSERT_EQ(Shell("MANPATH=" + Quoted(Prefix() / "share" / "man") + " MANWIDTH=80 MANPAGER=cat "
                  "man --warnings brixl > " + Quoted(out) + " 2> " + Quoted(err)),
            0)
      << ReadFile(err);
  std::string page = ReadFile(out);
  EXPECT_EQ(ReadFile(err), "");  // no formatting warnings
  for (const char* part :
       {"NAME", "SYNOPSIS", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS", "--standalone",
        "--unload", "--help", "--version", "/S", "/U", "extended-keys always",
        "display-popup -E -w 82 -h 27", "~/.config/brixley/brixopts.r", "$XDG_RUNTIME_DIR/brixley/",
        "<prefix>/share/brixley/", "Brixl is not loaded, so it cannot be unloaded!",
        "Error going resident"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  // Each variable the program reads has its entry in the ENVIRONMENT section.
  size_t environment = page.find("\nENVIRONMENT\n");
  std::string section = page.substr(environment, page.find("\nEXIT STATUS\n") - environment);
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "NO_COLOR", "LC_ALL",
                               "LC_CTYPE", "LANG", "TERM", "COLORTERM", "STY", "TMUX", "SHELL",
                               "PATH", "BRIXLEY_EXPORT_DIR"})
    EXPECT_TRUE(section.find("\n       " + std::string(variable)) != std::string::npos ||
                section.find(", " + std::string(variable)) != std::string::npos)
        << variable;
}

TEST_F(Installed, TheDebianPackageUnpacksToTheHierarchyAndRunsFromIt) {
  if (!Have("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
  fs::path packages = base_ / "packages";
  ASSERT_EQ(Shell("cd " + Quoted(BUILD_DIR) + " && " + Quoted(CPACK_COMMAND) + " -G DEB -B " +
                  Quoted(packages) + " > " + Quoted(base_ / "cpack.log") + " 2>&1"),
            0)
      << ReadFile(base_ / "cpack.log");
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(packages))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << ReadFile(base_ / "cpack.log");
  EXPECT_EQ(deb.filename().string().rfind("brixley_3.0", 0), 0u) << deb;
  fs::path root = base_ / "root";
  ASSERT_EQ(Shell("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root)), 0);
  ExpectFhsLayout(root / "usr");
  ExpectSearchWorks(root / "usr");
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Package > " + Quoted(base_ / "field")), 0);
  EXPECT_EQ(ReadFile(base_ / "field"), "brixley\n");
  // The search helper's library is a dependency of the package.
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Depends > " + Quoted(base_ / "depends")), 0);
  EXPECT_NE(ReadFile(base_ / "depends").find("libxapian"), std::string::npos) << ReadFile(base_ / "depends");

  // Run from elsewhere, with a home of its own: the settings are the user's, made on first use.
  ASSERT_EQ(Shell("cd / && " + Quoted(root / "usr" / "bin" / "brixl") + " --version > " +
                  Quoted(base_ / "version")),
            0);
  EXPECT_EQ(ReadFile(base_ / "version"), "brixl (Brixley) 3.0\n");
  if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  fs::path home = OwnDirectory("home", geteuid());
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Quoted(root / "usr" / "bin" / "brixl") + " /S", base_,
                         {"HOME=" + home.string(), "XDG_CONFIG_HOME="}));
  ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(home / ".config" / "brixley" / "brixopts.r"), ShippedSettings);
}

// The install belongs to root; the user is nobody, with a home and a runtime directory of their
// own and the install's bin/ on their PATH, working from a directory of their own.
TEST_F(Installed, AUserWhoDoesNotOwnTheInstallRunsSavesInstallsAndUnloadsFromAnyDirectory) {
  if (geteuid() != 0)
    GTEST_SKIP() << "running as another user (setpriv) needs root; these tests do not run as root";
  if (!testing_support::TmuxAvailable() || !Have("setpriv"))
    GTEST_SKIP() << "tmux or setpriv is not installed";
  InstallWithCmake();
  fs::path home = OwnDirectory("home", Nobody);
  fs::path run = OwnDirectory("run", Nobody);
  fs::path work = OwnDirectory("work", Nobody);
  WriteFile(home / ".profile", "PS1='ready> '\n");
  ASSERT_EQ(chown((home / ".profile").c_str(), Nobody, Nobody), 0);
  std::string sanitizerLogs;  // the reports of what nobody runs, into nobody's directory
  for (const std::string& setting : testing_support::SanitizerLogSettings(work))
    sanitizerLogs += Quoted(setting) + " ";
  const std::string asNobody =
      "setpriv --reuid 65534 --regid 65534 --clear-groups env -u XDG_CONFIG_HOME HOME=" +
      Quoted(home) + " XDG_RUNTIME_DIR=" + Quoted(run) + " SHELL=/bin/sh ENV=" +
      Quoted(home / ".profile") + " PATH=" + Quoted(Prefix() / "bin") + ":/usr/bin:/bin " +
      sanitizerLogs;
  fs::path settings = home / ".config" / "brixley" / "brixopts.r";

  {  // Standard operation, and a colour chosen in the utility
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(asNobody + "brixl /S", work));
    ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
    tmux.SendKeys({"F5"});
    ASSERT_TRUE(tmux.WaitForText("Brixley Utility")) << tmux.Capture();
    tmux.SendText("c");
    ASSERT_TRUE(tmux.WaitForText("monochrome-#5")) << tmux.Capture();
    tmux.SendText("36");  // black on light grey
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Utility  Selection  Menu")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("Utilities-F5")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  }
  EXPECT_EQ(ReadFile(settings), std::string("\x01\x04\x07\x00\x0a\x02\x01", 7));
  struct stat status;
  ASSERT_EQ(stat(settings.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, Nobody);
  EXPECT_EQ(ReadFile(Prefix() / "share" / "brixley" / "brixopts.r"), ShippedSettings);

  // Resident: installed over the user's shell; the hot key pops it up; in another terminal of
  // the same user nothing is loaded; unloaded from any directory of its own terminal.
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(asNobody + "brixl", work));
  ASSERT_TRUE(tmux.WaitForText("Brixl is now installed, use   Alt + Home   to activate."))
      << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("Here, enter brixl /U in this terminal.")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("ready>")) << tmux.Capture();
  std::vector<fs::path> copies = testing_support::CopyDirectories(base_);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(fs::exists(copies[0] / "DEZUDAV1.$$$"));
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText("Help-F1")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  for (int i = 0; i < 250 && tmux.Capture().find("Help-F1") != std::string::npos; ++i)
    usleep(20000);
  fs::path out = base_ / "unload.txt";
  EXPECT_EQ(Shell("cd / && " + asNobody + "brixl /U < /dev/null > " + Quoted(out) + " 2>&1"), 1);
  EXPECT_EQ(ReadFile(out).rfind("Brixl is not loaded, so it cannot be unloaded!\nA resident copy "
                                "runs in /dev/",
                                0),
            0u)
      << ReadFile(out);
  EXPECT_EQ(testing_support::RunInShell(tmux, work, "(cd / && " + Quoted(Prefix() / "bin" / "brixl") + " /U)"),
            "Brixl is now unloaded\n0\n");
  EXPECT_FALSE(fs::exists(copies[0]));
  EXPECT_EQ(Shell("cd / && " + asNobody + "brixl /U < /dev/null > " + Quoted(out) + " 2>&1"), 1);
  EXPECT_EQ(ReadFile(out), "Brixl is not loaded, so it cannot be unloaded!\n");
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(testing_support::SanitizerReports(work), "");
}

TEST_F(Installed, WithoutAHomeTheInstalledProgramSaysWhatIsMissing) {
  InstallWithCmake();
  fs::path err = base_ / "err.txt";
  int status = Shell("cd / && env -u HOME -u XDG_CONFIG_HOME " + Quoted(Prefix() / "bin" / "brixl") +
                     " /S < /dev/null > /dev/null 2> " + Quoted(err));
  // Without a terminal the reference is refused first; with one, the missing home is named.
  EXPECT_EQ(status, 1);
  if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("env -u HOME -u XDG_CONFIG_HOME " + Quoted(Prefix() / "bin" / "brixl") +
                             " /S 2> " + Quoted(err),
                         base_));
  EXPECT_EQ(tmux.WaitForExit(), 1);
  EXPECT_EQ(ReadFile(err).rfind("brixl: HOME is not set", 0), 0u) << ReadFile(err);
  // The unload needs no settings: it still answers.
  EXPECT_EQ(Shell("cd / && env -u HOME " + Quoted(Prefix() / "bin" / "brixl") +
                  " /U < /dev/null > /dev/null 2>&1"),
            1);

  // A home that is not there is never made: the reference says so, the printing commands work.
  fs::path missing = base_ / "nonexistent" / "x";
  const std::string withMissingHome =
      "env -u XDG_CONFIG_HOME HOME=" + Quoted(missing) + " " + Quoted(Prefix() / "bin" / "brixl");
  for (const char* road : {" /S", ""}) {
    TmuxSession again;
    ASSERT_TRUE(again.Start(withMissingHome + road + " 2> " + Quoted(err), base_));
    EXPECT_EQ(again.WaitForExit(), 1) << road;
    EXPECT_EQ(ReadFile(err).rfind("brixl: " + missing.string() + " is not a directory", 0), 0u)
        << ReadFile(err);
    EXPECT_EQ(again.Capture().find("is now installed"), std::string::npos) << road;
  }
  EXPECT_EQ(Shell("cd / && " + withMissingHome + " --list < /dev/null > /dev/null"), 0);
  EXPECT_FALSE(fs::exists(base_ / "nonexistent"));
}

}  // namespace
