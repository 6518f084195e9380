#include "pty/relay_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include <cerrno>


namespace pty {

namespace {

constexpr size_t KeptQueueCapacity = 65536;

}  // namespace

void DropQueued(ByteQueue& queue);

namespace {

// Written bytes are cut off the front once they make up most of the buffer.
void Compact(ByteQueue& queue) {
  if (queue.Start == queue.Bytes.size()) {
    DropQueued(queue);
  } else if (queue.Start > 65536 && queue.Start * 2 > queue.Bytes.size()) {
    queue.Bytes.erase(0, queue.Start);
    queue.Start = 0;
  }
}

// Writes what the non-blocking descriptor takes now; bytes is left holding the rest.
Flush WriteNow(int fd, std::string_view& bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Flush::Waiting;
    return Flush::Gone;
  }
  return Flush::Empty;
}

}  // namespace

size_t QueuedBytes(const ByteQueue& queue) { return queue.Bytes.size() - queue.Start; }

void QueueBytes(ByteQueue& queue, std::string_view bytes) { queue.Bytes.append(bytes); }

void DropQueued(ByteQueue& queue) {
  // The room a burst needed goes back with it: an empty queue keeps only a read's worth.
  if (queue.Bytes.capacity() > KeptQueueCapacity) std::string().swap(queue.Bytes);
  queue.Bytes.clear();
  queue.Start = 0;
}

Flush FlushQueue(ByteQueue& queue, int fd) {
  std::string_view rest(queue.Bytes.data() + queue.Start, QueuedBytes(queue));
  Flush flush = WriteNow(fd, rest);
  queue.Start = queue.Bytes.size() - rest.size();
  Compact(queue);
  return flush;
}

Flush WriteBehindQueue(ByteQueue& queue, int fd, std::string_view bytes) {
  if (QueuedBytes(queue) > 0) {
    QueueBytes(queue, bytes);
    return FlushQueue(queue, fd);
  }
  Flush flush = WriteNow(fd, bytes);
  QueueBytes(queue, bytes);  // what the descriptor did not take
  return flush;
}

bool DrainQueue(ByteQueue& queue, int fd, int stallMs) {
  for (;;) {
    size_t before = QueuedBytes(queue);
    Flush flush = FlushQueue(queue, fd);
    if (flush == Flush::Empty) return true;
    if (flush == Flush::Gone) return false;
    if (QueuedBytes(queue) < before) continue;
    pollfd out{fd, POLLOUT, 0};
    int ready = poll(&out, 1, stallMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
  }
}

int OpenTerminalWriter() {
  struct stat original {}, reopened {};
  int fd = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && fstat(STDOUT_FILENO, &original) == 0 && fstat(fd, &reopened) == 0 &&
      original.st_dev == reopened.st_dev && original.st_ino == reopened.st_ino &&
      original.st_rdev == reopened.st_rdev)
    return fd;
  if (fd >= 0) close(fd);
  return STDOUT_FILENO;
}

size_t SignalCharacterAt(int ptyFd, std::string_view bytes) {
  termios modes{};
  if (tcgetattr(ptyFd, &modes) != 0 || !(modes.c_lflag & ISIG) || (modes.c_lflag & NOFLSH))
    return std::string_view::npos;
  for (size_t i = 0; i < bytes.size(); ++i) {
    cc_t ch = static_cast<cc_t>(bytes[i]);
    if (ch == _POSIX_VDISABLE) continue;
    if (ch == modes.c_cc[VINTR] || ch == modes.c_cc[VQUIT] || ch == modes.c_cc[VSUSP]) return i;
  }
  return std::string_view::npos;
}

void DropPendingShellInput(int ptyFd) {
  // Flushing the master's output drops what is still on its way to the other side; what the
  // other side's line discipline already holds is dropped through that side, opened for the
  // moment (holding it open would hide the shell's end).
  tcflush(ptyFd, TCOFLUSH);
  char name[128];
  if (ptsname_r(ptyFd, name, sizeof name) != 0) return;
  int terminal = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (terminal < 0) return;
  tcflush(terminal, TCIFLUSH);
  close(terminal);
}

}  // namespace pty
