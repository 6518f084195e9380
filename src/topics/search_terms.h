// The terms of the search index: a word's term is its English stem (plurals, -ing and -ed
// alike); an abbreviation written with '/' or '&', and a number, is its own term. The index
// builder and the search module make terms the same way.
#pragma once

#include <string>
#include <vector>

#include "topics/search_words.h"

namespace topics {

std::string TermOfWord(const std::string& folded);

// The term of two words written as one ("break" "even": "breakeven").
std::string JoinedTerm(const std::string& first, const std::string& second);

// The key of a phrase in the synonym table: its words' terms, separated by blanks.
std::string PhraseKey(const std::vector<std::string>& words);

}  // namespace topics
