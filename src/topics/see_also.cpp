#include "topics/see_also.h"

#include "topics/subject_catalog.h"

namespace topics {

namespace {

constexpr std::string_view SubTopicNote = "(sub-topic)";

// Adds the text's part from begin to end, blanks at either end left out, as a piece of the name.
void AddPiece(SeeAlsoName& name, int line, std::string_view text, size_t begin, size_t end) {
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  if (begin == end) return;
  if (!name.Pieces.empty()) name.Name += ' ';
  name.Name += text.substr(begin, end - begin);
  name.Pieces.push_back(NamePiece{line, static_cast<int>(begin), static_cast<int>(end - begin)});
}

}  // namespace

std::vector<SeeAlsoName> SeeAlsoNames(const std::vector<std::string_view>& lines) {
  std::vector<SeeAlsoName> names;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].substr(0, SeeAlsoOpening.size()) != SeeAlsoOpening) continue;
    const int listLine = static_cast<int>(i);
    SeeAlsoName name{{}, listLine, {}};
    size_t from = SeeAlsoOpening.size();
    for (; i < lines.size() && !lines[i].empty(); ++i, from = 0) {
      std::string_view text = lines[i];
      const int line = static_cast<int>(i);
      for (size_t end = text.find(';', from); end != std::string_view::npos;
           from = end + 1, end = text.find(';', from)) {
        AddPiece(name, line, text, from, end);
        names.push_back(std::move(name));
        name = SeeAlsoName{{}, listLine, {}};
      }
      AddPiece(name, line, text, from, text.size());
    }
    names.push_back(std::move(name));
  }
  return names;
}

const IndexEntry* IndexEntryNamed(std::string_view name) {
  const std::string wanted = FoldName(name);
  if (wanted.empty()) return nullptr;
  for (const IndexEntry& entry : SubjectIndex) {
    if (entry.Key == 0) continue;
    std::string_view text = entry.Text;
    size_t note = text.find(SubTopicNote);
    if (FoldName(text.substr(0, note)) == wanted) return &entry;
  }
  return nullptr;
}

}  // namespace topics
