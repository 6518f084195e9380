#include "os/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

#include <vector>

#include "os/dos_file_writes.h"

namespace os {

namespace fs = std::filesystem;

namespace {

struct DosPlaces {
  fs::path Root;
  fs::path Current;
  fs::path Own;     // the program's directory when set apart from the root
  fs::path Shared;  // read from when a file is missing from Own
  std::string Unavailable;
  bool SetApart = false;
};

DosPlaces& Places() {
  static DosPlaces places;
  return places;
}

// The entry of directory whose name equals name without regard to case; the name itself when
// none does.
fs::path MatchName(const fs::path& directory, const std::string& name) {
  fs::path exact = directory / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    std::string candidate = entry.path().filename().string();
    if (strcasecmp(candidate.c_str(), name.c_str()) == 0) return entry.path();
  }
  return exact;
}

bool ReadAll(int fd, std::string& contents) {
  contents.clear();
  char buffer[8192];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

// The parts of a DOS path after its drive, split at the backslashes; false for a part that could
// leave the directory it names ("." and "..", or a host separator).
bool SplitParts(std::string_view rest, std::vector<std::string>& parts) {
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t next = rest.find('\\', pos);
    if (next == std::string_view::npos) next = rest.size();
    std::string part(rest.substr(pos, next - pos));
    pos = next + 1;
    if (part.empty()) continue;
    if (part == "." || part == ".." || part.find('/') != std::string::npos ||
        part.find('\0') != std::string::npos)
      return false;
    parts.push_back(part);
  }
  return true;
}

fs::path Walk(fs::path base, const std::vector<std::string>& parts, size_t from) {
  for (size_t i = from; i < parts.size(); ++i) base = MatchName(base, parts[i]);
  return base;
}

}  // namespace

void SetDosRoot(const fs::path& root) {
  Places().Root = root;
  Places().SetApart = false;
}
const fs::path& DosRoot() { return Places().Root; }
void SetDosCurrentDirectory(const fs::path& directory) { Places().Current = directory; }

void SetDosProgramDirectory(const fs::path& own, const fs::path& shared,
                            const std::string& unavailable) {
  DosPlaces& places = Places();
  places.Own = own;
  places.Shared = shared;
  places.Unavailable = unavailable;
  places.SetApart = true;
}

std::optional<fs::path> ResolveDosPath(std::string_view dosPath) {
  return ResolveDosPathForWriting(dosPath, false);
}

std::optional<fs::path> ResolveDosPathForWriting(std::string_view dosPath, bool writing) {
  const DosPlaces& places = Places();
  fs::path base;
  std::string_view rest = dosPath;
  bool onDrive = dosPath.size() >= 2 && dosPath[1] == ':';
  if (onDrive) {
    char drive = static_cast<char>(dosPath[0] & ~0x20);
    if (drive < 'C' || drive > 'Z' || (places.Root.empty() && !places.SetApart))
      return std::nullopt;
    base = places.Root;
    rest = dosPath.substr(2);
    if (rest.empty() || rest[0] != '\\') return std::nullopt;  // drive-relative paths: unused
  } else if (dosPath.empty() || dosPath[0] == ':' || dosPath[0] == '\\' ||
             dosPath.find(':') != std::string_view::npos) {
    return std::nullopt;
  } else {
    std::error_code ec;
    base = places.Current.empty() ? fs::current_path(ec) : places.Current;
    if (ec) return std::nullopt;
  }
  std::vector<std::string> parts;
  if (!SplitParts(rest, parts)) return std::nullopt;
  bool inProgramDirectory = onDrive && places.SetApart && !parts.empty() &&
                            strcasecmp(parts[0].c_str(), "brixdesk") == 0;
  if (!inProgramDirectory) {
    if (base.empty()) return std::nullopt;
    return Walk(base, parts, 0);
  }
  if (places.Own.empty()) return std::nullopt;
  fs::path own = Walk(places.Own, parts, 1);
  std::error_code ec;
  if (writing || places.Shared.empty() || fs::exists(own, ec)) return own;
  fs::path shared = Walk(places.Shared, parts, 1);
  return fs::exists(shared, ec) ? shared : own;
}

namespace {

bool Failed(FileFailure* failure, std::string path, int error) {
  if (failure) *failure = FileFailure{std::move(path), std::strerror(error)};
  return false;
}

}  // namespace

bool ReadDosFile(std::string_view dosPath, bool forWriting, std::string& contents,
                 FileFailure* failure) {
  auto path = ResolveDosPath(dosPath);
  if (!path) return Failed(failure, std::string(dosPath), ENOENT);
  int fd = open(path->c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failed(failure, path->string(), errno);
  // A file nobody may write is read-only, also for a user (root) whom the host lets write it.
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0)
    error = errno;
  else if (S_ISDIR(status.st_mode))
    error = EISDIR;
  else if (!S_ISREG(status.st_mode))
    error = EINVAL;
  else if (forWriting && (status.st_mode & 0222) == 0)
    error = EACCES;
  else if (!ReadAll(fd, contents))
    error = errno;
  close(fd);
  return error == 0 || Failed(failure, path->string(), error);
}

bool ReplaceDosFile(std::string_view dosPath, std::string_view contents, FileFailure* failure) {
  auto path = ResolveDosPathForWriting(dosPath, true);
  if (!path) return Failed(failure, std::string(dosPath), ENOENT);
  errno = 0;
  if (ReplaceFileSafely(*path, contents)) return true;
  return Failed(failure, path->string(), errno != 0 ? errno : EIO);
}

bool PrepareProgramDirectory(std::string& error) {
  const DosPlaces& places = Places();
  if (!places.SetApart) return true;
  if (places.Own.empty()) {
    error = places.Unavailable;
    return false;
  }
  if (places.Shared.empty()) return true;  // the portable layout: the directory is the program's
  return PrepareOwnDirectory(places.Own, places.Shared, error);
}

}  // namespace os
