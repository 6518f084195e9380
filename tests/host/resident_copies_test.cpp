// The resident copies of the user, one per terminal: the terminal reply read back, the
// controlling terminal told apart from any other terminal, the copies that answer found and
// what killed copies left cleared away, and this terminal's copy chosen.
#include "host/resident_copies.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/module_socket.h"
#include "os/clock.h"

namespace {

namespace fs = std::filesystem;

// The child ends with status 0 (else the status names the check that failed).
void ExpectExitsWithZero(pid_t child) {
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ResidentCopies, TheTerminalReplyIsReadBackAndAnythingElseRefused) {
  uint64_t device = 0;
  std::string name;
  ASSERT_TRUE(host::ParseTerminalReply(host::TerminalReply(34821, "/dev/pts/5"), device,
                                           name));
  EXPECT_EQ(device, 34821u);
  EXPECT_EQ(name, "/dev/pts/5");
  ASSERT_TRUE(host::ParseTerminalReply(host::TerminalReply(0, ""), device, name));
  EXPECT_EQ(device, 0u);
  for (const char* bad : {"", "terminal", "terminal 12", "terminal 12 ", "terminal x /dev/pts/1",
                          "terminal 12 /dev/a b", "module Brixl 1024 1", "terminal -1 /dev/t"})
    EXPECT_FALSE(host::ParseTerminalReply(bad, device, name)) << bad;
}

// In a child of a session of its own: no controlling terminal, then a pseudo-terminal opened
// as its controlling terminal. The child's exit status says what it found.
TEST(ResidentCopies, TheControllingTerminalIsTheOneTheSessionHas) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  struct stat info {};
  ASSERT_EQ(stat(name, &info), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(slave);
    if (setsid() < 0) _exit(90);
    if (host::ControllingTerminal() != 0) _exit(91);
    int fd = open(name, O_RDWR);  // a session leader without a terminal takes it
    if (fd < 0) _exit(92);
    _exit(host::ControllingTerminal() == info.st_rdev ? 0 : 93);
  }
  ExpectExitsWithZero(child);
  close(master);
  close(slave);
}

struct TempDir {
  fs::path Path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "brixley-copies-XXXXXX").string();
    Path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(Path); }
};

// A copy that answers the terminal request, on a thread of its own.
class AnsweringCopy {
 public:
  AnsweringCopy(const fs::path& directory, std::string reply) {
    fs::create_directories(directory);
    chmod(directory.c_str(), 0700);
    std::string error;
    listening_ = server_.Listen(directory, error);
    thread_ = std::thread([this, reply] {
      while (!stop_) {
        std::vector<pollfd> fds;
        server_.AddPollFds(fds);
        poll(fds.data(), fds.size(), 10);
        server_.Serve(os::NowMs(), [&](std::string_view) { return reply; });
      }
    });
  }
  ~AnsweringCopy() {
    stop_ = true;
    thread_.join();
  }
  bool Listening() const { return listening_; }

 private:
  host::ModuleServer server_;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(ResidentCopies, CopiesThatAnswerAreFoundAndWhatKilledCopiesLeftIsCleared) {
  TempDir base;
  const std::string parent = std::to_string(getppid());  // a process that runs
  AnsweringCopy live(base.Path / "4000001", host::TerminalReply(777, "/dev/pts/77"));
  ASSERT_TRUE(live.Listening());
  AnsweringCopy starting(base.Path / "4000002", host::TerminalReply(0, ""));
  ASSERT_TRUE(starting.Listening());
  // Killed with its socket: bound, nobody listening, with its list and a swap file.
  fs::path killed = base.Path / "4000003";
  fs::create_directories(killed);
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, host::ModuleSocketPath(killed).c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  std::string swap = (killed / "DEZUDAV1.$$$").string();
  ASSERT_TRUE(host::WriteStaleList(killed, {swap}));
  { std::ofstream(swap) << "image"; }
  fs::path gone = base.Path / "999999999";           // killed before it had a socket
  fs::path installing = base.Path / parent;          // a copy being installed right now
  fs::path other = base.Path / "notes";              // not a copy's
  for (const fs::path& directory : {gone, installing, other}) fs::create_directories(directory);

  std::vector<host::ResidentCopy> copies = host::FindResidentCopies(base.Path);
  ASSERT_EQ(copies.size(), 2u);
  for (const host::ResidentCopy& copy : copies) {
    if (copy.Directory == (base.Path / "4000001").string()) {
      EXPECT_EQ(copy.Device, 777u);
      EXPECT_EQ(copy.Terminal, "/dev/pts/77");
    } else {
      EXPECT_EQ(copy.Directory, (base.Path / "4000002").string());
      EXPECT_EQ(copy.Device, 0u);
    }
  }
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::exists(installing));
  EXPECT_TRUE(fs::exists(other));
  // Only a copy whose shell has started has a terminal to name.
  EXPECT_EQ(host::ResidentCopyTerminals(base.Path), std::vector<std::string>{"/dev/pts/77"});
  // This process's terminal is none of theirs: its own directory, not made yet.
  std::string own = host::TerminalCopyDirectory(base.Path);
  EXPECT_EQ(own, host::OwnCopyDirectory(base.Path));
  EXPECT_EQ(own, (base.Path / std::to_string(getpid())).string());
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(host::ResidentCopyTerminals("").empty());
}

// A child whose controlling terminal is a copy's pseudo-terminal belongs to that copy.
TEST(ResidentCopies, TheCopyOfThisTerminalIsTheOneWhosePseudoTerminalItIs) {
  TempDir base;
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  struct stat info {};
  ASSERT_EQ(stat(name, &info), 0);
  AnsweringCopy elsewhere(base.Path / "4000011", host::TerminalReply(info.st_rdev + 1, "/x"));
  AnsweringCopy mine(base.Path / "4000012", host::TerminalReply(info.st_rdev, name));
  ASSERT_TRUE(mine.Listening());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setsid() < 0 || open(name, O_RDWR) < 0) _exit(90);
    _exit(host::TerminalCopyDirectory(base.Path) == (base.Path / "4000012").string() ? 0 : 91);
  }
  ExpectExitsWithZero(child);
  close(master);
  close(slave);
}

}  // namespace
