#include "os/dos_file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/write_all.h"

namespace os {

namespace fs = std::filesystem;

namespace {

constexpr const char* SettingsFileName = "brixopts.r";

// Keeps errno across the clean-up calls after a failure, so that the caller learns the first
// reason.
class KeptErrno {
 public:
  KeptErrno() : saved_(errno) {}
  ~KeptErrno() { errno = saved_; }

 private:
  int saved_;
};

// Written over the old contents from the start, cut to the new length, flushed.
bool WriteInPlace(const fs::path& path, std::string_view contents) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status;
  bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && WriteAll(fd, contents) &&
            ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && fsync(fd) == 0;
  if (!ok) {
    KeptErrno kept;
    close(fd);
    return false;
  }
  return close(fd) == 0;
}

// A new file beside the old one, its contents flushed, renamed over it. False (and no new file
// left) when it cannot be made; made tells whether the directory let it be created at all.
bool WriteBesideAndRename(const fs::path& path, std::string_view contents, mode_t mode,
                          bool& made) {
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX"));
  int fd = mkstemp(temporary.data());
  made = fd >= 0;
  if (!made) return false;
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
  if (!ok) {
    KeptErrno kept;
    close(fd);
  } else {
    ok = close(fd) == 0;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
  KeptErrno kept;
  unlink(temporary.c_str());
  return false;
}

// The directory made (mode 0700) where it is missing; its parent must be there already.
bool MakeDirectory(const fs::path& directory, int& error) {
  std::error_code ec;
  if (fs::is_directory(directory, ec)) return true;
  if (mkdir(directory.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(directory, ec)))
    return true;
  error = errno;
  return false;
}

}  // namespace

bool ReplaceFileSafely(const fs::path& path, std::string_view contents) {
  struct stat link;
  bool exists = lstat(path.c_str(), &link) == 0;
  mode_t mode = 0644;
  if (exists) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) {
      errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // A file nobody may write stays as it is, even for a user (root) the host would let write it.
    if ((status.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) return false;
    mode = status.st_mode & 07777;
    if (S_ISLNK(link.st_mode)) return WriteInPlace(path, contents);
  }
  bool made = false;
  if (WriteBesideAndRename(path, contents, mode, made)) return true;
  return exists && !made && WriteInPlace(path, contents);
}

bool PrepareOwnDirectory(const fs::path& own, const fs::path& shared, std::string& error) {
  // The configuration directory and own below it are made where missing, never what holds
  // them (the home directory and above): a home that is not there is not made up.
  const fs::path configuration = own.parent_path();
  const fs::path holder = configuration.parent_path();
  std::error_code ec;
  if (!fs::is_directory(holder, ec)) {
    error = "brixl: " + holder.string() + " is not a directory, so " + configuration.string() +
            " cannot hold your settings. Set HOME to your home directory (or XDG_CONFIG_HOME to "
            "a directory of your own) and start brixl again.";
    return false;
  }
  for (const fs::path& directory : {configuration, own}) {
    int code = 0;
    if (!MakeDirectory(directory, code)) {
      error = "brixl: cannot make " + directory.string() + " for your settings: " +
              std::strerror(code) +
              ". Make your home directory writable, or set XDG_CONFIG_HOME to a directory you "
              "can write.";
      return false;
    }
  }
  for (const auto& entry : fs::directory_iterator(own, ec))
    if (strcasecmp(entry.path().filename().c_str(), SettingsFileName) == 0) return true;
  fs::path shipped = shared / SettingsFileName;
  if (!fs::exists(shipped, ec)) return true;  // a damaged install: the settings' message says so
  std::string contents;
  {
    int in = open(shipped.c_str(), O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
      char buffer[512];
      ssize_t got;
      while ((got = read(in, buffer, sizeof buffer)) > 0)
        contents.append(buffer, static_cast<size_t>(got));
      close(in);
    }
  }
  fs::path target = own / SettingsFileName;
  int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = out >= 0 && WriteAll(out, contents) && fsync(out) == 0;
  if (out >= 0) ok = (close(out) == 0) && ok;
  if (!ok) {
    error = "brixl: cannot write your settings file " + target.string() + ": " +
            std::strerror(errno) + ".";
    if (out >= 0) unlink(target.c_str());
    return false;
  }
  return true;
}

}  // namespace os
