#include "app/command_line.h"

#include <cstring>
#include <iterator>

#include "app/invest_command.h"
#include "app/reference_commands.h"
#include "app/startup.h"
#include "screen/text_output.h"
#include "state/program_end.h"

#ifndef BRIXLEY_VERSION
#define BRIXLEY_VERSION "3.0"
#endif

namespace app {

namespace {

void ShowUsage(const Arguments&) {
  screen::WriteText(UsageText());
  state::EndProgram(ExitDone, state::EndKind::WithMessage);
}

void ShowVersion(const Arguments&) {
  screen::WriteLine(VersionText());
  state::EndProgram(ExitDone, state::EndKind::WithMessage);
}

// Every option, in the order the usage text lists them.
constexpr CommandOption Options[] = {
    {{"/S", "/s", "-s", "--standalone"}, "-s, --standalone, /S",
     "run the reference in the foreground (Standard operation)", true, RunStandardOperation},
    {{"/U", "/u", "-u", "--unload"}, "-u, --unload, /U", "unload this terminal's resident copy", false,
     RunUnload},
    {{"-h", "--help"}, "-h, --help", "show this help and exit", false, ShowUsage},
    {{"--list"}, "--list", "list every subject with its index names", false, RunListCommand},
    {{"--show"}, "--show NAME", "print a subject's text (a menu or index name, or its start)",
     false, RunShowCommand},
    {{"--search"}, "--search WORDS", "list the subjects and terms holding all the words, and their lines",
     false, RunSearchCommand},
    {{"--glossary"}, "--glossary TERM", "print the glossary's entry for the term", false,
     RunGlossaryCommand},
    {{"--invest"}, "--invest FIELDS", "print the investment analysis of the fields below", false,
     RunInvestCommand},
    {{"--version"}, "--version", "show the version and exit", false, ShowVersion},
};

constexpr size_t UsageColumn = 26;  // where the help of each option starts

}  // namespace

const CommandOption* FindOption(const std::string& argument) {
  for (const CommandOption& option : Options)
    for (const char* name : option.Names)
      if (name && argument == name) return &option;
  return nullptr;
}

std::string UsageText() {
  std::string text =
      "Usage: brixl [OPTION]\n"
      "A pop-up accounting reference for the text terminal. Without an option it installs "
      "itself: it starts your shell inside it, and its hot key opens the reference over "
      "whatever runs there.\n\n";
  for (const CommandOption& option : Options) {
    std::string line = std::string("  ") + option.Usage;
    line.append(line.size() < UsageColumn ? UsageColumn - line.size() : 1, ' ');
    text += line + option.Help + "\n";
  }
  text +=
      "\nThe fields of --invest, as the form takes them: --name TEXT, --amount DOLLARS,\n"
      "--life YEARS (2 to 20), --rate PERCENT (discount, 1 to 20), --tax PERCENT (0 to 80),\n"
      "--residual DOLLARS, --class YEARS (MACRS: 3, 5, 7, 10, 15 or 20) and\n"
      "--flows N,N,... (one net cash flow a year of the life).\n";
  text += "\nThe DOS switches /S and /U may be written in either case. See brixl(1).\n";
  return text;
}

std::string VersionText() { return std::string("brixl (Brixley) ") + BRIXLEY_VERSION; }

}  // namespace app
