// A private root for a resident copy under test: a home whose login profiles set the prompt the
// tests wait for, a runtime directory of its own for the copy's socket, and a copy of the built
// data directory with the program and the shipped settings. Each test makes its own, so that no
// two tests (nor the user's own copy) share a home, a socket or a swap file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/leftover_processes.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace testing_support {

// The settings the program ships with: the hot key Alt + Home.
inline const std::string ShippedSettings("\x01\x04\x01\x0e\x0a\x02\x01", 7);
// A login profile whose prompt the tests wait for.
inline const std::string ReadyPrompt = "PS1='ready> '\n";

// Fills an existing directory: home/ with .bash_profile and .profile holding the prompt, run/
// (mode 0700, the copy's XDG_RUNTIME_DIR), and brixdesk/ with the data, the program and the
// shipped settings.
inline void FillResidentRoot(const std::filesystem::path& root,
                             const std::string& prompt = ReadyPrompt) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "home");
  fs::create_directories(root / "run");
  chmod((root / "run").c_str(), 0700);
  fs::copy(BRIXDESK_DIR, root / "brixdesk", fs::copy_options::recursive);
  fs::copy_file(BRIXL_BINARY, root / "brixdesk" / "brixl", fs::copy_options::overwrite_existing);
  WriteFile(root / "brixdesk" / "brixopts.r", ShippedSettings);
  WriteFile(root / "home" / ".bash_profile", prompt);
  WriteFile(root / "home" / ".profile", prompt);
}

// A fresh root in the temporary directory, named by the tag, the process and a count. The name
// is kept short: the copy's socket path under it must fit a Unix socket address.
inline std::filesystem::path MakeResidentRoot(const std::string& tag,
                                              const std::string& prompt = ReadyPrompt) {
  static int count = 0;
  std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("brixl-" + tag + std::to_string(getpid()) + "-" + std::to_string(++count));
  RemoveTree(root);
  FillResidentRoot(root, prompt);
  return root;
}

// What the test left: a process that still runs with the root's runtime directory (ended, and
// the test fails), and a sanitizer's report of a host it started (the test fails with it).
inline void ExpectNothingLeftBehind(const std::filesystem::path& root) {
  if (root.empty()) return;
  std::string runtime = "XDG_RUNTIME_DIR=" + (root / "run").string();
  for (const RunningProcess& process : ProcessesStillRunning(runtime)) {
    ADD_FAILURE() << "left running: " << process.Pid << " " << process.Command;
    kill(process.Pid, SIGKILL);
  }
  std::string reports = SanitizerReports(root);
  if (!reports.empty()) ADD_FAILURE() << "sanitizer reports of the hosts:\n" << reports;
}

inline void RemoveResidentRoot(const std::filesystem::path& root) {
  if (root.empty()) return;
  ExpectNothingLeftBehind(root);
  RemoveTree(root);
}

// The environment a copy runs in: the root's home and runtime directory, the profile a POSIX
// shell reads, and the sanitizers' reports into files of the root.
inline std::vector<std::string> ResidentEnvironment(const std::filesystem::path& root) {
  std::vector<std::string> environment = {"HOME=" + (root / "home").string(),
                                          "XDG_RUNTIME_DIR=" + (root / "run").string(),
                                          "ENV=" + (root / "home" / ".profile").string()};
  for (const std::string& setting : SanitizerLogSettings(root)) environment.push_back(setting);
  return environment;
}

// The directories of the resident copies under the root's runtime directory: one a copy, named
// by its process, holding its socket and swap files.
inline std::vector<std::filesystem::path> CopyDirectories(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> copies;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root / "run" / "brixley", ec))
    if (entry.is_directory() && !entry.path().filename().string().empty() &&
        entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos)
      copies.push_back(entry.path());
  return copies;
}

// The one copy's directory (a path that does not exist when there is none).
inline std::filesystem::path CopyDirectory(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> copies = CopyDirectories(root);
  return copies.size() == 1 ? copies[0] : root / "run" / "brixley" / "no-single-copy";
}

// Runs a command line as a job of the pane's shell, in the directory the shell runs in, with
// standard input from /dev/null: what it wrote, then its exit status on a line. In the
// background, the job waits until release() has been called (while the reference holds the
// shell's terminal, say) and the result is read after it.
inline std::string RunInShell(TmuxSession& tmux, const std::filesystem::path& directory,
                              const std::string& command, void (*release)(TmuxSession&) = nullptr) {
  namespace fs = std::filesystem;
  fs::path result = directory / "ran.txt", go = directory / "ran.go";
  fs::remove(result);
  fs::remove(go);
  std::string run = command + " < /dev/null > ran.tmp 2>&1; echo $? >> ran.tmp; mv ran.tmp ran.txt";
  if (release) {
    tmux.SendText("(while [ ! -e ran.go ]; do sleep 0.05; done; " + run + ") &\n");
    release(tmux);
    WriteFile(go, "");
  } else {
    tmux.SendText(run + "\n");
  }
  for (int i = 0; i < 1000 && !fs::exists(result); ++i) usleep(20000);
  return fs::exists(result) ? ReadFile(result) : "(nothing ran)";
}

}  // namespace testing_support
