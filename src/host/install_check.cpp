#include "host/install_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/host_dos.h"
#include "host/host_module.h"
#include "host/module_socket.h"

namespace host {

std::string InstallRefusal(const std::string& socketDirectory, const std::string& socketError,
                           const std::string& swapDirectory) {
  const std::string noPlace =
      "cannot install: no safe directory for the socket of the resident copy: ";
  if (!socketError.empty()) return noPlace + socketError;
  std::string reply;
  if (AskResidentModule(socketDirectory, QueryRequest, reply) == AskResult::Answered) return {};
  if (isatty(STDIN_FILENO) != 1)
    return "cannot install: standard input is not a terminal (the resident copy runs the shell "
           "on it)";
  // The new copy's own directory, for its socket and swap files.
  std::string error;
  if (!MakePrivateDirectory(socketDirectory, error)) return noPlace + error;
  // The swap files are made there once the install has said it is done: checked before.
  if (!DirectoryPrivate(swapDirectory))
    return "cannot install: " + swapDirectory +
           " (where the swap files go) is not a directory of this user that only this user can "
           "write to";
  if (access(swapDirectory.c_str(), W_OK) != 0)
    return "cannot install: " + swapDirectory + " (where the swap files go): " +
           std::strerror(errno);
  return {};
}

}  // namespace host
