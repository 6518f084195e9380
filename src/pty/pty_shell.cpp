#include "pty/pty_shell.h"

#include <fcntl.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "os/environment.h"

namespace pty {

std::string LoginShell() {
  // SHELL first, as tmux and screen take it: the user's choice for this session; then the
  // password database's login shell.
  const std::optional<std::string>& shell = os::TheEnvironment().Shell;
  if (shell && !shell->empty() && (*shell)[0] == '/' && access(shell->c_str(), X_OK) == 0)
    return *shell;
  struct passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_shell && entry->pw_shell[0] == '/' && access(entry->pw_shell, X_OK) == 0)
    return entry->pw_shell;
  return "/bin/sh";
}

bool SpawnShell(const std::string& shell, int rows, int columns, PtyShell& pty, std::string& error) {
  struct winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    error = std::string("cannot start a shell: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // The child: the shell as a login shell, its name led by a dash.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    std::string name = shell.substr(shell.rfind('/') + 1);
    std::string argv0 = "-" + name;
    execl(shell.c_str(), argv0.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int flags = fcntl(master, F_GETFL);
  if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) < 0 ||
      fcntl(master, F_SETFD, FD_CLOEXEC) < 0) {
    error = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
    close(master);
    kill(pid, SIGHUP);
    waitpid(pid, nullptr, 0);
    return false;
  }
  pty.MasterFd = master;
  pty.Pid = pid;
  char name[128];
  struct stat info {};
  if (ptsname_r(master, name, sizeof name) == 0 && stat(name, &info) == 0) {
    pty.Terminal = name;
    pty.Device = info.st_rdev;
  }
  return true;
}

bool ResizeShell(const PtyShell& pty, int rows, int columns) {
  struct winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return ioctl(pty.MasterFd, TIOCSWINSZ, &size) == 0;
}

long ReadFromShell(const PtyShell& pty, char* buffer, unsigned long size) {
  for (;;) {
    ssize_t got = read(pty.MasterFd, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return -1;
    return 0;  // EIO: the slave side is closed, the shell has gone
  }
}

int ReapShell(PtyShell& pty) {
  int status = 0;
  int result = 0;
  if (pty.Pid > 0) {
    while (waitpid(pty.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    pty.Pid = -1;
  }
  if (pty.MasterFd >= 0) {
    close(pty.MasterFd);
    pty.MasterFd = -1;
  }
  return result;
}

}  // namespace pty
