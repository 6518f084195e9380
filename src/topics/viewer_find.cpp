#include "topics/viewer_find.h"

#include <algorithm>

#include "state/program_image.h"
#include "topics/viewer_marks.h"

namespace topics {

namespace {

const state::TopicBuffer& Buffer() { return state::Image().Topic; }

bool OnPage(int line, int topLine) { return line >= topLine && line < topLine + state::PageLines; }

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& ch : folded)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return folded;
}

std::vector<FindMatch> SectionMatches(const std::vector<std::string>& texts) {
  const state::TopicBuffer& b = Buffer();
  std::vector<FindMatch> matches;
  for (int line = std::max(b.SectionFirst, 1); line <= b.SectionLast && line <= state::MaxTopicLines; ++line) {
    const std::string folded = FoldCase(b.Lines[line]);
    // Each character once, however many texts match over it; a run of marked characters is one
    // match.
    bool marked[state::TopicLineLength + 1] = {};
    for (const std::string& text : texts) {
      if (text.empty()) continue;
      for (size_t at = folded.find(text); at != std::string::npos; at = folded.find(text, at + 1))
        std::fill(marked + at, marked + std::min(at + text.size(), folded.size()), true);
    }
    for (size_t i = 0; i < folded.size(); ++i) {
      if (!marked[i]) continue;
      size_t end = i;
      while (end < folded.size() && marked[end]) ++end;
      matches.push_back(FindMatch{line, static_cast<int>(i), static_cast<int>(end - i)});
      i = end;
    }
  }
  return matches;
}

ViewerFind MakeFind(const std::vector<std::string>& texts, const std::string& shown, bool given) {
  ViewerFind find;
  find.Texts = texts;
  find.Shown = shown;
  find.Given = given;
  find.Matches = SectionMatches(texts);
  return find;
}

int StepMatch(const ViewerFind& find, int topLine, int step, bool& wrapped) {
  wrapped = false;
  const int count = static_cast<int>(find.Matches.size());
  if (count == 0) return -1;
  // Pre: 0 <= index < count.
  auto lineOf = [&find](int index) { return find.Matches[static_cast<size_t>(index)].Line; };
  int next;
  if (find.Current >= 0 && find.Current < count && OnPage(lineOf(find.Current), topLine)) {
    next = find.Current + step;
  } else if (step > 0) {
    next = 0;
    while (next < count && lineOf(next) < topLine) ++next;
  } else {
    next = count - 1;
    while (next >= 0 && lineOf(next) >= topLine + state::PageLines) --next;
  }
  if (next >= count || next < 0) {
    wrapped = true;
    next = step > 0 ? 0 : count - 1;
  }
  return next;
}

std::string MatchNote(const ViewerFind& find, int step, bool wrapped) {
  std::string note = "match " + std::to_string(find.Current + 1) + " of " +
                     std::to_string(find.Matches.size());
  if (wrapped)
    note += step > 0 ? " - past the last match, back to the first"
                     : " - past the first match, back to the last";
  return note;
}

int TopLineShowing(int line, bool atTop) {
  const state::TopicBuffer& b = Buffer();
  if (!atTop && OnPage(line, b.TopLine)) return b.TopLine;
  int lastPage = std::max(b.SectionFirst, b.SectionLast - state::PageLines + 1);
  return std::min(line, lastPage);
}

void MarkMatches(const ViewerFind& find) {
  const state::TopicBuffer& b = Buffer();
  for (size_t i = 0; i < find.Matches.size(); ++i) {
    const FindMatch& m = find.Matches[i];
    if (!OnPage(m.Line, b.TopLine)) continue;
    MarkOnPage(m.Line, m.Column, m.Length,
               static_cast<int>(i) == find.Current ? MarkLook::CurrentMatch : MarkLook::Match);
  }
}

}  // namespace topics
