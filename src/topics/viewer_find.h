// Finding text in the section a viewer shows: every match of the texts, the current one, and
// the steps of n and N from it, which wrap past the last and the first match.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topics {

// A match: its buffer line and its columns in the line (0-based).
struct FindMatch {
  int Line;
  int Column;
  int Length;
  bool operator==(const FindMatch&) const = default;
};

// What the viewer looks for: one or more texts, folded to lower case; none while no find is
// active. Matches holds every match in the section in reading order; Current is the one shown.
struct ViewerFind {
  std::vector<std::string> Texts;
  std::string Shown;  // as the user typed it, for the notes
  std::vector<FindMatch> Matches;
  int Current = -1;
  bool Given = false;  // given by the viewer's opener (a search), not asked for in the viewer
  bool Active() const { return !Texts.empty(); }
};

// ASCII letters to lower case; every other character as it is.
std::string FoldCase(std::string_view text);

// Every match of the texts in the section's lines, without regard to case, in reading order;
// matches of several texts that overlap are one.
std::vector<FindMatch> SectionMatches(const std::vector<std::string>& texts);

// A find of the texts over the section, its matches found, none current yet.
ViewerFind MakeFind(const std::vector<std::string>& texts, const std::string& shown, bool given);

// The match n (step +1) or N (step -1) goes to: the one after (before) the current match when
// that is on the page from topLine, else the first on or below the page's top (the last on or
// above its bottom); past the last (first) match, the first (last), with wrapped set. -1 when
// there is no match.
int StepMatch(const ViewerFind& find, int topLine, int step, bool& wrapped);

// What row 25 says of the current match: "match k of N", and that it wrapped.
std::string MatchNote(const ViewerFind& find, int step, bool wrapped);

// The top line that shows the line: the top line as it is when the line is on the page (unless
// atTop), else the line itself, but no later than the top line of the section's last full page.
int TopLineShowing(int line, bool atTop);

// Marks every match on the page shown, the current one apart from the others.
void MarkMatches(const ViewerFind& find);

}  // namespace topics
