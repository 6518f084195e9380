// Writing a whole buffer to a file descriptor, however the kernel cuts the writes.
#pragma once

#include <string_view>

namespace os {

// Writes every byte, going on after a partial write or an interrupted call; false on an error
// (errno tells which).
bool WriteAll(int fd, std::string_view data);

}  // namespace os
