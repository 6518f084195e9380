// Socket requests: any bytes a client sends to the resident copy's module socket are read
// without blocking, answered or refused, and never crash the host; the client is always let go.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A resident copy with its module published, serving a socket in a directory of its own.
struct Resident {
  std::vector<uint8_t> Image = std::vector<uint8_t>(4096);
  resident::ProgramData Data;
  host::HostLinks Links;
  std::unique_ptr<host::HostMachine> Machine;
  std::unique_ptr<resident::Engine> Engine;

  void Load() {
    Engine.reset();
    Machine = std::make_unique<host::HostMachine>(Image, Links);
    Engine = std::make_unique<resident::Engine>(*Machine, Data);
    resident::StartEngine(*Engine);
    resident::PublishModule(*Engine, "Brixl", [this] { Engine->Block.Record.UnloadResult = 1; });
  }
};

std::string Directory() {
  char pattern[] = "/tmp/brixley-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  return pattern;
}

host::ModuleServer* serverToClose = nullptr;
std::string directoryToRemove;

// At the end of the run the socket and its directory go.
void RemoveSocket() {
  if (serverToClose) serverToClose->Close();
  rmdir(directoryToRemove.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Resident resident;
  static host::ModuleServer server;
  static std::string directory = [] {
    std::string dir = Directory();
    std::string error;
    if (!server.Listen(dir, error)) std::abort();
    serverToClose = &server;
    directoryToRemove = dir;
    std::atexit(RemoveSocket);
    resident.Load();
    return dir;
  }();
  if (size > 4096) size = 4096;

  int client = socket(AF_UNIX, SOCK_STREAM, 0);
  if (client < 0) std::abort();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = host::ModuleSocketPath(directory);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
  if (size > 0 && send(client, data, size, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) std::abort();
  shutdown(client, SHUT_WR);

  bool unloaded = false;
  auto answer = [&unloaded](std::string_view request) {
    bool gone = false;
    std::string reply = host::AnswerModuleRequest(*resident.Machine, request, gone);
    unloaded = unloaded || gone;
    return reply;
  };
  for (int round = 0; round < 8; ++round) server.Serve(os::NowMs(), answer);
  if (server.Clients() != 0) std::abort();  // every client is answered or refused at once
  char reply[256];
  while (recv(client, reply, sizeof reply, MSG_DONTWAIT) > 0) {
  }
  close(client);
  if (unloaded || resident.Machine->Dos.Released) resident.Load();
  return 0;
}
