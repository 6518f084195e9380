// Saving a file without going around its protection: replaced beside and renamed where the
// directory allows it, written in place where it does not, never written when read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "support/files.h"
#include "os/dos_file_writes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr uid_t Nobody = 65534;

class FileWrites : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brixley-writes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "brixopts.r";
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  static ino_t Inode(const fs::path& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }

  // Runs the step as a user who owns the paths but is not root: this user when not root; else
  // a child process that owns them as nobody and takes nobody's uid.
  static bool WithoutRoot(const std::vector<fs::path>& owned, const std::function<bool()>& step) {
    if (geteuid() != 0) return step();
    for (const fs::path& path : owned)
      if (fs::exists(path) && chown(path.c_str(), Nobody, Nobody) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
      if (setresgid(Nobody, Nobody, Nobody) != 0 || setresuid(Nobody, Nobody, Nobody) != 0)
        _exit(2);
      _exit(step() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The write by the owner of a directory that takes no new file.
  bool WriteInUnwritableDirectory(const std::string& contents) {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    return WithoutRoot({dir_, file_}, [&] { return os::ReplaceFileSafely(file_, contents); });
  }

  fs::path dir_, file_;
};

TEST_F(FileWrites, AWritableFileIsReplacedWithItsModeAndNothingLeftBeside) {
  WriteFile(file_, "old contents");
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(os::ReplaceFileSafely(file_, "new"));
  EXPECT_EQ(ReadFile(file_), "new");
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), 1u);
  // A file that is not there yet is made.
  fs::path other = dir_ / "other";
  ASSERT_TRUE(os::ReplaceFileSafely(other, "made"));
  EXPECT_EQ(ReadFile(other), "made");
}

TEST_F(FileWrites, AReadOnlyFileIsNeverWrittenNorReplaced) {
  WriteFile(file_, "kept");
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ino_t before = Inode(file_);
  EXPECT_FALSE(os::ReplaceFileSafely(file_, "lost"));
  EXPECT_EQ(ReadFile(file_), "kept");
  EXPECT_EQ(Inode(file_), before);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileWrites, ALinkIsWrittenThroughAndStaysALink) {
  fs::path target = dir_ / "target";
  WriteFile(target, "1234567");
  fs::create_symlink(target, file_);
  ASSERT_TRUE(os::ReplaceFileSafely(file_, "abc"));
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(ReadFile(target), "abc");
}

TEST_F(FileWrites, WhereNoNewFileCanBeMadeTheFileIsWrittenInPlace) {
  WriteFile(file_, "\x01\x04\x01\x0e\x0a\x02\x01");
  ino_t before = Inode(file_);
  ASSERT_TRUE(WriteInUnwritableDirectory("\x01\x05\x01\x0e\x0a\x02\x01"));
  EXPECT_EQ(ReadFile(file_), "\x01\x05\x01\x0e\x0a\x02\x01");
  EXPECT_EQ(Inode(file_), before);  // the same file, not a new one
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileWrites, AMissingFileInADirectoryThatTakesNoNewFileIsNotWritten) {
  EXPECT_FALSE(WriteInUnwritableDirectory("new"));
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(FileWrites, TheUsersDirectoryIsMadeAndTakesTheShippedSettingsOnFirstUseOnly) {
  fs::path shared = dir_ / "share";
  fs::create_directories(shared);
  WriteFile(shared / "brixopts.r", "shipped");
  fs::create_directory(dir_ / "home");
  fs::path own = dir_ / "home" / ".config" / "brixley";
  std::string error;
  ASSERT_TRUE(os::PrepareOwnDirectory(own, shared, error)) << error;
  EXPECT_EQ(ReadFile(own / "brixopts.r"), "shipped");
  EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(own.parent_path()).permissions(), fs::perms::owner_all);
  fs::remove(own / "brixopts.r");
  WriteFile(own / "BRIXOPTS.R", "mine");
  ASSERT_TRUE(os::PrepareOwnDirectory(own, shared, error));
  EXPECT_EQ(ReadFile(own / "BRIXOPTS.R"), "mine");  // the user's own copy, in any case, stays
  EXPECT_FALSE(fs::exists(own / "brixopts.r"));
}

// The configuration directory and the program's below it are made; what would hold the
// configuration directory (the home, or above it) never is.
TEST_F(FileWrites, AHomeThatIsNotThereIsNotMadeAndTheMessageNamesIt) {
  struct Case {
    fs::path own;
    fs::path named;  // the directory the message names as missing
  } cases[] = {
      {dir_ / "nonexistent" / "x" / ".config" / "brixley", dir_ / "nonexistent" / "x"},
      {dir_ / "gone" / "config" / "brixley", dir_ / "gone"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(os::PrepareOwnDirectory(c.own, dir_, error));
    EXPECT_EQ(error.rfind("brixl: " + c.named.string() + " is not a directory", 0), 0u) << error;
    EXPECT_NE(error.find("Set HOME"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(c.named));
  }
}

TEST_F(FileWrites, AHomeThatCannotBeWrittenGivesAMessageThatNamesTheDirectory) {
  fs::path home = dir_ / "home";
  fs::create_directories(home);
  fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
  bool told = WithoutRoot({dir_, home}, [&] {
    std::string error;
    return !os::PrepareOwnDirectory(home / ".config" / "brixley", dir_, error) &&
           error.find((home / ".config").string()) != std::string::npos &&
           error.find("XDG_CONFIG_HOME") != std::string::npos;
  });
  EXPECT_TRUE(told);
  fs::permissions(home, fs::perms::owner_all);
}

}  // namespace
