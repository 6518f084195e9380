// The least a program between the shell and the terminal does, as a floor for the peers
// benchmark: a pseudo-terminal for the program, the terminal raw, then each read of either side
// written to the other as it comes. No record of the screen, no queues, no hot key.
//   bare_relay program [arguments...]
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_relay program [arguments...]\n");
    return 2;
  }
  termios saved{};
  winsize size{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0 || ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    std::perror("bare_relay: terminal");
    return 1;
  }
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &saved, &size);
  if (pid < 0) {
    std::perror("bare_relay: forkpty");
    return 1;
  }
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents && !Pass(STDIN_FILENO, master)) break;
    if (fds[1].revents && !Pass(master, STDOUT_FILENO)) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return 0;
}
