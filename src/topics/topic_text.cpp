#include "topics/topic_text.h"

#include <string_view>

#include "state/program_image.h"
#include "state/settings.h"
#include "os/dos_files.h"
#include "topics/scramble.h"
#include "topics/topic_reader.h"

namespace topics {

namespace {

constexpr char DosEndOfFile = '\x1A';

bool IsMarker(std::string_view line) {
  return line.size() == 4 && line[0] == 'S' && line[1] == 'S' && line[2] >= '0' && line[2] <= '9' &&
         line[3] >= '0' && line[3] <= '9';
}

}  // namespace

std::string TopicDosPath(const std::string& fileName) {
  if (state::Image().Derived.DriveLetter) return state::TopicFilePath(fileName);
  return "C:\\BrixDesk\\" + fileName;
}

bool ReadTopicFileLines(const std::string& fileName, std::vector<std::string>& lines) {
  lines.clear();
  std::string contents;
  if (!os::ReadDosFile(TopicDosPath(fileName), false, contents)) return false;
  std::string_view text = contents;
  if (size_t eof = text.find(DosEndOfFile); eof != std::string_view::npos) text = text.substr(0, eof);
  bool inSection = false;
  while (!text.empty() && static_cast<int>(lines.size()) < state::MaxTopicLines) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, state::TopicLineLength);
    if (IsMarker(line)) inSection = true;
    lines.push_back(inSection && !IsMarker(line) ? Unscramble(line) : std::string(line));
  }
  return true;
}

bool SectionOf(const std::vector<std::string>& fileLines, const std::string& code,
               std::vector<std::string>& section) {
  section.clear();
  TopicName name = NameOfTopic(code);
  size_t first = 0;
  for (size_t i = 0; i < fileLines.size(); ++i) {
    if (first == 0 && fileLines[i] == name.StartMarker) {
      first = i + 1;
    } else if (first != 0 && fileLines[i] == name.EndMarker) {
      section.assign(fileLines.begin() + static_cast<long>(first), fileLines.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

bool ReadSectionText(const std::string& code, std::vector<std::string>& section) {
  std::vector<std::string> lines;
  return ReadTopicFileLines(NameOfTopic(code).File, lines) && SectionOf(lines, code, section);
}

}  // namespace topics
