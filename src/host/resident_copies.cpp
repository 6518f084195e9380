#include "host/resident_copies.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>

#include "host/module_socket.h"

namespace host {

namespace {

// The terminal a copy hosts is answered at once, a pop-up's wait included: a copy that does not
// answer within this is taken as not loaded, so that a hung copy delays no other terminal long.
constexpr int TerminalReplyTimeoutMs = 1000;

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether the process of that number may still run (a number of another user's process too).
bool ProcessRuns(std::string_view number) {
  pid_t pid = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), pid);
  if (error != std::errc{} || pid <= 0) return false;
  return kill(pid, 0) == 0 || errno != ESRCH;
}

// What a copy that was killed left in its directory, and the directory.
void RemoveStaleCopy(const std::string& directory) {
  RemoveStaleHostFiles(directory);
  unlink(ModuleSocketPath(directory).c_str());
  rmdir(directory.c_str());
}

}  // namespace

std::string TerminalReply(uint64_t device, const std::string& name) {
  return "terminal " + std::to_string(device) + " " + (name.empty() ? "-" : name);
}

bool ParseTerminalReply(std::string_view reply, uint64_t& device, std::string& name) {
  constexpr std::string_view Lead = "terminal ";
  if (!reply.starts_with(Lead)) return false;
  reply.remove_prefix(Lead.size());
  size_t space = reply.find(' ');
  if (space == std::string_view::npos || space + 1 >= reply.size()) return false;
  auto [end, error] = std::from_chars(reply.data(), reply.data() + space, device);
  if (error != std::errc{} || end != reply.data() + space) return false;
  name = reply.substr(space + 1);
  return name.find(' ') == std::string::npos;
}

uint64_t ControllingTerminal() {
  // The seventh field of the process's status line; the name before it, in parentheses, may
  // hold anything, so the fields are counted from its closing parenthesis.
  std::ifstream status("/proc/self/stat");
  std::string line;
  if (!std::getline(status, line)) return 0;
  size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::string_view rest = std::string_view(line).substr(close + 1);
  for (int field = 0; field < 4; ++field) {  // state, parent, group, session
    size_t space = rest.find(' ', 1);
    if (space == std::string_view::npos) return 0;
    rest.remove_prefix(space);
  }
  rest.remove_prefix(1);
  long long encoded = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), encoded);
  if (error != std::errc{} || encoded <= 0) return 0;
  // The kernel's encoding: major in bits 8-15, minor in bits 0-7 and 20-31.
  unsigned major = static_cast<unsigned>((encoded >> 8) & 0xFF);
  unsigned minor = static_cast<unsigned>((encoded & 0xFF) | ((encoded >> 12) & 0xFFF00));
  return makedev(major, minor);
}

std::string OwnCopyDirectory(const std::string& socketDirectory) {
  return socketDirectory + "/" + std::to_string(getpid());
}

std::vector<ResidentCopy> FindResidentCopies(const std::string& socketDirectory) {
  std::vector<ResidentCopy> copies;
  if (socketDirectory.empty()) return copies;
  DIR* listing = opendir(socketDirectory.c_str());
  if (!listing) return copies;
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing))
    if (AllDigits(entry->d_name)) names.emplace_back(entry->d_name);
  closedir(listing);
  const std::string own = std::to_string(getpid());
  for (const std::string& name : names) {
    if (name == own) continue;
    std::string directory = socketDirectory + "/" + name;
    struct stat info {};
    if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid())
      continue;
    bool hadSocket = access(ModuleSocketPath(directory).c_str(), F_OK) == 0;
    std::string reply;
    if (AskResidentModule(directory, TerminalRequest, reply, TerminalReplyTimeoutMs) ==
        AskResult::Answered) {
      ResidentCopy copy{directory, 0, {}};
      if (ParseTerminalReply(reply, copy.Device, copy.Terminal)) copies.push_back(copy);
      continue;
    }
    // Nobody answers: a copy killed (its socket refused the call, or its process has gone),
    // unless it is one being installed right now, which has no socket yet.
    bool socketGone = access(ModuleSocketPath(directory).c_str(), F_OK) != 0;
    if ((hadSocket && socketGone) || !ProcessRuns(name)) RemoveStaleCopy(directory);
  }
  return copies;
}

std::string TerminalCopyDirectory(const std::string& socketDirectory) {
  uint64_t terminal = ControllingTerminal();
  if (terminal != 0)
    for (const ResidentCopy& copy : FindResidentCopies(socketDirectory))
      if (copy.Device == terminal) return copy.Directory;
  return OwnCopyDirectory(socketDirectory);
}

std::vector<std::string> ResidentCopyTerminals(const std::string& socketDirectory) {
  std::vector<std::string> terminals;
  for (const ResidentCopy& copy : FindResidentCopies(socketDirectory))
    if (copy.Device != 0) terminals.push_back(copy.Terminal);
  return terminals;
}

}  // namespace host
