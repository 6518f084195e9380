// What both relays of the peers benchmark do around their loop: the program started on a
// pseudo-terminal of the terminal's size, the terminal raw meanwhile, and both given back at the
// end.
#pragma once

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace peers {

struct RelayShell {
  termios Saved{};
  int Master = -1;
  pid_t Pid = -1;
};

// argv: the relay's own; argv[1] and on, the program. false (said on standard error) when the
// program cannot be started.
inline bool StartRelayShell(const char* name, int argc, char** argv, RelayShell& shell) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s program [arguments...]\n", name);
    return false;
  }
  winsize size{};
  if (tcgetattr(STDIN_FILENO, &shell.Saved) != 0 || ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    std::perror((std::string(name) + ": terminal").c_str());
    return false;
  }
  shell.Pid = forkpty(&shell.Master, nullptr, &shell.Saved, &size);
  if (shell.Pid < 0) {
    std::perror((std::string(name) + ": forkpty").c_str());
    return false;
  }
  if (shell.Pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  termios raw = shell.Saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  return true;
}

// The terminal's modes given back, the program's side closed and the program waited for.
inline void EndRelayShell(const RelayShell& shell) {
  tcsetattr(STDIN_FILENO, TCSANOW, &shell.Saved);
  close(shell.Master);
  int status = 0;
  waitpid(shell.Pid, &status, 0);
}

}  // namespace peers
