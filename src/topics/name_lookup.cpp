#include "topics/name_lookup.h"

#include <algorithm>

#include "topics/subject_catalog.h"

namespace topics {

namespace {

constexpr size_t MaxOffered = 5, MinOffered = 1;

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Each item once, under the first of its names in the list.
void AddOffered(LookupResult& result, std::vector<int>& items, const NameChoice& choice,
                const std::vector<NameChoice>& names) {
  if (std::find(items.begin(), items.end(), choice.Item) != items.end()) return;
  items.push_back(choice.Item);
  auto first = std::find_if(names.begin(), names.end(),
                            [&](const NameChoice& n) { return n.Item == choice.Item; });
  result.Offered.push_back(first->Offer.empty() ? first->Name : first->Offer);
}

// The items of the names equal to the text, of the rank.
void AddEqual(LookupResult& result, std::vector<int>& items, const std::string& wanted, NameRank rank,
              const std::vector<NameChoice>& names) {
  for (const NameChoice& choice : names)
    if (choice.Rank == rank && FoldName(choice.Name) == wanted) AddOffered(result, items, choice, names);
}

std::string Stripped(const std::string& name) {
  const std::string suffix = " (sub-topic)";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

}  // namespace

LookupResult LookUpName(std::string_view text, const std::vector<NameChoice>& names) {
  LookupResult result;
  std::string wanted = FoldName(text);
  std::vector<int> items;
  if (wanted.empty()) return result;
  AddEqual(result, items, wanted, NameRank::Index, names);
  if (items.empty()) AddEqual(result, items, wanted, NameRank::Menu, names);
  if (items.empty())
    for (const NameChoice& choice : names)
      if (FoldName(choice.Name).rfind(wanted, 0) == 0) AddOffered(result, items, choice, names);
  if (items.size() == 1) {
    result.Item = items.front();
    result.Offered.clear();
    return result;
  }
  if (!items.empty()) {
    result.Ambiguous = true;
    return result;
  }
  // None fits: the closest names, a name that holds the text counting as closer than any other.
  std::vector<std::pair<size_t, const NameChoice*>> ranked;
  for (const NameChoice& choice : names) {
    std::string folded = FoldName(choice.Name);
    size_t distance = folded.find(wanted) != std::string::npos ? 0 : 1 + EditDistance(wanted, folded);
    ranked.emplace_back(distance, &choice);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Names near enough to be a slip of the keys; the nearest few when none is.
  size_t nearEnough = std::max<size_t>(3, wanted.size() / 3) + 1;
  for (const auto& [distance, choice] : ranked) {
    if (result.Offered.size() >= MaxOffered) break;
    if (distance > nearEnough && result.Offered.size() >= MinOffered) break;
    AddOffered(result, items, *choice, names);
  }
  return result;
}

std::vector<NameChoice> SubjectNames() {
  std::vector<NameChoice> names;
  const std::vector<Subject>& subjects = Subjects();
  for (size_t i = 0; i < subjects.size(); ++i) {
    const Subject& s = subjects[i];
    int item = static_cast<int>(i);
    std::string offer = s.Name + " (" + AreaName(s.Area) + ")";
    bool indexed = !s.IndexNames.empty();
    names.push_back({s.Name, item, indexed ? NameRank::Index : NameRank::Menu, offer});
    for (const std::string& n : s.IndexNames) {
      names.push_back({n, item, NameRank::Index, offer});
      if (Stripped(n) != n) names.push_back({Stripped(n), item, NameRank::Index, offer});
    }
    for (const std::string& n : s.MenuNames) names.push_back({n, item, NameRank::Menu, offer});
  }
  return names;
}

std::string AreaName(const std::string& area) {
  std::string name = area;
  if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) return name;
  for (char& ch : name)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

}  // namespace topics
