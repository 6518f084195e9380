#include "os/helper_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace os {

namespace {

constexpr int EndWaitMs = 500;

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// Waits for the child's end for at most ms; true when it ended (and was reaped).
bool Reaped(int pid, int ms) {
  for (long until = NowMs() + ms;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (NowMs() >= until) return false;
    timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

bool StartHelper(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 HelperProcess& helper, std::string& why) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    why = std::string("no socket for the helper: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The helper's input and output are its end of the socket, its errors go nowhere (it runs
  // while the reference is on the screen), and nothing else of the program's is open in it.
  posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  std::string path = program.string();
  argv.push_back(path.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pair[1]);
  if (failed != 0) {
    close(pair[0]);
    why = "the search helper " + path + " cannot be started: " + std::strerror(failed);
    return false;
  }
  helper = HelperProcess{pid, pair[0]};
  return true;
}

bool WriteToHelper(const HelperProcess& helper, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = send(helper.Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool ReadFromHelper(const HelperProcess& helper, size_t count, int deadlineMs, std::string& bytes) {
  bytes.clear();
  long until = NowMs() + deadlineMs;
  char buffer[65536];
  while (bytes.size() < count) {
    long left = until - NowMs();
    if (left <= 0) return false;
    pollfd fd{helper.Socket, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    size_t want = std::min(sizeof buffer, count - bytes.size());
    ssize_t got = recv(helper.Socket, buffer, want, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

void EndHelper(HelperProcess& helper) {
  if (helper.Socket >= 0) close(helper.Socket);
  if (helper.Pid > 0 && !Reaped(helper.Pid, EndWaitMs)) {
    kill(helper.Pid, SIGKILL);
    Reaped(helper.Pid, EndWaitMs);
  }
  helper = HelperProcess{};
}

}  // namespace os
