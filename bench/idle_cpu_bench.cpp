// The CPU time of `brixl /S` left alone for five seconds in a terminal (tmux), once its start is
// over: waiting for a key blocks in poll(), so the figure should be next to nothing.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_driver.h"

namespace fs = std::filesystem;

namespace {

// The time a process has run on a CPU, in microseconds (-1 when it cannot be read).
long CpuMicroseconds(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = -1;
  if (!(file >> nanoseconds)) return -1;
  return static_cast<long>(nanoseconds / 1000);
}

void Wait(int seconds) {
  timespec left{seconds, 0};
  while (nanosleep(&left, &left) != 0) {
  }
}

}  // namespace

int main() {
  if (!testing_support::TmuxAvailable()) {
    std::puts("tmux is not installed: no figure");
    return 0;
  }
  fs::path root = fs::temp_directory_path() / ("brixl-idle-" + std::to_string(getpid()));
  fs::create_directories(root / "brixdesk");
  fs::create_directories(root / "work");
  fs::copy_file(BRIXL_BINARY, root / "brixdesk" / "brixl");
  fs::copy_file(fs::path(BRIXDESK_DIR) / "brixopts.r", root / "brixdesk" / "brixopts.r");
  fs::copy_file(fs::path(BRIXDESK_DIR) / "brixopts.r", root / "work" / "brixopts.r");

  int result = 1;
  {
    testing_support::TmuxSession tmux;
    if (tmux.Start("sh -c 'echo $$ > brixl.pid; exec ../brixdesk/brixl /S'", root / "work") &&
        tmux.WaitForText("\x1b[", true)) {
      std::ifstream pidFile(root / "work" / "brixl.pid");
      int pid = 0;
      pidFile >> pid;
      // The start (title pause, the menu opening) is over after two seconds; then five idle.
      Wait(2);
      long before = CpuMicroseconds(pid);
      Wait(5);
      long after = CpuMicroseconds(pid);
      if (pid > 0 && before >= 0 && after >= 0) {
        std::printf("brixl /S idle for 5 s: %.3f ms of CPU time (its first 2 s: %.3f ms)\n",
                    (after - before) / 1000.0, before / 1000.0);
        result = 0;
      }
      tmux.SendKeys({"Escape"});
      tmux.WaitForExit();
    }
    if (result != 0) std::puts("brixl /S could not be started in tmux: no figure");
  }
  fs::remove_all(root);
  return result;
}
