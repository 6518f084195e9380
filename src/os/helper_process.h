// A helper program the program runs beside itself while it needs it: started with a socket as
// its standard input and output (nothing else of the program's is open in it), talked to in
// bytes with a deadline, and ended with its socket closed and its exit waited for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace os {

struct HelperProcess {
  int Pid = -1;
  int Socket = -1;
};

// Starts the program with the arguments; false and why when it cannot be started.
bool StartHelper(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 HelperProcess& helper, std::string& why);
// Writes all the bytes; false when the helper is gone.
bool WriteToHelper(const HelperProcess& helper, std::string_view bytes);
// Reads exactly count bytes within the deadline (milliseconds for the whole read); false when
// the helper ends first, or is too slow.
bool ReadFromHelper(const HelperProcess& helper, size_t count, int deadlineMs, std::string& bytes);
// Closes the socket (the helper ends at its end of input) and waits for it; a helper that does
// not end at once is killed.
void EndHelper(HelperProcess& helper);

}  // namespace os
