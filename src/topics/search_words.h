// The words of a text as the search sees them, the same for the index and for a query: runs of
// letters and digits folded to lower case; a short abbreviation written with '/' or '&' (A/R,
// R&D, PP&E) stays one word; the parts of a hyphenated word are words of their own, each marked
// as joined to the next, so that "break-even" is found as "break even" and as "breakeven".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topics {

struct SearchWord {
  std::string Text;            // folded
  size_t Begin = 0;            // where it stands in the text
  size_t End = 0;
  bool HyphenToNext = false;   // "break-even": the "break" is joined to "even" by a hyphen
};

std::vector<SearchWord> WordsOfText(std::string_view text);

// A word that is all letters.
bool IsAlphabetic(std::string_view word);

// The query's parts: words, and "quoted phrases" as one part each (Quoted). A quote left open
// runs to the end.
struct QueryPart {
  std::vector<SearchWord> Words;
  bool Quoted = false;
};
std::vector<QueryPart> PartsOfQuery(std::string_view text);

// Words the search leaves out of a query that holds others ("how", "of", "the" ...).
bool IsStopWord(std::string_view word);

}  // namespace topics
