// The resident copies of the user: one per terminal, each with a directory of its own under the
// socket directory (named by the copy's process number) that holds its socket, the list of its
// swap files and the swap files. A copy is found by the terminal it hosts: a program whose
// controlling terminal is a copy's pseudo-terminal belongs to that copy; any other terminal has
// none (a terminal or a tmux server started from a copy's shell is a terminal of its own).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The request that asks a copy which terminal it hosts, and its reply "terminal <device> <name>"
// (the pseudo-terminal's device number and path; device 0 while the shell has not started).
constexpr std::string_view TerminalRequest = "terminal";
std::string TerminalReply(uint64_t device, const std::string& name);
bool ParseTerminalReply(std::string_view reply, uint64_t& device, std::string& name);

struct ResidentCopy {
  std::string Directory;
  uint64_t Device = 0;  // its pseudo-terminal
  std::string Terminal;
};

// The device number of this process's controlling terminal; 0 when it has none.
uint64_t ControllingTerminal();

// The directory a copy started by this process would have.
std::string OwnCopyDirectory(const std::string& socketDirectory);

// The copies that answer under the socket directory. What copies that were killed left (a
// socket nobody answers, a directory whose process has gone) is removed on the way.
std::vector<ResidentCopy> FindResidentCopies(const std::string& socketDirectory);

// The directory of the copy whose terminal is this process's controlling terminal; else the
// directory this process would use as a new copy (not made yet).
std::string TerminalCopyDirectory(const std::string& socketDirectory);

// The terminals of the copies that answer (empty when none, or no socket directory).
std::vector<std::string> ResidentCopyTerminals(const std::string& socketDirectory);

}  // namespace host
