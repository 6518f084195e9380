// Before an install writes anything: what would keep a resident copy from working here, so
// that it is refused at once with a reason instead of installing a copy that cannot run or
// cannot be reached.
#pragma once

#include <string>

namespace host {

// The reason an install must be refused (a line without "brixl: "), or empty when it can go on.
// socketDirectory: this terminal's copy's directory, or the one a new copy would have, which is
// made here; socketError: why the socket directory cannot be used (empty: it can);
// swapDirectory: where the swap files go (the new copy's own directory), which must then be the
// user's own and writable. A copy already resident for this terminal lets the install go on,
// which then refuses with its own message.
std::string InstallRefusal(const std::string& socketDirectory, const std::string& socketError,
                           const std::string& swapDirectory);

}  // namespace host
