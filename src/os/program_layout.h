// Where the program's files are. Two layouts, told apart by where the executable is:
//   portable   <root>/brixdesk/brixl beside brixopts.r and the topic files (the build tree, an
//              unpacked copy); the program's directory is <root>/brixdesk;
//   installed  <prefix>/bin/brixl with <prefix>/share/brixley/ (the topic files and the shipped
//              settings); the program's directory is the user's own ($XDG_CONFIG_HOME/brixley,
//              the shared directory behind it for the topic files).
// In both, C:\ (the swap files) is the resident copy's own runtime directory.
// In both, the current directory of the start-up read is the program's directory.
#pragma once

#include <filesystem>
#include <string>

#include "os/environment.h"

namespace os {

enum class LayoutKind { Portable, Installed };

struct ProgramLayout {
  LayoutKind Kind = LayoutKind::Portable;
  std::filesystem::path Root;          // portable: the directory that holds brixdesk/
  std::filesystem::path Own;           // the program's directory, read and written
  std::filesystem::path Shared;        // installed: the shared data directory
  std::string OwnUnavailable;          // installed: why the user has no directory of their own
};

// The executable's own path, links resolved; empty when the system cannot tell.
std::filesystem::path ExecutablePath();

// The layout of an executable at that path.
ProgramLayout FindProgramLayout(const std::filesystem::path& executable,
                                const Environment& environment);

// What a user types to start this executable: its name alone where the search path finds this
// very file by it, else its full path.
std::string CommandForExecutable(const std::filesystem::path& executable, const std::string& path);
// The command the program's messages tell the user to type ("brixl" unless set).
const std::string& ProgramCommand();
void SetProgramCommand(const std::string& command);

// Makes the DOS paths resolve in the layout; runtimeDirectory (the resident copy's own) is C:\.
void UseProgramLayout(const ProgramLayout& layout, const std::filesystem::path& runtimeDirectory);

}  // namespace os
