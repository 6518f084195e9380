// "See also" lists in a section's text: the names each list holds, where each name stands on its
// lines, and the index entry each name is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "topics/subject_index_table.h"

namespace topics {

// A list opens with this text in column 1 and runs to the next empty line or the section's end.
constexpr std::string_view SeeAlsoOpening = "See also:";

// One line's part of a name: the line (0-based in the lines read) and the columns (0-based).
struct NamePiece {
  int Line;
  int Column;
  int Length;
};

// A name of a list as written, its pieces joined by one blank where it runs on to the next line.
struct SeeAlsoName {
  std::string Name;
  int ListLine;                   // where its list opens
  std::vector<NamePiece> Pieces;  // in reading order; none for an empty name
};

// Every name of every list among the lines, in reading order. Names are separated by semicolons;
// blanks around a name belong to no piece.
std::vector<SeeAlsoName> SeeAlsoNames(const std::vector<std::string_view>& lines);

// The subject entry of the index (not the heading) whose name is the name, letter case, runs of
// blanks and an entry's "(sub-topic)" note aside; nullptr for none.
const IndexEntry* IndexEntryNamed(std::string_view name);

}  // namespace topics
