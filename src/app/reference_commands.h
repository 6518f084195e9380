// The reference outside the screen: the subjects listed, one subject's text, a search of every
// text and a glossary entry, printed as plain text (command_line.h's options --list, --show,
// --search and --glossary). Each ends the program.
#pragma once

#include "app/command_line.h"

#include <string>
#include <vector>

namespace app {

// Every subject, one a line: its name, a tab, its index names separated by "; ".
[[noreturn]] void RunListCommand(const Arguments& rest, const StartLinks& links);
// The whole text of the subject named by rest[0] (a name of the menu or the index, or a unique
// beginning of one, in any case); "glossary" names the glossary.
[[noreturn]] void RunShowCommand(const Arguments& rest, const StartLinks& links);
// The subjects and terms holding all the words of rest, best first, each with its lines that
// hold them.
[[noreturn]] void RunSearchCommand(const Arguments& rest, const StartLinks& links);
// The glossary's entry for the term named by rest (its words), or a unique beginning of one.
[[noreturn]] void RunGlossaryCommand(const Arguments& rest, const StartLinks& links);

}  // namespace app
