// The program's environment with BRIXLEY_EXPORT_DIR set to a test's own directory for the
// scope, so that no export reaches the real home directory; the environment before is put back.
#pragma once

#include <filesystem>

#include "os/environment.h"

namespace testing_support {

class ScopedExportDir {
 public:
  explicit ScopedExportDir(const std::filesystem::path& directory)
      : saved_(os::TheEnvironment()) {
    os::Environment environment = saved_;
    environment.ExportDir = directory.string();
    environment.Home.reset();
    os::SetEnvironment(environment);
  }
  ~ScopedExportDir() { os::SetEnvironment(saved_); }
  ScopedExportDir(const ScopedExportDir&) = delete;
  ScopedExportDir& operator=(const ScopedExportDir&) = delete;

 private:
  os::Environment saved_;
};

}  // namespace testing_support
