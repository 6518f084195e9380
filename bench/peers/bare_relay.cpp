// The least a program between the shell and the terminal does, as a floor for the peers
// benchmark: a pseudo-terminal for the program, the terminal raw, then each read of either side
// written to the other as it comes. No record of the screen, no queues, no hot key.
//   bare_relay program [arguments...]
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "relay_shell.h"

namespace {

bool WriteAll(int fd, const char* bytes, ssize_t n) {
  while (n > 0) {
    ssize_t put = write(fd, bytes, static_cast<size_t>(n));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    n -= put;
  }
  return true;
}

// One read of from written to to; false once from has ended or to is gone.
bool Pass(int from, int to) {
  static char bytes[65536];
  ssize_t n = read(from, bytes, sizeof bytes);
  if (n < 0 && errno == EINTR) return true;
  return n > 0 && WriteAll(to, bytes, n);
}

}  // namespace

int main(int argc, char** argv) {
  peers::RelayShell shell;
  if (!StartRelayShell("bare_relay", argc, argv, shell)) return argc < 2 ? 2 : 1;
  const int master = shell.Master;
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents && !Pass(STDIN_FILENO, master)) break;
    if (fds[1].revents && !Pass(master, STDOUT_FILENO)) break;
  }
  EndRelayShell(shell);
  return 0;
}
