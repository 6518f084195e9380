// The CPU time of `brixl /S` left alone for five seconds in a terminal (tmux): waiting for a key
// must block in poll(), so the figure should be a few milliseconds at most.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tmux_driver.h"

namespace fs = std::filesystem;

namespace {

// User and system CPU time of a process, in milliseconds (-1 when it cannot be read).
long CpuMs(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::atol(field.c_str());
    if (index == 15) {
      stime = std::atol(field.c_str());
      return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
    }
  }
  return -1;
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
      long before = CpuMs(pid);
      timespec idle{5, 0};
      while (nanosleep(&idle, &idle) != 0) {
      }
      long after = CpuMs(pid);
      if (pid > 0 && before >= 0 && after >= 0) {
        std::printf("brixl /S idle for 5 s: %ld ms of CPU time (before the wait: %ld ms)\n",
                    after - before, before);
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
