// Writing the user's files without going around their protection: whole-file replacement that
// never leaves a damaged file and never writes a read-only one, and the user's own directory
// made ready on first use.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace os {

// Replaces the file's contents. A file that exists must be writable (its mode allows writing and
// the host opens it for writing); it is then replaced by a new file written beside it (same mode)
// and renamed into place, or, where no new file can be made in its directory, written over in
// place and flushed. A link is written through, in place. False, and the file as it was, when
// it is read-only or nothing could be written; errno then says why.
bool ReplaceFileSafely(const std::filesystem::path& path, std::string_view contents);

// Makes the directory and the configuration directory that holds it (mode 0700 where made; the
// directory above both, the home, must be there) and, on first use, copies the shipped settings
// file brixopts.r into it from shared. False with a message a user can act on.
bool PrepareOwnDirectory(const std::filesystem::path& own, const std::filesystem::path& shared,
                         std::string& error);

}  // namespace os
