#include "topics/topic_reader.h"

#include <cstring>
#include <string_view>

#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "os/dos_files.h"
#include "topics/scramble.h"

namespace topics {

namespace {

constexpr char DosEndOfFile = '\x1A';

// The message of a missing file; false: the program is to end with it.
bool ReportMissingFile(const std::string& file) {
  screen::ClearWindow();
  screen::WriteLine();
  screen::WriteLine("   The file (" + file + ") that contains the information you have");
  screen::WriteLine("   selected is in the wrong subdirectory, missing, or defective.");
  screen::WriteLine("   All files for Brixley need to be in the same sub-  ");
  screen::WriteLine("   directory as brixl.exe and as originally installed." + std::string(38, ' '));
  screen::WriteLine();
  screen::WriteLine("   Program has been aborted.  You may need to reload");
  screen::WriteLine("   Brixley.");
  return false;
}

// The next line of DOS text: up to the line end (CR LF or LF alone), of which only the first 76
// characters are kept.
std::string_view NextLine(std::string_view& text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.substr(0, state::TopicLineLength);
}

void WriteTextLine(const char* line) {
  screen::WriteText("  ");
  screen::WriteLine(line);
}

}  // namespace

TopicName NameOfTopic(const std::string& code) {
  return {"BRIX" + code.substr(0, 3), "SS" + code.substr(3, 2), "SS" + code.substr(5, 2)};
}

bool ReadTopic(const std::string& code) {
  TopicName name = NameOfTopic(code);
  state::TopicBuffer& buffer = state::Image().Topic;
  std::memset(buffer.Lines, 0, sizeof buffer.Lines);
  buffer.LineCount = 0;

  std::string contents;
  if (!os::ReadDosFile(state::TopicFilePath(name.File), false, contents))
    return ReportMissingFile(name.File);
  std::string_view text = contents;
  if (size_t eof = text.find(DosEndOfFile); eof != std::string_view::npos) text = text.substr(0, eof);

  // At least one line is read, even from an empty file; a longer file keeps its first 660.
  int start = 0;
  bool inSection = false, ended = false;
  do {
    std::string line(NextLine(text));
    if (line == name.StartMarker) inSection = true;
    if (line == name.EndMarker) {
      if (inSection) ended = true;
      inSection = false;
    }
    if (inSection) line = Unscramble(line);
    int number = ++buffer.LineCount;
    std::memcpy(buffer.Lines[number], line.data(), line.size());
    if (line == name.StartMarker && start == 0) start = number;
    if (start && !ended && number > start && number <= start + state::PageLines)
      WriteTextLine(buffer.Lines[number]);
  } while (!text.empty() && buffer.LineCount < state::MaxTopicLines);

  // The section: from the line after its start marker to the line before its end marker.
  buffer.SectionFirst = buffer.SectionLast = 0;
  for (int number = 1; number <= buffer.LineCount; ++number) {
    if (name.StartMarker == buffer.Lines[number] && buffer.SectionFirst == 0)
      buffer.SectionFirst = number + 1;
    else if (name.EndMarker == buffer.Lines[number] && buffer.SectionFirst != 0) {
      buffer.SectionLast = number - 1;
      break;
    }
  }
  // A file that lacks either marker, or has them out of order, is defective.
  if (buffer.SectionFirst == 0 || buffer.SectionLast == 0) return ReportMissingFile(name.File);
  buffer.TopLine = buffer.SectionFirst;
  return true;
}

}  // namespace topics
