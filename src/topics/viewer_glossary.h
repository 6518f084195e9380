// The glossary's type-ahead: the characters typed go, as in the subject index, to the first term
// from the current one on whose name begins with them, whatever the case.
#pragma once

#include <string>

namespace topics {

constexpr int MaxTypeAhead = 30;

struct TypeAhead {
  std::string Text;     // typed so far
  bool Failed = false;  // no term began with Text: the next character starts a new text
  int TermLine = 0;     // the buffer line of the term gone to last; 0 to start at the page
};

// Adds the character to the text and gives the line of the term it finds, from the current term
// on and wrapping once through the terms; 0 when no term begins with the text. The current term
// is the one gone to last, or else the first term on or below the top line.
int TypeAheadTerm(TypeAhead& typed, char ch, int topLine);

// Any other key ends the type-ahead: the next character starts a new text from the page.
void EndTypeAhead(TypeAhead& typed);

}  // namespace topics
