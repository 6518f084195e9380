// Run after every test of the build: no process that a test started (each carries the build's
// test-run mark in its environment) may still run. What does is named and ended, and the check
// fails.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/leftover_processes.h"

int main() {
  const char* run = std::getenv(testing_support::TestRunSetting);
  if (!run || !*run) {
    std::fprintf(stderr, "%s is not set: nothing to check against\n",
                 testing_support::TestRunSetting);
    return 1;
  }
  std::string mark = std::string(testing_support::TestRunSetting) + "=" + run;
  std::vector<testing_support::RunningProcess> running =
      testing_support::ProcessesStillRunning(mark);
  for (const testing_support::RunningProcess& process : running) {
    std::printf("left running: %d %s (XDG_RUNTIME_DIR=%s)\n", static_cast<int>(process.Pid),
                process.Command.c_str(), process.RuntimeDirectory.c_str());
    kill(process.Pid, SIGKILL);
  }
  return running.empty() ? 0 : 1;
}
