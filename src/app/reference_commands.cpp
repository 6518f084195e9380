#include "app/reference_commands.h"

#include <cstdio>

#include "app/command_line.h"
#include "app/plain_output.h"
#include "frame/export_text.h"
#include "topics/key_table.h"
#include "topics/name_lookup.h"
#include "topics/subject_catalog.h"
#include "topics/text_search.h"
#include "topics/topic_reader.h"
#include "topics/topic_text.h"

namespace app {

namespace {

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The words after the option, which must be there.
std::string Operand(const std::vector<std::string>& rest, const char* option, const char* what) {
  std::string text = Joined(rest);
  if (text.find_first_not_of(' ') == std::string::npos)
    EndRefused(ExitUsage, std::string(option) + " needs " + what + " (see brixl --help)");
  return text;
}

std::vector<std::string> SectionOrEnd(const std::string& code) {
  std::vector<std::string> section;
  if (!topics::ReadSectionText(code, section))
    EndRefused(ExitFailed, "the topic file " + topics::NameOfTopic(code).File +
                               " is missing or damaged; the program's files may need reinstalling");
  return section;
}

bool IsGlossaryName(const std::string& text) { return topics::FoldName(text) == "glossary"; }

}  // namespace

void RunListCommand(const std::vector<std::string>&, const StartLinks&) {
  for (const topics::Subject& s : topics::Subjects()) {
    std::string line = s.Name + "\t";
    for (size_t i = 0; i < s.IndexNames.size(); ++i) line += (i ? "; " : "") + s.IndexNames[i];
    PrintOut(line + "\n");
  }
  EndPrinted();
}

void RunShowCommand(const std::vector<std::string>& rest, const StartLinks&) {
  std::string name = Operand(rest, "--show", "a subject's name");
  if (IsGlossaryName(name)) {
    PrintOut(frame::ExportUtf8(SectionOrEnd(topics::GlossaryCode)));
    EndPrinted();
  }
  topics::LookupResult found = topics::LookUpName(name, topics::SubjectNames());
  if (found.Ambiguous)
    EndRefused(ExitFailed, "\"" + name + "\" names more than one subject:", found.Offered);
  if (found.Item < 0)
    EndRefused(ExitFailed, "no subject is named \"" + name + "\"; the closest names:", found.Offered);
  PrintOut(frame::ExportUtf8(SectionOrEnd(topics::Subjects()[static_cast<size_t>(found.Item)].Code)));
  EndPrinted();
}

void RunSearchCommand(const std::vector<std::string>& rest, const StartLinks&) {
  std::string text = Operand(rest, "--search", "the words to search for");
  std::vector<topics::SearchHit> hits = topics::SearchAll(topics::SearchWords(text));
  if (hits.empty()) {
    topics::LookupResult closest = topics::LookUpName(text, topics::SubjectNames());
    EndRefused(ExitFailed, "no subject or glossary term holds \"" + text + "\"; the closest names:",
               closest.Offered);
  }
  for (const topics::SearchHit& hit : hits) {
    PrintOut((hit.IsTerm ? hit.Name + " (glossary)" : hit.Name) + "\n");
    for (const topics::SearchLine& line : hit.Lines) {
      char number[16];
      std::snprintf(number, sizeof number, "%5d  ", line.SectionLine + 1);
      PrintOut(number + frame::ExportUtf8({line.Text}));
    }
  }
  EndPrinted();
}

void RunGlossaryCommand(const std::vector<std::string>& rest, const StartLinks&) {
  std::string term = Operand(rest, "--glossary", "a term");
  std::vector<std::string> section = SectionOrEnd(topics::GlossaryCode);
  std::vector<topics::GlossaryTerm> terms = topics::GlossaryTerms(section);
  std::vector<topics::NameChoice> names;
  for (size_t i = 0; i < terms.size(); ++i) names.push_back({terms[i].Name, static_cast<int>(i)});
  topics::LookupResult found = topics::LookUpName(term, names);
  if (found.Ambiguous)
    EndRefused(ExitFailed, "\"" + term + "\" begins more than one term:", found.Offered);
  if (found.Item < 0)
    EndRefused(ExitFailed, "the glossary has no term \"" + term + "\"; the closest terms:", found.Offered);
  const topics::GlossaryTerm& chosen = terms[static_cast<size_t>(found.Item)];
  std::vector<std::string> entry(section.begin() + chosen.FirstLine,
                                 section.begin() + chosen.FirstLine + chosen.LineCount);
  PrintOut(frame::ExportUtf8(entry));
  EndPrinted();
}

}  // namespace app
