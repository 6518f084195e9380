#include "os/export_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "os/write_all.h"

namespace os {

namespace {

constexpr int MaxSuffix = 999;
constexpr size_t MaxStem = 40;

std::string FileName(std::string_view stem, std::string_view stamp, int number) {
  std::string name = "brixley-" + std::string(stem) + "-" + std::string(stamp);
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".txt";
}

}  // namespace

std::filesystem::path ExportDirectory(const Environment& environment) {
  if (environment.ExportDir && !environment.ExportDir->empty()) return *environment.ExportDir;
  if (environment.Home && !environment.Home->empty()) return *environment.Home;
  return {};
}

std::string LocalTimeStamp() {
  time_t now = time(nullptr);
  tm local{};
  if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) return "00000000-000000";
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string ExportStem(std::string_view name) {
  std::string stem;
  bool gap = false;
  for (char ch : name) {
    bool letter = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
      letter = true;
    }
    if (!letter) {
      gap = true;
      continue;
    }
    if (gap && !stem.empty()) stem.push_back('-');
    gap = false;
    if (stem.size() >= MaxStem) break;
    stem.push_back(ch);
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  return stem.empty() ? "text" : stem;
}

ExportResult WriteExportFile(const std::filesystem::path& directory, std::string_view stem,
                             std::string_view stamp, std::string_view text) {
  ExportResult result;
  if (directory.empty()) {
    result.Error = "no directory: neither BRIXLEY_EXPORT_DIR nor HOME is set";
    return result;
  }
  for (int number = 1; number <= MaxSuffix; ++number) {
    std::filesystem::path path = directory / FileName(stem, stamp, number);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      result.Error = std::strerror(errno);
      result.Path = path;
      return result;
    }
    bool written = WriteAll(fd, text);
    int writeError = errno;
    bool closed = close(fd) == 0;
    if (!written || !closed) {
      result.Error = std::strerror(written ? errno : writeError);
      unlink(path.c_str());
      result.Path = path;
      return result;
    }
    result.Ok = true;
    result.Path = path;
    return result;
  }
  result.Error = "every name for this export is taken";
  return result;
}

}  // namespace os
