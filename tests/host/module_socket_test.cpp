// The resident copy's socket: requests answered for the own user only, malformed requests
// refused without effect, a stale socket treated as nothing loaded and cleaned away.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>

#include "host/module_socket.h"
#include "os/clock.h"

namespace {

struct TempDir {
  std::filesystem::path Path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brixley-sock-XXXXXX").string();
    Path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(Path); }
};

// The resident side, in a thread of its own: serves the server until stopped, and gives the
// requests it answered (each with "|" after it).
class Serving {
 public:
  Serving(host::ModuleServer& server, std::string reply)
      : done_(std::async(std::launch::async, [this, &server, reply] {
          std::string seen;
          while (!stop_) {
            std::vector<pollfd> fds;
            server.AddPollFds(fds);
            poll(fds.data(), fds.size(), 10);
            server.Serve(os::NowMs(), [&](std::string_view request) {
              seen += std::string(request) + "|";
              return reply;
            });
          }
          return seen;
        })) {}
  ~Serving() { Stop(); }
  std::string Stop() {
    stop_ = true;
    return done_.valid() ? done_.get() : std::string();
  }

 private:
  std::atomic<bool> stop_{false};
  std::future<std::string> done_;
};

// Sends raw bytes and reads what comes back until the peer closes.
std::string RawExchange(const std::string& path, const std::string& bytes) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "no connect";
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string got;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, n);
  close(fd);
  return got;
}

}  // namespace

TEST(ModuleSocket, AQueryIsAnsweredForTheOwnUser) {
  TempDir dir;
  host::ModuleServer server;
  std::string error;
  ASSERT_TRUE(server.Listen(dir.Path, error)) << error;
  struct stat status;
  ASSERT_EQ(stat(host::ModuleSocketPath(dir.Path).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  Serving served(server, "Brixl 1 0");
  std::string reply;
  EXPECT_EQ(host::AskResidentModule(dir.Path, "QUERY", reply), host::AskResult::Answered);
  EXPECT_EQ(reply, "Brixl 1 0");
  EXPECT_EQ(served.Stop(), "QUERY|");
  // A second server at the same place is refused while the first answers.
  host::ModuleServer second;
  EXPECT_FALSE(second.Listen(dir.Path, error));
}

TEST(ModuleSocket, OtherUsersAndMalformedRequestsAreRefused) {
  TempDir dir;
  host::ModuleServer server;
  std::string error;
  ASSERT_TRUE(server.Listen(dir.Path, error)) << error;
  std::string path = host::ModuleSocketPath(dir.Path);
  struct Case {
    const char* name;
    std::string bytes;
    uid_t allowed;
  } cases[] = {
      {"another user", "UNLOAD\n", getuid() + 1},
      {"too long", std::string(100, 'A') + "\n", getuid()},
      {"control bytes", std::string("UNL\x01OAD\n"), getuid()},
      {"no line end", "UNLOAD", getuid()},
  };
  for (const Case& c : cases) {
    server.AllowedUid = c.allowed;
    Serving served(server, "done");
    EXPECT_EQ(RawExchange(path, c.bytes), "") << c.name;  // closed without an answer
    EXPECT_EQ(served.Stop(), "") << c.name;
  }
}

TEST(ModuleSocket, NothingListeningIsNotLoadedAndAStaleSocketIsRemoved) {
  TempDir dir;
  std::string reply;
  EXPECT_EQ(host::AskResidentModule(dir.Path, "QUERY", reply), host::AskResult::NotLoaded);
  // A socket whose host was killed: bound, never closed by its owner.
  std::string path = host::ModuleSocketPath(dir.Path);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(host::AskResidentModule(dir.Path, "QUERY", reply), host::AskResult::NotLoaded);
  EXPECT_FALSE(std::filesystem::exists(path));
  // And a new copy can listen there again.
  host::ModuleServer server;
  std::string error;
  EXPECT_TRUE(server.Listen(dir.Path, error)) << error;
}

namespace {

int ConnectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string ReadAvailable(int fd) {
  std::string got;
  char buffer[256];
  ssize_t n;
  while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
    got.append(buffer, static_cast<size_t>(n));
  return n == 0 ? got + "<closed>" : got;
}

}  // namespace

// The server is driven by hand here, one non-blocking pass at a time: no pass may wait on a
// client that sends nothing, and a client's deadline is the pass's clock.
TEST(ModuleSocket, IdleClientsDelayNobodyAndAreDroppedAtTheirDeadline) {
  TempDir dir;
  host::ModuleServer server;
  std::string error;
  ASSERT_TRUE(server.Listen(dir.Path, error)) << error;
  std::string path = host::ModuleSocketPath(dir.Path);
  std::string seen;
  auto answer = [&](std::string_view request) {
    seen += std::string(request) + "|";
    return std::string("answer");
  };
  int idle = ConnectTo(path);
  int half = ConnectTo(path);
  int asking = ConnectTo(path);
  ASSERT_GE(idle, 0);
  ASSERT_GE(half, 0);
  ASSERT_GE(asking, 0);
  send(half, "que", 3, MSG_NOSIGNAL);
  send(asking, "query\n", 6, MSG_NOSIGNAL);
  long now = os::NowMs();
  server.Serve(now, answer);
  EXPECT_EQ(seen, "query|");
  EXPECT_EQ(ReadAvailable(asking), "answer\n<closed>");
  EXPECT_EQ(server.Clients(), 2u);  // the idle one and the one half-way through its line
  // The rest of a request that came in pieces is answered.
  send(half, "ry\n", 3, MSG_NOSIGNAL);
  server.Serve(now + 10, answer);
  EXPECT_EQ(seen, "query|query|");
  EXPECT_EQ(ReadAvailable(half), "answer\n<closed>");
  // Past its deadline the idle client is closed without an answer.
  EXPECT_EQ(ReadAvailable(idle), "");
  server.Serve(now + host::ModuleClientDeadlineMs, answer);
  EXPECT_EQ(server.Clients(), 0u);
  EXPECT_EQ(ReadAvailable(idle), "<closed>");
  for (int fd : {idle, half, asking}) close(fd);
}

namespace {

// A connection made without waiting: -1 while the listen queue is full (the server has not
// taken the ones before it yet).
int ConnectWithoutWaiting(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// However many clients hang on without a word, a request is answered in the very pass that
// finds it: each pass takes every connection waiting and reads every client. Beyond the number
// held, the oldest idle clients make room for the new ones.
TEST(ModuleSocket, ManyIdleClientsDelayNoRequest) {
  TempDir dir;
  host::ModuleServer server;
  std::string error;
  ASSERT_TRUE(server.Listen(dir.Path, error)) << error;
  std::string path = host::ModuleSocketPath(dir.Path);
  auto answer = [](std::string_view) { return std::string("answer"); };
  long now = os::NowMs();
  for (size_t idleCount : {size_t{8}, size_t{100}, 3 * host::MaxModuleClients}) {
    std::vector<int> idle;
    for (int refused = 0; idle.size() < idleCount; ) {
      int fd = ConnectWithoutWaiting(path);
      if (fd >= 0) {
        idle.push_back(fd);
        refused = 0;
        continue;
      }
      // The queue is full: a pass of the server takes them.
      ASSERT_LT(++refused, 3) << "the server takes no more connections after " << idle.size();
      server.Serve(now, answer);
    }
    server.Serve(now, answer);
    EXPECT_EQ(server.Clients(), std::min(idleCount, host::MaxModuleClients)) << idleCount;
    std::vector<pollfd> fds;
    server.AddPollFds(fds);
    EXPECT_EQ(fds.size(), server.Clients() + 1) << idleCount;  // the listening socket too
    // A request behind them all: one pass takes the connection, reads it and answers it.
    int asking = ConnectTo(path);
    ASSERT_GE(asking, 0);
    send(asking, "query\n", 6, MSG_NOSIGNAL);
    server.Serve(now, answer);
    EXPECT_EQ(ReadAvailable(asking), "answer\n<closed>") << idleCount;
    // A request from a client that was held idle is answered in the pass that finds it too;
    // the first ones made room for later ones once more were waiting than are held.
    int held = idle.back();
    send(held, "query\n", 6, MSG_NOSIGNAL);
    server.Serve(now, answer);
    EXPECT_EQ(ReadAvailable(held), "answer\n<closed>") << idleCount;
    if (idleCount > host::MaxModuleClients) {
      EXPECT_EQ(ReadAvailable(idle.front()), "<closed>");
    }
    close(asking);
    for (int fd : idle) close(fd);
    server.Serve(now + host::ModuleClientDeadlineMs, answer);
    EXPECT_EQ(server.Clients(), 0u);
  }
}
