// How a section falls into the viewer's pages of 22 lines, counted from the section's first
// line: no page may end on a heading or on a line of a table's header, nor with more than a few
// empty rows, and a table, figure or journal block that fits in one page must stand on one page.
#pragma once

#include <string>
#include <vector>

#include "topic_marks.h"
#include "topic_problem.h"

namespace topic_tools {

constexpr size_t PageLines = 22;
// The most empty rows that may end a page which has another page after it.
constexpr size_t MaxEmptyRowsAtPageEnd = 3;

// The lines [begin, end) of the marked source are one section's text.
void CheckPages(const MarkedSource& source, size_t begin, size_t end, std::vector<Problem>& problems);

}  // namespace topic_tools
