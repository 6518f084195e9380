#include "app/command_line.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "app/invest_command.h"
#include "app/reference_commands.h"
#include "app/startup.h"
#include "screen/text_output.h"

#ifndef BRIXLEY_VERSION
#define BRIXLEY_VERSION "3.0"
#endif

namespace app {

namespace {

[[noreturn]] void ShowUsage(const Arguments&, const StartLinks& links) {
  screen::WriteText(UsageText());
  EndProgram(links, ExitDone, state::EndKind::WithMessage);
}

[[noreturn]] void ShowVersion(const Arguments&, const StartLinks& links) {
  screen::WriteLine(VersionText());
  EndProgram(links, ExitDone, state::EndKind::WithMessage);
}

// Every option, in the order the usage text lists them.
constexpr CommandOption Options[] = {
    {{"/S", "/s", "-s", "--standalone"}, "-s, --standalone, /S",
     "run the reference in the foreground", true, RunStandardOperation},
    {{"/U", "/u", "-u", "--unload"}, "-u, --unload, /U", "unload this terminal's resident copy",
     false, RunUnload},
    {{"-h", "--help"}, "-h, --help", "show this help and exit", false, ShowUsage},
    {{"--list"}, "--list", "list every subject with its index names", false, RunListCommand},
    {{"--show"}, "--show NAME", "print a subject's text, by a menu or index name",
     false, RunShowCommand},
    {{"--search"}, "--search WORDS", "list the subjects and terms holding all the words",
     false, RunSearchCommand},
    {{"--glossary"}, "--glossary TERM", "print the glossary's entry for the term", false,
     RunGlossaryCommand},
    {{"--invest"}, "--invest FIELDS", "print the investment analysis of the fields below", false,
     RunInvestCommand},
    {{"--version"}, "--version", "show the version and exit", false, ShowVersion},
};

constexpr size_t UsageColumn = 24;  // where the help of each option starts
constexpr size_t UsageWidth = 79;   // the usage text's lines fit an 80-column terminal

// The words of text after the line begun so far, filled to UsageWidth; each further line begins
// with indent blanks.
std::string Filled(std::string line, std::string_view text, size_t indent) {
  std::string filled;
  size_t start = line.size();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    if (line.size() > start && line.size() + 1 + word.size() > UsageWidth) {
      filled += line + "\n";
      line.assign(indent, ' ');
      start = line.size();
    } else if (line.size() > start) {
      line += ' ';
    }
    line += word;
  }
  return filled + line + "\n";
}

}  // namespace

void EndProgram(const StartLinks& links, int exitCode, state::EndKind kind) {
  if (links.End) links.End(exitCode, kind);
  std::exit(exitCode);
}

const CommandOption* FindOption(const std::string& argument) {
  for (const CommandOption& option : Options)
    for (const char* name : option.Names)
      if (name && argument == name) return &option;
  return nullptr;
}

std::string UsageText() {
  std::string text = "Usage: brixl [OPTION]\n";
  text += Filled("",
                 "A pop-up accounting reference for the text terminal. Without an option it "
                 "installs itself: it starts your shell inside it, and its hot key opens the "
                 "reference over whatever runs there.",
                 0);
  text += "\n";
  for (const CommandOption& option : Options) {
    std::string line = std::string("  ") + option.Usage;
    line.append(line.size() < UsageColumn ? UsageColumn - line.size() : 1, ' ');
    text += Filled(line, option.Help, UsageColumn);
  }
  text += "\n";
  text += Filled("",
                 "The fields of --invest, as the form takes them: --name TEXT, --amount DOLLARS, "
                 "--life YEARS (2 to 20), --rate PERCENT (discount, 1 to 20), --tax PERCENT (0 to "
                 "80), --residual DOLLARS, --class YEARS (MACRS: 3, 5, 7, 10, 15 or 20) and "
                 "--flows N,N,... (one net cash flow a year of the life).",
                 0);
  text += "\nThe DOS switches /S and /U may be written in either case. See brixl(1).\n";
  return text;
}

std::string VersionText() { return std::string("brixl (Brixley) ") + BRIXLEY_VERSION; }

}  // namespace app
