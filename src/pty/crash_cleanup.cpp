#include "pty/crash_cleanup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "terminal/terminal_guard.h"

namespace pty {

namespace {

constexpr int MaxLeftovers = 8;

char paths[MaxLeftovers][PATH_MAX] = {};
volatile sig_atomic_t count = 0;
volatile pid_t shell = -1;
char directory[PATH_MAX] = {};
std::string coveredScreen;  // given to the guard only while it is not being written

}  // namespace

void NoteLeftover(const std::string& path) {
  if (count >= MaxLeftovers || path.empty() || path.size() >= PATH_MAX) return;
  std::memcpy(paths[count], path.c_str(), path.size() + 1);
  count = count + 1;
}

void NoteLeftoverShell(pid_t pid) { shell = pid; }

void NoteLeftoverDirectory(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  std::memcpy(directory, path.c_str(), path.size() + 1);
}

void RemoveLeftovers() {
  if (shell > 0) kill(shell, SIGHUP);
  for (int i = 0; i < count; ++i) {
    struct stat info {};
    if (lstat(paths[i], &info) == 0 && (S_ISREG(info.st_mode) || S_ISSOCK(info.st_mode)))
      unlink(paths[i]);
  }
  if (directory[0] != '\0') rmdir(directory);
}

void NoteCoveredScreen(std::string bytes) {
  terminal::SetCrashScreen(nullptr, 0);
  coveredScreen = std::move(bytes);
  terminal::SetCrashScreen(coveredScreen.data(), coveredScreen.size());
}

void ForgetCoveredScreen() { terminal::SetCrashScreen(nullptr, 0); }

}  // namespace pty
