// A query as the search understands it, built on the index: each thing asked for (a word, a
// hyphenated or joined word, a quoted phrase, an abbreviation or a phrase of the synonym table)
// is one concept, found by any of its forms in the body or, weighing more, in the names; every
// concept must be found. A word that the reference does not hold is replaced by the closest
// word that it does.
#pragma once

#include <xapian.h>

#include <string>
#include <string_view>
#include <vector>

namespace topics {

struct QueryConcept {
  // Each form's terms (without the name prefix): the concept is in a name when all the terms
  // of one form are.
  std::vector<std::vector<std::string>> Forms;
  Xapian::Query Query;
};

struct BuiltQuery {
  std::vector<QueryConcept> Concepts;
  std::string Corrected;  // the query with its corrected words; empty when none was
};

BuiltQuery BuildQuery(const Xapian::Database& db, std::string_view text);

// All concepts (AND), or any of them (OR).
Xapian::Query Combined(const BuiltQuery& built, bool all);

}  // namespace topics
