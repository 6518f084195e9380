// What end-to-end tests must not leave behind: processes that still run with a test's setting in
// their environment (a private runtime directory, the mark of this build's test run), and the
// sanitizers' reports of the hosts a test started, which go to files in its private directory.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The mark every end-to-end test and what it starts carry in their environment: the build's own
// directory, so that the test runs of other builds are not this one's.
constexpr char TestRunSetting[] = "BRIXLEY_TEST_RUN";

struct RunningProcess {
  pid_t Pid = 0;
  std::string Command;
  std::string RuntimeDirectory;  // its XDG_RUNTIME_DIR
};

// The processes but this one and its ancestors whose environment holds a setting that starts
// with the text (for example "XDG_RUNTIME_DIR=/tmp/brixl-r12-1/"); zombies are not running.
inline std::vector<RunningProcess> ProcessesWithSetting(const std::string& start) {
  std::vector<pid_t> ancestors;
  for (pid_t pid = getpid(); pid > 1;) {
    ancestors.push_back(pid);
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(status, line) || line.rfind(')') == std::string::npos) break;
    pid = std::atoi(line.c_str() + line.rfind(')') + 4);
  }
  std::vector<RunningProcess> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0 || std::find(ancestors.begin(), ancestors.end(), pid) != ancestors.end()) continue;
    std::string base = "/proc/" + std::string(entry->d_name);
    std::ifstream environ(base + "/environ", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    RunningProcess process{pid, {}, {}};
    bool marked = false;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\0', at);
      if (end == std::string::npos) end = text.size();
      std::string setting = text.substr(at, end - at);
      if (setting.starts_with(start)) marked = true;
      if (setting.starts_with("XDG_RUNTIME_DIR=")) process.RuntimeDirectory = setting.substr(16);
      at = end + 1;
    }
    if (!marked) continue;
    std::ifstream stat(base + "/stat");
    std::string line;
    if (std::getline(stat, line) && line.rfind(')') != std::string::npos &&
        line[line.rfind(')') + 2] == 'Z')
      continue;
    std::ifstream cmdline(base + "/cmdline", std::ios::binary);
    std::getline(cmdline, process.Command, '\0');
    found.push_back(process);
  }
  closedir(proc);
  return found;
}

// Waits a little for such processes to end (a host ending in order takes a moment); the ones
// that still run after it.
inline std::vector<RunningProcess> ProcessesStillRunning(const std::string& start,
                                                         int boundMs = 5000) {
  std::vector<RunningProcess> running = ProcessesWithSetting(start);
  for (int waited = 0; !running.empty() && waited < boundMs; waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    running = ProcessesWithSetting(start);
  }
  return running;
}

// The settings that send the sanitizers' reports of a program to files under the directory
// (<directory>/sanitizer.<pid>), kept with whatever options the test run sets.
inline std::vector<std::string> SanitizerLogSettings(const std::filesystem::path& directory) {
  std::vector<std::string> settings;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* given = std::getenv(name);
    std::string options = given && *given ? std::string(given) + ":" : std::string();
    settings.push_back(std::string(name) + "=" + options + "log_path=" +
                       (directory / "sanitizer").string());
  }
  return settings;
}

// The reports the sanitizers wrote under the directory, each after its file's name.
inline std::string SanitizerReports(const std::filesystem::path& directory) {
  std::string reports;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    if (!entry.path().filename().string().starts_with("sanitizer.")) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    reports += entry.path().string() + ":\n" +
               std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  return reports;
}

}  // namespace testing_support
