// DOS paths and files on the host. Every drive letter C to Z maps to the DOS root; the program's
// directory \brixdesk\ is the root's brixdesk/ unless it is set apart (the installed layout: the
// user's own directory, with a shared read-only directory behind it for the files the user has
// no copy of); names resolve without regard to case; a path that starts with ":" or "\" names no
// drive and does not resolve; a plain name is looked up in the current directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

void SetDosRoot(const std::filesystem::path& root);
const std::filesystem::path& DosRoot();
// The directory plain names resolve in (the process's working directory unless set).
void SetDosCurrentDirectory(const std::filesystem::path& directory);
// Sets the program's directory apart from the root: own is where its files are read and
// written, shared where a file missing from own is read from. An empty own with a reason: the
// user has no directory of their own (PrepareProgramDirectory says why).
void SetDosProgramDirectory(const std::filesystem::path& own, const std::filesystem::path& shared,
                            const std::string& unavailable = {});
// Makes the user's own program directory ready: made when missing, with the shipped settings
// file copied from the shared directory on first use. True at once where the program's
// directory is not set apart; false with a message a user can act on.
bool PrepareProgramDirectory(std::string& error);

// The host path of a DOS path; an existing file or directory is matched without regard to case,
// a missing last component keeps its spelling. Empty when the path does not resolve.
std::optional<std::filesystem::path> ResolveDosPath(std::string_view dosPath);
// The same; for writing, a file of the program's directory is always the user's own copy.
std::optional<std::filesystem::path> ResolveDosPathForWriting(std::string_view dosPath,
                                                              bool writing);

// Why a file could not be read or replaced: its host path (the DOS path itself where that names
// no host file) and the system's reason.
struct FileFailure {
  std::string Path;
  std::string Reason;
};

// Reads the whole file. With forWriting the file must also be writable (a read-only file counts
// as missing, as an open for reading and writing fails on it). False, with the failure where one
// is asked for, when it cannot be read.
bool ReadDosFile(std::string_view dosPath, bool forWriting, std::string& contents,
                 FileFailure* failure = nullptr);
// Replaces the contents of a file the user may write: written to a new file beside it and renamed
// into place, so that a failure never leaves a damaged file; where no new file can be made there,
// written over the old one in place and flushed. A read-only file (no write permission for
// anyone, or the host refuses the write) is left as it is: false, with the failure where one is
// asked for.
bool ReplaceDosFile(std::string_view dosPath, std::string_view contents,
                    FileFailure* failure = nullptr);

}  // namespace os
