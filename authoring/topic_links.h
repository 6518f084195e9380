// "See also" lists: each name in one must be a name of the subject index, so that the viewer can
// open the subject it names.
#pragma once

#include <string>
#include <vector>

#include "topic_problem.h"

namespace topic_tools {

// Empty when the name is an index name of a subject; otherwise why it is not, with the index
// names to use where the name is a menu item's.
std::string WhyNoSubject(const std::string& name);

// Checks every "See also:" list among the lines of one section; numbers holds each line's
// source line.
void CheckSeeAlso(const std::vector<std::string>& lines, const std::vector<int>& numbers,
                  std::vector<Problem>& problems);

}  // namespace topic_tools
