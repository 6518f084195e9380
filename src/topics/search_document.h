// One document of the search index as its data holds it: what it is (a subject, a glossary
// term, a tool), its names, and its lines, each with the position of its first word, so that a
// match's position gives its line. The index builder writes it; the search module reads it.
#pragma once

#include <string>
#include <vector>

#include "topics/search_engine.h"

namespace topics {

struct IndexedLine {
  unsigned FirstPosition;  // of the line's first word
  std::string Text;
};

struct IndexedDocument {
  HitKind Kind = HitKind::Subject;
  std::string Code;
  std::string Name;
  std::string Area;
  int Tool = -1;
  int SectionBase = 0;             // the section line of the first line
  std::vector<std::string> Names;  // every name it is known by, folded (FoldName)
  std::vector<IndexedLine> Lines;
};

std::string EncodeDocument(const IndexedDocument& document);
// False when the data is not a document's.
bool DecodeDocument(const std::string& data, IndexedDocument& document);

// Name terms are the words' terms behind this prefix; their positions start here, each name
// apart from the one before, so that no phrase runs from one name into the next.
// The term every document of a kind carries ("XKS", "XKT", "XKU"), to search one kind alone.
std::string KindTerm(HitKind kind);

constexpr const char* NameTermPrefix = "N";
constexpr unsigned NamePositionBase = 1000000;
constexpr unsigned NamePositionGap = 8;

}  // namespace topics
