// The module query between two host machines over the module socket: a second copy finds the
// resident one's record and unloads it through the record's unload entry; a peer of another user
// and every request but the accepted lines are refused without effect on the resident copy.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "host/host_module.h"
#include "host/module_socket.h"
#include "resident/engine.h"
#include "resident/popup_manager.h"
#include "resident/program_data.h"
#include "resident/resident_module.h"
#include "os/clock.h"

namespace {

namespace fs = std::filesystem;
using os::NowMs;

// One copy of the program on its own host machine, its engine started.
struct Copy {
  explicit Copy(const std::string& socketDirectory) {
    Machine = std::make_unique<host::HostMachine>(Image, Links,
                                                      host::HostPlaces{nullptr, socketDirectory});
    Engine = std::make_unique<resident::Engine>(*Machine, Data);
    resident::StartEngine(*Engine);
  }
  std::vector<uint8_t> Image = std::vector<uint8_t>(4096);
  host::HostLinks Links;
  resident::ProgramData Data;
  std::unique_ptr<host::HostMachine> Machine;
  std::unique_ptr<resident::Engine> Engine;
};

class ModuleQuery : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brixley-query-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    resident_ = std::make_unique<Copy>("");
    resident::PublishModule(*resident_->Engine, "Brixl", [this] {
      ++unloads_;
      resident_->Engine->Block.Record.UnloadResult = 1;
    });
    std::string error;
    ASSERT_TRUE(server_.Listen(dir_.string(), error)) << error;
    serving_ = std::async(std::launch::async, [this] { Serve(); });
  }
  void TearDown() override {
    StopServing();
    server_.Close();
    fs::remove_all(dir_);
  }

  // The resident side as its host serves the socket: each connection accepted (or refused),
  // its request answered by the resident machine, a malformed one closed without an answer.
  void Serve() {
    while (!stop_) {
      std::vector<pollfd> fds;
      server_.AddPollFds(fds);
      poll(fds.data(), fds.size(), 20);
      server_.Serve(NowMs(), [this](std::string_view request) {
        bool unloaded = false;
        return host::AnswerModuleRequest(*resident_->Machine, request, unloaded);
      });
    }
  }
  void StopServing() {
    if (!serving_.valid()) return;
    stop_ = true;
    serving_.get();
  }

  // Whether the resident copy still publishes its record, asked in its own machine.
  bool StillPublished() {
    StopServing();
    return resident::ResidentModulePresent(*resident_->Engine, "Brixl");
  }

  fs::path dir_;
  std::unique_ptr<Copy> resident_;
  host::ModuleServer server_;
  std::atomic<bool> stop_{false};
  std::future<void> serving_;
  int unloads_ = 0;  // written by the serving thread, read once it has stopped
};

// Sends the bytes and reads what comes back until the resident side closes.
std::string RawExchange(const fs::path& dir, const std::string& bytes) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = host::ModuleSocketPath(dir.string());
  std::strcpy(address.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "no connection";
  }
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);  // a request without its line end ends here
  std::string got;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  close(fd);
  return got;
}

TEST_F(ModuleQuery, ASecondCopyFindsTheResidentOneAndUnloadsIt) {
  Copy second(dir_.string());
  resident::ModuleRecord* record = resident::FindResidentModule(*second.Engine, "Brixl");
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Name, "Brixl");
  EXPECT_EQ(record->Tag, resident::ModuleTag);
  EXPECT_EQ(resident::FindResidentModule(*second.Engine, "Other"), nullptr);
  ASSERT_NE(record->UnloadEntry, machine::NullFar);
  resident::CallUnloadEntry(*second.Engine, *record);
  EXPECT_TRUE(resident::UnloadSucceeded(*record));
  // A third copy in the same process asks through its own machine.
  Copy third(dir_.string());
  resident::ModuleRecord* again = resident::FindResidentModule(*third.Engine, "Brixl");
  ASSERT_NE(again, nullptr);
  resident::CallUnloadEntry(*third.Engine, *again);
  EXPECT_TRUE(resident::UnloadSucceeded(*again));
  StopServing();
  EXPECT_EQ(unloads_, 2);
}

TEST_F(ModuleQuery, APeerOfAnotherUserFindsNothingAndChangesNothing) {
  server_.AllowedUid = getuid() + 1;
  // What a killed host would leave: kept, since a copy still answers at the socket.
  fs::path swap = dir_ / "DEZUDAV1.$$$";
  std::ofstream(swap) << "image";
  std::ofstream(dir_ / "brixl.swap") << swap.string() << "\n";
  Copy second(dir_.string());
  EXPECT_EQ(resident::FindResidentModule(*second.Engine, "Brixl"), nullptr);
  EXPECT_EQ(RawExchange(dir_, "query\n"), "");
  EXPECT_EQ(RawExchange(dir_, "unload\n"), "");
  EXPECT_TRUE(fs::exists(swap));
  EXPECT_TRUE(fs::exists(dir_ / "brixl.swap"));
  EXPECT_TRUE(fs::exists(host::ModuleSocketPath(dir_.string())));
  EXPECT_TRUE(StillPublished());
  EXPECT_EQ(unloads_, 0);
}

TEST_F(ModuleQuery, AnythingButTheAcceptedLinesIsRefusedWithoutEffect) {
  const std::string refused[] = {
      "UNLOAD\n",         "Unload\n",           "unload \n",        " unload\n",
      "unloadx\n",        "unload now\n",       "unload\r\n",       "unload\tx\n",
      "query unload\n",   "unload unload\n",    "\n",               "unload",
      "unlo",             "",                   std::string("unload\0\n", 8),
      "\xff" "unload\n",  std::string(65, 'u') + "\n",              std::string(5000, 'x'),
      "module Brixl 1 1\n", "unloaded 1\n",     "none\n",
  };
  for (const std::string& request : refused) {
    std::string shown;
    for (unsigned char ch : request.substr(0, 20)) shown += ch >= ' ' && ch < 0x7F ? char(ch) : '.';
    EXPECT_EQ(RawExchange(dir_, request), "") << shown;  // closed without an answer
  }
  // Still there and still answering; the accepted lines each do their one thing.
  std::string tag = std::to_string(resident::ModuleTag);
  EXPECT_EQ(RawExchange(dir_, "query\n"), "module Brixl " + tag + " 1\n");
  StopServing();
  EXPECT_EQ(unloads_, 0);
  EXPECT_TRUE(resident::ResidentModulePresent(*resident_->Engine, "Brixl"));
  stop_ = false;
  serving_ = std::async(std::launch::async, [this] { Serve(); });
  EXPECT_EQ(RawExchange(dir_, "unload\n"), "unloaded 1\n");
  StopServing();
  EXPECT_EQ(unloads_, 1);
}

}  // namespace
