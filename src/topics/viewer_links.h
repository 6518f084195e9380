// The viewer's links: every name of a "See also" list in the section shown is a link to the
// subject its index name leads to. Tab and Shift+Tab select among the links on the page, Enter
// opens the selected one.
#pragma once

#include <string>
#include <vector>

#include "topics/see_also.h"

namespace topics {

struct ViewerLink {
  std::string Name;
  std::string Code;               // the TopicCode of the subject it opens
  std::vector<NamePiece> Pieces;  // Line is a buffer line
};

// The links of the section in the topic buffer, in reading order; a name that is no index name
// of a subject is no link.
std::vector<ViewerLink> SectionLinks();

// Some piece of the link stands on the page from topLine.
bool LinkOnPage(const ViewerLink& link, int topLine);

// The link Tab (step +1) or Shift+Tab (step -1) selects among those on the page from topLine: the
// next (previous) after the selected one, round the page; the first (last) on the page when the
// selected one is not on it. -1 when no link is on the page.
int StepLink(const std::vector<ViewerLink>& links, int selected, int topLine, int step);

// Marks the link's pieces that are on the page shown as the selected link.
void MarkLink(const ViewerLink& link);

}  // namespace topics
