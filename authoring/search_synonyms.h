// The table of the field's abbreviations and synonyms (data/search_synonyms.txt): what users
// type, and the words the texts use for it. A line "A/R, AR -> accounts receivable" sends each
// of its keys to the targets on the right; a line "bad debt = doubtful accounts" makes its
// phrases stand for one another. Every target must occur in the texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "topic_problem.h"

namespace topic_tools {

struct SynonymRule {
  int Line;                          // 1-based
  std::vector<std::string> Keys;     // as typed
  std::vector<std::string> Targets;  // as the texts write them
  bool Group = false;                // "=": the keys are the targets, each for every other
};

// The rules of the table's lines; a line that is neither a rule, a comment (#) nor empty is a
// problem.
std::vector<SynonymRule> ReadSynonyms(const std::vector<std::string>& lines,
                                      std::vector<Problem>& problems);

// Each key with what it stands for: a rule's keys with its targets; a group's phrases each with
// the others.
std::vector<std::pair<std::string, std::string>> SynonymPairs(const std::vector<SynonymRule>& rules);

// A problem for every target that the texts do not hold (occurs tells, for a target's words).
std::vector<Problem> CheckSynonymTargets(const std::vector<SynonymRule>& rules,
                                         const std::function<bool(const std::string&)>& occurs);

}  // namespace topic_tools
