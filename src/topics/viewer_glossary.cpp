#include "topics/viewer_glossary.h"

#include <string_view>
#include <vector>

#include "state/program_image.h"
#include "topics/viewer_find.h"

namespace topics {

namespace {

// A line that starts a glossary term: a non-blank first character and " - " after the term.
bool StartsTerm(std::string_view text) {
  size_t dash = text.find(" - ");
  return !text.empty() && text[0] != ' ' && dash != std::string_view::npos && dash > 0;
}

std::vector<int> TermLines() {
  const state::TopicBuffer& b = state::Image().Topic;
  std::vector<int> lines;
  for (int line = std::max(b.SectionFirst, 1); line <= b.SectionLast && line <= state::MaxTopicLines; ++line)
    if (StartsTerm(b.Lines[line])) lines.push_back(line);
  return lines;
}

}  // namespace

int TypeAheadTerm(TypeAhead& typed, char ch, int topLine) {
  if (typed.Failed) {
    typed.Text.clear();
    typed.Failed = false;
  }
  if (static_cast<int>(typed.Text.size()) < MaxTypeAhead) typed.Text.push_back(ch);
  const std::vector<int> terms = TermLines();
  size_t start = 0;
  const int from = typed.TermLine > 0 ? typed.TermLine : topLine;
  while (start < terms.size() && terms[start] < from) ++start;
  const std::string wanted = FoldCase(typed.Text);
  for (size_t tried = 0; tried < terms.size(); ++tried) {
    const int line = terms[(start + tried) % terms.size()];
    if (FoldCase(state::Image().Topic.Lines[line]).rfind(wanted, 0) == 0) {
      typed.TermLine = line;
      return line;
    }
  }
  typed.Failed = true;
  return 0;
}

void EndTypeAhead(TypeAhead& typed) { typed = TypeAhead{}; }

}  // namespace topics
