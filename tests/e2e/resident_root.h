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

inline void RemoveResidentRoot(const std::filesystem::path& root) {
  if (!root.empty()) RemoveTree(root);
}

// The environment a copy runs in: the root's home and runtime directory, and the profile a
// POSIX shell reads.
inline std::vector<std::string> ResidentEnvironment(const std::filesystem::path& root) {
  return {"HOME=" + (root / "home").string(), "XDG_RUNTIME_DIR=" + (root / "run").string(),
          "ENV=" + (root / "home" / ".profile").string()};
}

}  // namespace testing_support
