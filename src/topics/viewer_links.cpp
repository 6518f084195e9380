#include "topics/viewer_links.h"

#include <algorithm>
#include <string_view>

#include "state/program_image.h"
#include "topics/key_table.h"
#include "topics/viewer_marks.h"

namespace topics {

std::vector<ViewerLink> SectionLinks() {
  const state::TopicBuffer& b = state::Image().Topic;
  const int first = std::max(b.SectionFirst, 1);
  std::vector<std::string_view> lines;
  for (int line = first; line <= b.SectionLast && line <= state::MaxTopicLines; ++line)
    lines.emplace_back(b.Lines[line]);
  std::vector<ViewerLink> links;
  for (SeeAlsoName& name : SeeAlsoNames(lines)) {
    const IndexEntry* entry = IndexEntryNamed(name.Name);
    if (entry == nullptr) continue;
    auto code = TopicCodeForKey(entry->Key);
    if (!code) continue;
    ViewerLink link{std::move(name.Name), *code, std::move(name.Pieces)};
    for (NamePiece& piece : link.Pieces) piece.Line += first;
    links.push_back(std::move(link));
  }
  return links;
}

bool LinkOnPage(const ViewerLink& link, int topLine) {
  const state::TopicBuffer& b = state::Image().Topic;
  for (const NamePiece& piece : link.Pieces)
    if (piece.Line >= topLine && piece.Line < topLine + state::PageLines && piece.Line <= b.SectionLast)
      return true;
  return false;
}

int StepLink(const std::vector<ViewerLink>& links, int selected, int topLine, int step) {
  std::vector<int> onPage;
  for (size_t i = 0; i < links.size(); ++i)
    if (LinkOnPage(links[i], topLine)) onPage.push_back(static_cast<int>(i));
  if (onPage.empty()) return -1;
  const int count = static_cast<int>(onPage.size());
  for (size_t i = 0; i < onPage.size(); ++i)
    if (onPage[i] == selected) {
      int next = ((static_cast<int>(i) + step) % count + count) % count;  // 0 <= next < count
      return onPage[static_cast<size_t>(next)];
    }
  return step > 0 ? onPage.front() : onPage.back();
}

void MarkLink(const ViewerLink& link) {
  for (const NamePiece& piece : link.Pieces)
    MarkOnPage(piece.Line, piece.Column, piece.Length, MarkLook::SelectedLink);
}

}  // namespace topics
