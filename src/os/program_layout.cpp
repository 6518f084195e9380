#include "os/program_layout.h"

#include "os/dos_files.h"

namespace os {

namespace fs = std::filesystem;

fs::path ExecutablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

ProgramLayout FindProgramLayout(const fs::path& executable, const Environment& environment) {
  ProgramLayout layout;
  fs::path directory = executable.parent_path();
  fs::path shared = directory.parent_path() / "share" / "brixley";
  std::error_code ec;
  if (directory.filename() == "bin" && fs::is_directory(shared, ec)) {
    layout.Kind = LayoutKind::Installed;
    layout.Shared = shared;
    std::optional<std::string> own = UserConfigDirectory(environment);
    if (own) {
      layout.Own = *own;
    } else {
      layout.OwnUnavailable =
          "brixl: HOME is not set, so there is no directory for your settings. Set HOME to "
          "your home directory (or XDG_CONFIG_HOME to a directory of your own) and start brixl "
          "again.";
    }
    return layout;
  }
  if (directory.empty()) directory = fs::current_path(ec);
  layout.Root = directory.parent_path();
  layout.Own = directory;
  return layout;
}

std::string CommandForExecutable(const fs::path& executable, const std::string& path) {
  if (executable.empty()) return "brixl";
  std::string name = executable.filename().string();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string directory = path.substr(start, end - start);
    start = end + 1;
    if (directory.empty() || directory[0] != '/') continue;  // only absolute entries hold anywhere
    std::error_code ec;
    fs::path candidate = fs::path(directory) / name;
    if (!fs::exists(candidate, ec)) continue;
    // The first match is the one the shell runs: it must be this executable.
    return fs::equivalent(candidate, executable, ec) ? name : executable.string();
  }
  return executable.string();
}

namespace {
std::string& CommandSetting() {
  static std::string command = "brixl";
  return command;
}
}  // namespace

const std::string& ProgramCommand() { return CommandSetting(); }
void SetProgramCommand(const std::string& command) { CommandSetting() = command; }

void UseProgramLayout(const ProgramLayout& layout, const fs::path& runtimeDirectory) {
  // C:\ (the swap files) is the resident copy's own directory in both layouts, so that copies
  // started from one folder or one install keep apart; the program's directory is set apart.
  SetDosRoot(runtimeDirectory);
  SetDosProgramDirectory(layout.Own, layout.Shared, layout.OwnUnavailable);
  SetDosCurrentDirectory(layout.Own);
}

}  // namespace os
