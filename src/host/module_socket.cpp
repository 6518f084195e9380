#include "host/module_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "os/environment.h"

namespace host {

namespace {

// A directory only this user can reach: not a link, a directory, the user's own, no access for
// the group or others.
bool CheckOwnDirectory(const std::string& directory, std::string& error) {
  struct stat status;
  if (lstat(directory.c_str(), &status) != 0) {
    error = directory + ": " + std::strerror(errno);
    return false;
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  if (S_ISLNK(status.st_mode))
    error = directory + " is a symbolic link";
  else if (!S_ISDIR(status.st_mode))
    error = directory + " is not a directory";
  else if (status.st_uid != getuid())
    error = directory + " belongs to another user";
  else if ((status.st_mode & 0077) != 0)
    error = directory + " is open to other users (mode " + mode + ", it must be 0700)";
  else
    return true;
  return false;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads one line of at most MaxRequestBytes within the time; false for anything else.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
  line.clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char ch;
    ssize_t got = read(fd, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (ch == '\n') return true;
    if (static_cast<unsigned char>(ch) < ' ' || static_cast<unsigned char>(ch) > '~') return false;
    line.push_back(ch);
    if (line.size() > MaxRequestBytes) return false;
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

ModuleSocketPlace ChooseModuleSocketDirectory() {
  const std::optional<std::string>& xdgRuntime = os::TheEnvironment().XdgRuntimeDir;
  const char* runtime = xdgRuntime ? xdgRuntime->c_str() : nullptr;
  // A relative or empty XDG_RUNTIME_DIR is no runtime directory at all.
  if (runtime && runtime[0] == '/') return {runtime, std::string(runtime) + "/brixley"};
  return {"", "/tmp/brixley-" + std::to_string(getuid())};
}

bool MakePrivateDirectory(const std::string& directory, std::string& error) {
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    error = directory + ": " + std::strerror(errno);
    return false;
  }
  return CheckOwnDirectory(directory, error);
}

bool ModuleSocketDirectory(std::string& directory, std::string& error) {
  ModuleSocketPlace place = ChooseModuleSocketDirectory();
  directory = place.Directory;
  if (!place.Parent.empty() && !CheckOwnDirectory(place.Parent, error)) return false;
  return MakePrivateDirectory(directory, error);
}

std::string ModuleSocketPath(const std::string& directory) { return directory + "/brixl.sock"; }

ModuleServer::ModuleServer() : AllowedUid(getuid()) {}
ModuleServer::~ModuleServer() {
  Close();
  for (const ModuleClient& client : clients_) close(client.Fd);
}

bool ModuleServer::Listen(const std::string& directory, std::string& error) {
  path_ = ModuleSocketPath(directory);
  int existing = Connect(path_);
  if (existing >= 0) {
    close(existing);
    error = "another copy answers at " + path_;
    return false;
  }
  unlink(path_.c_str());  // stale: its host has gone
  sockaddr_un address;
  if (!MakeAddress(path_, address)) {
    error = "socket path too long: " + path_;
    return false;
  }
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path_.c_str(), 0600) != 0 || listen(fd_, 16) != 0) {
    error = path_ + ": " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

void ModuleServer::AddPollFds(std::vector<pollfd>& fds) const {
  if (fd_ >= 0) fds.push_back({fd_, POLLIN, 0});
  for (const ModuleClient& client : clients_)
    fds.push_back({client.Fd, static_cast<short>(client.Answered ? POLLOUT : POLLIN), 0});
}

int ModuleServer::MsToDeadline(long now) const {
  long earliest = -1;
  for (const ModuleClient& client : clients_) {
    long left = client.Deadline > now ? client.Deadline - now : 0;
    if (earliest < 0 || left < earliest) earliest = left;
  }
  return static_cast<int>(earliest);
}

void ModuleServer::Take(long now) {
  while (fd_ >= 0) {
    int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN: none waiting; anything else: tried again at the next event
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != AllowedUid) {
      close(client);
      continue;
    }
    if (clients_.size() >= MaxModuleClients) {
      close(clients_.front().Fd);
      clients_.erase(clients_.begin());
    }
    clients_.push_back({client, now + ModuleClientDeadlineMs, {}, {}, false});
  }
}

bool ModuleServer::Progress(ModuleClient& client, long now, const Answer& answer) {
  if (now >= client.Deadline) return false;
  while (!client.Answered) {
    char bytes[MaxRequestBytes + 2];
    ssize_t got = recv(client.Fd, bytes, sizeof bytes, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got && !client.Answered; ++i) {
      unsigned char ch = static_cast<unsigned char>(bytes[i]);
      if (ch == '\n') {
        client.Reply = answer(client.Received);
        if (client.Reply.empty()) return false;
        client.Reply += "\n";
        client.Answered = true;
      } else if (ch < ' ' || ch > '~' || client.Received.size() >= MaxRequestBytes) {
        return false;
      } else {
        client.Received.push_back(static_cast<char>(ch));
      }
    }
    if (!client.Answered && got > 0 && static_cast<size_t>(got) < sizeof bytes) return true;
  }
  while (!client.Reply.empty()) {
    ssize_t put = send(client.Fd, client.Reply.data(), client.Reply.size(),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (put <= 0) return false;
    client.Reply.erase(0, static_cast<size_t>(put));
  }
  return false;  // answered in full
}

void ModuleServer::Serve(long now, const Answer& answer) {
  // An answer that waits for events itself (a pop-up's pause) serves nobody meanwhile.
  if (serving_) return;
  serving_ = true;
  Take(now);
  for (size_t i = 0; i < clients_.size();) {
    if (Progress(clients_[i], now, answer)) {
      ++i;
      continue;
    }
    close(clients_[i].Fd);
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  serving_ = false;
}

void ModuleServer::Close() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
    unlink(path_.c_str());
  }
}

AskResult AskResidentModule(const std::string& directory, std::string_view request,
                            std::string& reply, int timeoutMs) {
  std::string path = ModuleSocketPath(directory);
  int fd = Connect(path);
  if (fd < 0) {
    if (errno == ECONNREFUSED) unlink(path.c_str());  // its host was killed
    return AskResult::NotLoaded;
  }
  bool ok = WriteAll(fd, std::string(request) + "\n") && ReadLine(fd, reply, timeoutMs);
  close(fd);
  return ok ? AskResult::Answered : AskResult::NotLoaded;
}

std::string StaleListPath(const std::string& socketDirectory) {
  return socketDirectory + "/brixl.swap";
}

bool WriteStaleList(const std::string& socketDirectory, const std::vector<std::string>& files) {
  std::ofstream list(StaleListPath(socketDirectory), std::ios::trunc);
  for (const std::string& file : files) list << file << "\n";
  return static_cast<bool>(list.flush());
}

void ClearCopyDirectory(const std::string& socketDirectory) {
  if (socketDirectory.empty()) return;
  unlink(StaleListPath(socketDirectory).c_str());
  rmdir(socketDirectory.c_str());
}

void RemoveStaleHostFiles(const std::string& socketDirectory) {
  if (socketDirectory.empty()) return;
  std::string listPath = StaleListPath(socketDirectory);
  std::ifstream list(listPath);
  if (!list) return;
  std::string file;
  while (std::getline(list, file)) {
    struct stat info {};
    if (!file.empty() && lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid())
      unlink(file.c_str());
  }
  unlink(listPath.c_str());
}

}  // namespace host
