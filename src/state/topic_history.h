// The viewer's history: the subjects read before the one shown, each with the line it was left
// at, the last one read on top. It holds the last 32; an older place falls off the bottom.
#pragma once

namespace state {

constexpr int HistoryDepth = 32;
constexpr int TopicCodeLength = 7;

struct TopicPlace {
  char Code[TopicCodeLength + 1];  // the TopicCode, NUL-terminated
  int TopLine;                     // the buffer line that stood in the first text row
  bool LeftForGlossary;            // left by F2 for the glossary, not by a link
};

struct TopicHistory {
  TopicPlace Places[HistoryDepth];  // the oldest first
  int Count;
};

}  // namespace state
