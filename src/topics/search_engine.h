// The one search of every text: the subjects, the glossary's terms and the tools, found through
// the full-text index built with the reference (the file BRIXSRCH of the topic files' directory)
// by the search helper, a program of its own started at the first search and ended by
// FreeSearchEngine, so that the program itself never carries the full-text library.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace topics {

enum class HitKind { Subject, Term, Tool };

// A line of a section that holds a match.
struct SearchLine {
  int SectionLine;   // 0-based
  std::string Text;  // as written
};

struct SearchHit {
  HitKind Kind = HitKind::Subject;
  std::string Code;      // the topic code: a subject's, or the glossary's for a term
  std::string Name;      // the subject's name, the term or the tool's name
  std::string Area;      // a subject's area of the menu bar
  int Tool = -1;         // a tool: its place in SearchTools
  bool InName = false;   // the name holds some of the query
  int SectionLine = 0;   // the first matching line within the section (0-based)
  std::string LineText;  // that line, leading blanks dropped
  size_t MatchAt = 0;    // where the first match stands in LineText
  std::vector<SearchLine> Lines;   // every line that holds a match, in order
  std::vector<std::string> Marks;  // the words matched, folded, as they stand in the text
};

enum class SearchScope { Everything, Subjects, Terms };

struct SearchResult {
  std::vector<SearchHit> Hits;  // best first
  // Words that matched nothing replaced by the closest words of the reference: the query as
  // searched ("depreciation") and as typed ("deprecation"); both empty when searched as typed.
  std::string Corrected;
  std::string Typed;
  std::string Problem;  // why nothing could be searched (the module or the index missing)
};

// Searches for the text; at most max hits. An empty text finds nothing.
SearchResult Search(std::string_view text, SearchScope scope = SearchScope::Everything,
                    size_t max = 400);

// Starts the helper ahead of a search (while the user types it); a failure is the search's to say.
void PrepareSearch();

// The helper runs with the index open (after a search, until FreeSearchEngine).
bool SearchEngineLoaded();
void FreeSearchEngine();

// Where the search helper is: beside the program (the portable layout), else in
// <prefix>/lib/brixley/ (the installed one). A path set here comes first (tests).
void SetSearchHelperPath(const std::filesystem::path& path);

}  // namespace topics
