// The floor of the peers benchmark: the least a program between the shell and the terminal does
// without ever blocking on either side. One thread: a pseudo-terminal for the program, the
// terminal raw, both descriptors non-blocking; what a side does not take now waits in a bounded
// queue, and the other side is read only while that queue has room. No record of the screen, no
// hot key.
//   queue_relay program [arguments...]
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "relay_shell.h"

namespace {

constexpr size_t QueueBound = 4u << 20;

struct Queue {
  std::string Bytes;
  size_t Start = 0;
  size_t Size() const { return Bytes.size() - Start; }
};

// Writes what fd takes now; false once it is gone.
bool Flush(Queue& q, int fd) {
  while (q.Size() > 0) {
    ssize_t put = write(fd, q.Bytes.data() + q.Start, q.Size());
    if (put > 0) {
      q.Start += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) break;
    return false;
  }
  if (q.Start == q.Bytes.size()) {
    q.Bytes.clear();
    q.Start = 0;
  } else if (q.Start > (1u << 16) && q.Start * 2 > q.Bytes.size()) {
    q.Bytes.erase(0, q.Start);
    q.Start = 0;
  }
  return true;
}

// One read of from, written behind what waits for to; false once from has ended or to is gone.
bool Pass(int from, Queue& q, int to) {
  static char bytes[65536];
  ssize_t n = read(from, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  q.Bytes.append(bytes, static_cast<size_t>(n));
  return Flush(q, to);
}

}  // namespace

int main(int argc, char** argv) {
  peers::RelayShell shell;
  if (!StartRelayShell("queue_relay", argc, argv, shell)) return argc < 2 ? 2 : 1;
  const int master = shell.Master;
  // The terminal written through a descriptor of its own, so that its non-blocking mode stays
  // off the open file the caller shares.
  int out = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (out < 0) out = STDOUT_FILENO;
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  Queue toShell, toTerminal;
  for (;;) {
    short shellEvents = static_cast<short>((toTerminal.Size() < QueueBound ? POLLIN : 0) |
                                           (toShell.Size() > 0 ? POLLOUT : 0));
    pollfd fds[3] = {{toShell.Size() < QueueBound ? STDIN_FILENO : -1, POLLIN, 0},
                     {master, shellEvents, 0},
                     {toTerminal.Size() > 0 ? out : -1, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents && !Flush(toTerminal, out)) break;
    if ((fds[1].revents & POLLOUT) && !Flush(toShell, master)) break;
    if (fds[0].revents && !Pass(STDIN_FILENO, toShell, master)) break;
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !Pass(master, toTerminal, out)) break;
  }
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) & ~O_NONBLOCK);
  EndRelayShell(shell);
  return 0;
}
