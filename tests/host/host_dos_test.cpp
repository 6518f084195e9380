// DOS of the host machine as the residency engine uses it: files of a temporary DOS root created,
// opened, read, written, closed, deleted and renamed; attributes kept in user.DOSATTRIB; swap
// files made mode 0600 and never through a link; a DOS root others can write refused; free space
// from statvfs in three 16-bit factors; paths without a drive letter failing.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_dos.h"
#include "host/host_machine.h"
#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "os/dos_files.h"

namespace {

namespace fs = std::filesystem;
using machine::DosResult;

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string AttributeText(const fs::path& path) {
  char text[32] = {};
  ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text - 1);
  return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// Whether the file system of the directory keeps user extended attributes.
bool KeepsUserAttributes(const fs::path& directory) {
  fs::path probe = directory / "probe";
  std::ofstream(probe) << "x";
  bool kept = lsetxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  fs::remove(probe);
  return kept;
}

class HostDos : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brixley-dos-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    os::SetDosRoot(root_);
    os::SetDosCurrentDirectory(root_);
    machine_ = std::make_unique<host::HostMachine>(image_, links_);
  }
  void TearDown() override {
    machine_.reset();
    chmod(root_.c_str(), 0700);
    fs::remove_all(root_);
  }

  // Creates the file through DOS with the contents; the handle is closed again.
  void CreateWith(const char* name, const std::string& contents, uint16_t attributes = 0) {
    DosResult created = machine::DosCreate(M(), name, attributes);
    ASSERT_TRUE(created.Ok) << name << " error " << created.Value;
    std::vector<uint8_t> bytes(contents.begin(), contents.end());
    DosResult written = machine::DosWrite(M(), created.Value, bytes);
    ASSERT_TRUE(written.Ok);
    EXPECT_EQ(written.Value, contents.size());
    EXPECT_TRUE(machine::DosClose(M(), created.Value).Ok);
  }

  // The whole file read through DOS; "error N" when the open fails.
  std::string ReadThroughDos(const char* name) {
    DosResult opened = machine::DosOpen(M(), name, 0);
    if (!opened.Ok) return "error " + std::to_string(opened.Value);
    std::string contents;
    std::vector<uint8_t> buffer(7);  // smaller than the files: several reads
    for (;;) {
      DosResult got = machine::DosRead(M(), opened.Value, buffer);
      if (!got.Ok || got.Value == 0) break;
      contents.append(buffer.begin(), buffer.begin() + got.Value);
    }
    machine::DosClose(M(), opened.Value);
    return contents;
  }

  host::HostMachine& M() { return *machine_; }

  fs::path root_;
  std::vector<uint8_t> image_ = std::vector<uint8_t>(4096);
  host::HostLinks links_;
  std::unique_ptr<host::HostMachine> machine_;
};

TEST_F(HostDos, FilesAreCreatedWrittenReadRenamedAndDeleted) {
  CreateWith("C:\\DEZUDAV1.$$$", "the program's image, in pieces");
  EXPECT_EQ(ReadHostFile(root_ / "DEZUDAV1.$$$"), "the program's image, in pieces");
  EXPECT_EQ(ReadThroughDos("c:\\dezudav1.$$$"), "the program's image, in pieces");  // any case
  EXPECT_EQ(ReadThroughDos("Z:\\DEZUDAV1.$$$"), "the program's image, in pieces");  // any drive

  // Created again: the old contents are gone.
  CreateWith("C:\\DEZUDAV1.$$$", "new");
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV1.$$$"), "new");

  // Opened for writing, then read and written on one handle opened for both.
  DosResult both = machine::DosOpen(M(), "C:\\DEZUDAV1.$$$", 2);
  ASSERT_TRUE(both.Ok);
  std::vector<uint8_t> more{'!', '?'};
  EXPECT_EQ(machine::DosWrite(M(), both.Value, more).Value, 2);
  EXPECT_TRUE(machine::DosClose(M(), both.Value).Ok);
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV1.$$$"), "!?w");
  EXPECT_FALSE(machine::DosClose(M(), both.Value).Ok);  // closed once only
  EXPECT_EQ(machine::DosClose(M(), both.Value).Value, machine::DosErrorBadHandle);

  // Renamed: found under the new name only; never onto a file that exists.
  ASSERT_TRUE(machine::DosRename(M(), "C:\\DEZUDAV1.$$$", "C:\\DEZUDAV2.$$$").Ok);
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV1.$$$"), "error 2");
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV2.$$$"), "!?w");
  CreateWith("C:\\OTHER.$$$", "other");
  DosResult onto = machine::DosRename(M(), "C:\\DEZUDAV2.$$$", "C:\\OTHER.$$$");
  EXPECT_FALSE(onto.Ok);
  EXPECT_EQ(onto.Value, machine::DosErrorAccessDenied);
  EXPECT_EQ(ReadThroughDos("C:\\OTHER.$$$"), "other");

  // Deleted: gone from the host; a second delete finds nothing.
  EXPECT_TRUE(machine::DosDelete(M(), "C:\\DEZUDAV2.$$$").Ok);
  EXPECT_FALSE(fs::exists(root_ / "DEZUDAV2.$$$"));
  DosResult again = machine::DosDelete(M(), "C:\\DEZUDAV2.$$$");
  EXPECT_FALSE(again.Ok);
  EXPECT_EQ(again.Value, machine::DosErrorFileNotFound);
  EXPECT_EQ(ReadThroughDos("C:\\NEVER.$$$"), "error 2");
}

TEST_F(HostDos, AttributesAreKeptInTheExtendedAttribute) {
  if (!KeepsUserAttributes(root_)) GTEST_SKIP() << "no user extended attributes here";
  CreateWith("C:\\DEZUDAV1.$$$", "image", machine::AttrHidden | machine::AttrSystem);
  EXPECT_EQ(AttributeText(root_ / "DEZUDAV1.$$$"), "0x6");
  DosResult got = machine::DosGetAttributes(M(), "C:\\DEZUDAV1.$$$");
  ASSERT_TRUE(got.Ok);
  EXPECT_EQ(got.Value, machine::AttrHidden | machine::AttrSystem);
  // Hidden and system: not found by a delete or a rename, as on DOS; still opened by name.
  EXPECT_EQ(machine::DosDelete(M(), "C:\\DEZUDAV1.$$$").Value, machine::DosErrorFileNotFound);
  EXPECT_FALSE(machine::DosRename(M(), "C:\\DEZUDAV1.$$$", "C:\\X.$$$").Ok);
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV1.$$$"), "image");

  // Read-only: an open for writing and a delete are refused; reading works.
  ASSERT_TRUE(machine::DosSetAttributes(M(), "C:\\DEZUDAV1.$$$", machine::AttrReadOnly).Ok);
  EXPECT_EQ(AttributeText(root_ / "DEZUDAV1.$$$"), "0x1");
  EXPECT_EQ(machine::DosOpen(M(), "C:\\DEZUDAV1.$$$", 1).Value, machine::DosErrorAccessDenied);
  EXPECT_EQ(machine::DosDelete(M(), "C:\\DEZUDAV1.$$$").Value, machine::DosErrorAccessDenied);
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV1.$$$"), "image");

  // Cleared: deleted at last. Only the DOS attribute bits are kept.
  ASSERT_TRUE(machine::DosSetAttributes(M(), "C:\\DEZUDAV1.$$$", 0xFF00).Ok);
  EXPECT_EQ(machine::DosGetAttributes(M(), "C:\\DEZUDAV1.$$$").Value, 0);
  EXPECT_TRUE(machine::DosDelete(M(), "C:\\DEZUDAV1.$$$").Ok);
  EXPECT_FALSE(machine::DosGetAttributes(M(), "C:\\DEZUDAV1.$$$").Ok);
}

TEST_F(HostDos, SwapFilesAreTheUsersOwnAndNeverWrittenThroughALink) {
  mode_t was = umask(0);  // the mode does not depend on the user's mask
  CreateWith("C:\\DEZUDAV1.$$$", "image");
  umask(was);
  struct stat info {};
  ASSERT_EQ(lstat((root_ / "DEZUDAV1.$$$").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A link where a swap file is to be made, to a file and to nowhere: refused, nothing written
  // through it, the link left as it was.
  fs::path target = root_ / "precious";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, root_ / "DEZUDAV2.$$$");
  fs::create_symlink(root_ / "nowhere", root_ / "DEZUDAV3.$$$");
  for (const char* name : {"C:\\DEZUDAV2.$$$", "C:\\DEZUDAV3.$$$"}) {
    DosResult created = machine::DosCreate(M(), name, machine::AttrHidden);
    EXPECT_FALSE(created.Ok) << name;
    EXPECT_EQ(created.Value, machine::DosErrorAccessDenied) << name;
  }
  EXPECT_EQ(ReadHostFile(target), "keep");
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
  EXPECT_TRUE(fs::is_symlink(root_ / "DEZUDAV2.$$$"));
  // Nor is a link opened, renamed or deleted as if it were the file.
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV2.$$$"), "error 2");
  EXPECT_FALSE(machine::DosDelete(M(), "C:\\DEZUDAV2.$$$").Ok);
  EXPECT_FALSE(machine::DosRename(M(), "C:\\DEZUDAV2.$$$", "C:\\MOVED.$$$").Ok);
  EXPECT_TRUE(fs::is_symlink(root_ / "DEZUDAV2.$$$"));
}

TEST_F(HostDos, ADosRootOthersCanWriteIsRefused) {
  for (mode_t mode : {0770, 0707, 0777, 01777}) {
    ASSERT_EQ(chmod(root_.c_str(), mode), 0);
    EXPECT_FALSE(host::DirectoryPrivate(root_.string())) << std::oct << mode;
    DosResult created = machine::DosCreate(M(), "C:\\DEZUDAV1.$$$", 0);
    EXPECT_FALSE(created.Ok) << std::oct << mode;
    EXPECT_EQ(created.Value, machine::DosErrorAccessDenied) << std::oct << mode;
    EXPECT_FALSE(fs::exists(root_ / "DEZUDAV1.$$$")) << std::oct << mode;
  }
  for (mode_t mode : {0700, 0755}) {
    ASSERT_EQ(chmod(root_.c_str(), mode), 0);
    EXPECT_TRUE(host::DirectoryPrivate(root_.string())) << std::oct << mode;
  }
  CreateWith("C:\\DEZUDAV1.$$$", "image");
  EXPECT_FALSE(host::DirectoryPrivate((root_ / "DEZUDAV1.$$$").string()));  // no directory
  EXPECT_FALSE(host::DirectoryPrivate((root_ / "missing").string()));
}

TEST(HostDosFreeSpace, BytesSplitIntoThreeSixteenBitFactors) {
  struct Case {
    uint64_t bytes;
    uint16_t sectorsPerCluster, freeClusters;
  } cases[] = {
      {0, 1, 0},
      {511, 1, 0},                          // less than a sector
      {512, 1, 1},
      {512ull * 65535, 1, 65535},           // the most one sector per cluster carries
      {512ull * 65536, 2, 32768},
      {512ull * 65535 * 3 + 1000, 4, 49151}, // rounded down to whole clusters
      {512ull * 65535 * 65535, 65535, 65535},
      {1ull << 50, 65535, 65535},           // more than the factors carry: the most they can
  };
  for (const Case& c : cases) {
    host::DosFreeFactors f = host::FreeSpaceFactors(c.bytes);
    EXPECT_EQ(f.BytesPerSector, 512) << c.bytes;
    EXPECT_EQ(f.SectorsPerCluster, c.sectorsPerCluster) << c.bytes;
    EXPECT_EQ(f.FreeClusters, c.freeClusters) << c.bytes;
    EXPECT_LE(uint64_t{f.SectorsPerCluster} * f.FreeClusters * f.BytesPerSector, c.bytes);
  }
}

TEST_F(HostDos, FreeSpaceIsTheDosRootsFileSystemsAndOnlyForDrivesThatExist) {
  auto available = [this] {
    struct statvfs info {};
    EXPECT_EQ(statvfs(root_.c_str(), &info), 0);
    host::DosFreeFactors f =
        host::FreeSpaceFactors(static_cast<uint64_t>(info.f_bavail) * info.f_frsize);
    return int64_t{f.SectorsPerCluster} * f.FreeClusters * f.BytesPerSector;
  };
  for (uint8_t drive : {0, 3, 26}) {
    int64_t before = available();
    int64_t reported = machine::DosFreeSpace(M(), drive);
    int64_t after = available();
    // Other programs may write meanwhile: the figure lies between the two looks.
    EXPECT_GE(reported, std::min(before, after)) << int(drive);
    EXPECT_LE(reported, std::max(before, after)) << int(drive);
    EXPECT_GT(reported, 0) << int(drive);
  }
  for (uint8_t drive : {1, 2, 27}) EXPECT_EQ(machine::DosFreeSpace(M(), drive), -1) << int(drive);
}

TEST_F(HostDos, APathWithoutADriveLetterFails) {
  CreateWith("C:\\DEZUDAV1.$$$", "image");
  for (const char* name : {":\\DEZUDAV1.$$$", "\\DEZUDAV1.$$$", ":DEZUDAV1.$$$", ""}) {
    EXPECT_FALSE(machine::DosOpen(M(), name, 0).Ok) << name;
    EXPECT_FALSE(machine::DosGetAttributes(M(), name).Ok) << name;
    EXPECT_FALSE(machine::DosDelete(M(), name).Ok) << name;
    EXPECT_FALSE(machine::DosRename(M(), name, "C:\\MOVED.$$$").Ok) << name;
    EXPECT_FALSE(machine::DosRename(M(), "C:\\DEZUDAV1.$$$", name).Ok) << name;
    EXPECT_FALSE(machine::DosCreate(M(), name, 0).Ok) << name;
  }
  EXPECT_EQ(ReadThroughDos("C:\\DEZUDAV1.$$$"), "image");  // untouched by all of them
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"DEZUDAV1.$$$"});
}

}  // namespace

// Keeping resident returns to the program's start, which hands the process to the resident
// host: the image above the stub is zeroed and the interrupted program's PSP is current.
TEST_F(HostDos, KeepingResidentReturnsWithTheImageGivenBack) {
  image_.assign(image_.size(), 0xAB);
  ASSERT_FALSE(M().Dos.Resident);
  EXPECT_TRUE(machine::DosKeepResident(M(), 0x40, 0));
  EXPECT_TRUE(M().Dos.Resident);
  EXPECT_EQ(M().Dos.CurrentPsp, host::HostShellPsp);
  EXPECT_EQ(std::count(image_.begin(), image_.end(), 0), static_cast<long>(image_.size()));
}

// The program's end inside a pop-up: an exit handler that says so ends the pop-up only, DOS 4Ch
// returns, the handlers before it in the chain do not run and the program's real end is not
// called. One that lets the end go on passes it to the next.
TEST(HostDosEnd, AnExitHandlerThatEndsThePopupMakesTheEndReturn) {
  struct Ends : host::HostLinks {
    int Ended = -1;
    void EndProgram(int exitCode) override { Ended = exitCode; }
  } links;
  std::vector<uint8_t> image(4096);
  host::HostMachine machine(image, links);
  std::vector<std::string> ran;
  machine.AddExitHandler([&] {
    ran.push_back("first");
    return machine::ProgramExit::Continues;
  });
  machine.AddExitHandler([&] {
    ran.push_back("popup");
    return machine::ProgramExit::PopupEnds;
  });
  machine.AddExitHandler([&] {
    ran.push_back("last");
    return machine::ProgramExit::Continues;
  });
  EXPECT_TRUE(machine::DosEndProgram(machine, 7));
  EXPECT_EQ(ran, (std::vector<std::string>{"last", "popup"}));
  EXPECT_EQ(links.Ended, -1);
}
