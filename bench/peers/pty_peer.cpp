#include "peers/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace peers {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool StartPeer(PtyPeer& peer, const std::vector<std::string>& argv, int rows, int columns,
               const std::string& directory, const std::vector<std::string>& environment) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    unsetenv("COLORTERM");
    unsetenv("TMUX");
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  peer.Pid = pid;
  peer.Master = master;
  return true;
}

void StopPeer(PtyPeer& peer) {
  if (peer.Pid <= 0) return;
  kill(peer.Pid, SIGHUP);
  close(peer.Master);
  int status = 0;
  waitpid(peer.Pid, &status, 0);
  peer.Pid = -1;
  peer.Master = -1;
}

namespace {

// Keeps the visible text of what came: control sequences and controls left out.
void KeepTail(PtyPeer& peer, const char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char ch = static_cast<unsigned char>(bytes[i]);
    if (ch >= 0x20 && ch != 0x7F) peer.Tail.push_back(static_cast<char>(ch));
  }
  if (peer.Tail.size() > 8192) peer.Tail.erase(0, peer.Tail.size() - 4096);
}

}  // namespace

bool Pump(PtyPeer& peer, int waitMs) {
  pollfd p{peer.Master, POLLIN, 0};
  int ready = poll(&p, 1, waitMs);
  if (ready <= 0) return ready == 0 || errno == EINTR;
  static char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(peer.Master, buffer, sizeof buffer);
    if (n > 0) {
      peer.Bytes += static_cast<size_t>(n);
      // Only the end of a big burst can hold a marker: escape sequences are dropped there.
      size_t from = n > 4096 ? static_cast<size_t>(n) - 4096 : 0;
      std::string_view chunk(buffer + from, static_cast<size_t>(n) - from);
      std::string plain;
      for (size_t i = 0; i < chunk.size(); ++i) {
        if (chunk[i] == '\x1b' && i + 1 < chunk.size() && chunk[i + 1] == '[') {
          i += 2;
          while (i < chunk.size() && !(chunk[i] >= 0x40 && chunk[i] <= 0x7E)) ++i;
        } else {
          plain.push_back(chunk[i]);
        }
      }
      KeepTail(peer, plain.data(), plain.size());
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

double WaitForMarker(PtyPeer& peer, const std::string& marker, int boundMs) {
  double start = NowMs();
  for (;;) {
    size_t at = peer.Tail.find(marker);
    if (at != std::string::npos) {
      peer.Tail.erase(0, at + marker.size());
      return NowMs();
    }
    if (NowMs() - start > boundMs) return -1;
    if (!Pump(peer, 50)) return -1;
  }
}

size_t ReadUntilQuiet(PtyPeer& peer, int quietMs, int boundMs) {
  size_t before = peer.Bytes;
  double start = NowMs();
  for (;;) {
    size_t was = peer.Bytes;
    if (!Pump(peer, quietMs)) break;
    if (peer.Bytes == was || NowMs() - start > boundMs) break;
  }
  return peer.Bytes - before;
}

bool WriteAll(PtyPeer& peer, const std::string& bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    pollfd p[1] = {{peer.Master, POLLOUT | POLLIN, 0}};
    if (poll(p, 1, 5000) <= 0) return false;
    if (p[0].revents & POLLIN) Pump(peer, 0);
    if (!(p[0].revents & POLLOUT)) continue;
    ssize_t n = write(peer.Master, bytes.data() + put, std::min<size_t>(bytes.size() - put, 4096));
    if (n > 0) put += static_cast<size_t>(n);
    else if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
  }
  return true;
}

double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');  // the command's name may hold spaces
  if (end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long PssKb(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(file, line))
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  return -1;
}

Spread SpreadOf(std::vector<double> figures) {
  Spread s;
  if (figures.empty()) return s;
  std::sort(figures.begin(), figures.end());
  size_t n = figures.size();
  s.Median = n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
  s.Low = figures.front();
  s.High = figures.back();
  return s;
}

}  // namespace peers
