// Finding a subject or a glossary term by a name as a user types it, without regard to case or
// runs of blanks: an exact index name, else a menu name no other subject has, else a name that
// several share (they are all offered), and only then the beginnings of names; when none fits,
// the names that come closest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topics {

// How a name names its item: an index name (or a glossary term) counts before a menu name.
enum class NameRank { Index, Menu };

struct NameChoice {
  std::string Name;  // as the list shows it
  int Item;          // the caller's number of what it names
  NameRank Rank = NameRank::Index;
  std::string Offer;  // how the item is offered when several fit; empty: by its first name
};

struct LookupResult {
  int Item = -1;                     // what the name names; -1 when it names nothing or several
  std::vector<std::string> Offered;  // several fit: those; none fits: the closest (at most 5)
  bool Ambiguous = false;            // several fit
};

// Looks the text up among the names: the items of an equal index name, else of an equal menu
// name (several items under one name are ambiguous), then the items that have a name beginning
// with it; else the closest names by edit distance (those that hold the text first). An item
// may have many names; each item is offered once.
LookupResult LookUpName(std::string_view text, const std::vector<NameChoice>& names);

// The names of the subjects: each subject's names (shown, index, index without "(sub-topic)",
// menu), the item its place in Subjects(), each offered as its shown name with its area.
std::vector<NameChoice> SubjectNames();

// The area of the menu bar as a word ("mNg" is "Mng", "Rev/AR" stays).
std::string AreaName(const std::string& area);

}  // namespace topics
