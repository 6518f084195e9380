// Export files: what the user is reading, written as a new plain-text file in the user's export
// directory. A file is never replaced: a taken name gets a -2, -3 ... suffix.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "os/environment.h"

namespace os {

// The directory exports go to: BRIXLEY_EXPORT_DIR when it is set and not empty, else HOME;
// empty when neither is set.
std::filesystem::path ExportDirectory(const Environment& environment = TheEnvironment());

// The local date and time as YYYYMMDD-HHMMSS.
std::string LocalTimeStamp();

struct ExportResult {
  bool Ok = false;
  std::filesystem::path Path;  // the file written
  std::string Error;           // why nothing was written
};

// Writes the text to a new file "brixley-<stem>-<stamp>.txt" of the directory, or with "-2",
// "-3" ... before ".txt" when that name is taken. The file is created exclusively (no link is
// followed, no file replaced); a failed write removes what it created.
ExportResult WriteExportFile(const std::filesystem::path& directory, std::string_view stem,
                             std::string_view stamp, std::string_view text);

// A name's stem for a file name: letters and digits in lower case, every other run of
// characters one '-', none at either end, at most 40 characters; "text" when nothing is left.
std::string ExportStem(std::string_view name);

}  // namespace os
