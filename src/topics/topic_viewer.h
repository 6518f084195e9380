// The topic viewer: a section of a topic file in rows 2 to 24, scrolled with the arrow and page
// keys, with the glossary, the help screen and the calculator on their function keys. / finds a
// text (n and N go to the next and previous match, round the section); Tab and Shift+Tab select
// a name of a "See also" list, Enter opens its subject, Backspace and Alt+Left go back to the
// subject read before; Ctrl+P exports the section; in the glossary the characters typed go to
// the first term that begins with them.
#pragma once

#include <string>
#include <vector>

namespace topics {

// Where a viewer starts: a line of the section (0-based) brought onto the first page, and texts
// to find, marked from the start; n and N go on with them, and Esc leaves at once.
struct TopicStart {
  int SectionLine = 0;
  std::vector<std::string> Texts;  // folded to lower case
  std::string Shown;               // the texts as the user typed them
};

// Shows the topic of the code (a subject or the glossary) until Esc; then draws the main screen.
// False when the program is to end (a topic file missing, its message written): the caller
// returns at once.
[[nodiscard]] bool ShowTopic(const std::string& code);
[[nodiscard]] bool ShowTopicAt(const std::string& code, const TopicStart& start);

}  // namespace topics
