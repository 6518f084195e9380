// The command line: the table of its options, one row an option with every spelling it has (the
// DOS switches and the Unix ones), its line of the usage text and what it runs. Only the first
// argument chooses; what follows it is handed to the option (the DOS switches ignore it).
#pragma once

#include <string>
#include <vector>

#include "state/program_end.h"

namespace resident {
struct Engine;
}

namespace app {

using Arguments = std::vector<std::string>;
using CopyTerminals = std::vector<std::string> (*)();

// What the roads need of the program around them, made once by main and handed down.
struct StartLinks {
  // Whether the terminal can show the reference; false with the words that say why not. Asked
  // before a road that draws; none: every terminal can.
  bool (*ScreenCheck)(std::string& refusal) = nullptr;
  // The residency engine (none: nothing can go resident and nothing resident is found).
  resident::Engine* Engine = nullptr;
  // The program's end: the terminal given back, the message of an end that has one shown, the
  // process ended with the exit status. Does not return.
  void (*End)(int exitCode, state::EndKind kind) = nullptr;
  // The terminals of the resident copies of the user, named by an unload that finds none in
  // this terminal (none: none are named).
  CopyTerminals Copies = nullptr;
};

// Ends the program through the links (none: at once, with the exit status).
[[noreturn]] void EndProgram(const StartLinks& links, int exitCode, state::EndKind kind);

struct CommandOption {
  const char* Names[4];  // the spellings, exactly as typed; unused entries nullptr
  const char* Usage;     // the option's column of the usage text, e.g. "-s, --standalone, /S"
  const char* Help;      // what it does, for the usage text
  bool NeedsScreen;      // draws the reference: refused on a terminal that cannot show it
  // Runs the option with the arguments after it; it ends the program and does not return.
  void (*Run)(const Arguments& rest, const StartLinks& links);
};

// The row whose spelling is the argument; nullptr when none is.
const CommandOption* FindOption(const std::string& argument);

// The usage text of --help: a line a row of the table, and the road without an option.
std::string UsageText();
// The line --version prints.
std::string VersionText();

// The exit statuses: an end that did what was asked, an end that did not, and an end at a
// command line that could not be understood.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

}  // namespace app
