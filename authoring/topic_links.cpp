#include "topic_links.h"

#include <cctype>
#include <set>
#include <string_view>

#include "topics/key_table.h"
#include "topics/see_also.h"
#include "topics/subject_catalog.h"
#include "topics/subject_index_table.h"
#include "topics/topic_menu_tree.h"

namespace topic_tools {

namespace {

// Without a leading item number such as "1. " or "B. ", which the menu shows before some names.
std::string WithoutNumber(const std::string& name) {
  if (name.size() > 3 && std::isalnum(static_cast<unsigned char>(name[0])) && name[1] == '.' &&
      name[2] == ' ')
    return name.substr(3);
  return name;
}

// A menu item's name as the user reads it: no level arrow, no item number.
std::string MenuName(const char* text) {
  std::string name = topics::FoldName(text);
  if (!name.empty() && name.back() == '>') name.pop_back();
  return WithoutNumber(topics::FoldName(name));
}

bool IsSubject(uint32_t key) { return key != 0 && topics::TopicCodeForKey(key).has_value(); }

// The index names of the subject, quoted and separated by " or ", without the sub-topic note.
std::string IndexNamesOf(uint32_t key) {
  std::string names;
  for (const topics::IndexEntry& entry : topics::SubjectIndex) {
    if (entry.Key != key) continue;
    std::string_view text = entry.Text;
    text = text.substr(0, text.find("(sub-topic)"));
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string_view::npos) continue;
    names += (names.empty() ? "\"" : " or \"") + std::string(text.substr(b, e - b + 1)) + "\"";
  }
  return names;
}

}  // namespace

std::string WhyNoSubject(const std::string& name) {
  if (topics::FoldName(name).empty()) return "an empty name";
  if (const topics::IndexEntry* entry = topics::IndexEntryNamed(name))
    return IsSubject(entry->Key) ? "" : "is an index name that leads to no subject";
  const std::string wanted = WithoutNumber(topics::FoldName(name));
  std::set<uint32_t> keys;
  for (const topics::TopicMenuRow& row : topics::TopicMenuTree)
    if (MenuName(row.Text) == wanted && row.Opens.Column == 0 && IsSubject(row.Key)) keys.insert(row.Key);
  if (keys.size() > 1) return "is the menu name of several subjects, not an index name";
  if (keys.size() == 1) {
    std::string names = IndexNamesOf(*keys.begin());
    if (names.empty()) return "is a menu name, and its subject has no index name";
    return "is a menu name, not an index name: use " + names;
  }
  return "is no name of the index";
}

void CheckSeeAlso(const std::vector<std::string>& lines, const std::vector<int>& numbers,
                  std::vector<Problem>& problems) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  for (const topics::SeeAlsoName& name : topics::SeeAlsoNames(views)) {
    std::string why = WhyNoSubject(name.Name);
    if (why.empty()) continue;
    // Reported at the line where the list opens.
    problems.push_back({numbers[static_cast<size_t>(name.ListLine)], "See also: \"" + name.Name + "\" " + why});
  }
}

}  // namespace topic_tools
