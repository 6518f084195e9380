// The topic viewer: a section of a topic file in rows 2 to 24, scrolled with the arrow and page
// keys, with the glossary, the help screen and the calculator on their function keys.
#pragma once

#include <string>

namespace topics {

// Shows the topic of the code (a subject or the glossary) until Esc; then draws the main screen.
void ShowTopic(const std::string& code);

}  // namespace topics
