// Reading a topic file: the TopicCode gives the file and the section's two markers; the file is
// read into the topic line buffer, the section's text restored, and its first page written to
// the screen while the file is still being read.
#pragma once

#include <string>

namespace topics {

struct TopicName {
  std::string File;         // "BRIX" + letter + two digits
  std::string StartMarker;  // "SS" + two digits
  std::string EndMarker;
};

// Pre: code has seven characters.
TopicName NameOfTopic(const std::string& code);

// Reads the topic of the code into the buffer and sets SectionFirst, SectionLast and TopLine.
// False when the file cannot be opened, or lacks the section's markers in their order: the
// missing-file message is written and the program is to end with it; the caller returns at once.
[[nodiscard]] bool ReadTopic(const std::string& code);

}  // namespace topics
