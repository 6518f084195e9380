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
std::string Operand(const StartLinks& links, const std::vector<std::string>& rest,
                    const char* option, const char* what) {
  std::string text = Joined(rest);
  if (text.find_first_not_of(' ') == std::string::npos)
    EndRefused(links, ExitUsage, std::string(option) + " needs " + what + " (see brixl --help)");
  return text;
}

std::vector<std::string> SectionOrEnd(const StartLinks& links, const std::string& code) {
  std::vector<std::string> section;
  if (!topics::ReadSectionText(code, section))
    EndRefused(links, ExitFailed, "the topic file " + topics::NameOfTopic(code).File +
                               " is missing or damaged; the program's files may need reinstalling");
  return section;
}

// A search of every text needs every section: each subject's and the glossary.
void RequireEverySection(const StartLinks& links) {
  for (const topics::Subject& subject : topics::Subjects()) SectionOrEnd(links, subject.Code);
  SectionOrEnd(links, topics::GlossaryCode);
}

bool IsGlossaryName(const std::string& text) { return topics::FoldName(text) == "glossary"; }

}  // namespace

void RunListCommand(const std::vector<std::string>&, const StartLinks& links) {
  for (const topics::Subject& s : topics::Subjects()) {
    std::string line = s.Name + "\t";
    for (size_t i = 0; i < s.IndexNames.size(); ++i) line += (i ? "; " : "") + s.IndexNames[i];
    PrintOut(line + "\n");
  }
  EndPrinted(links);
}

void RunShowCommand(const std::vector<std::string>& rest, const StartLinks& links) {
  std::string name = Operand(links, rest, "--show", "a subject's name");
  if (IsGlossaryName(name)) {
    PrintOut(frame::ExportUtf8(SectionOrEnd(links, topics::GlossaryCode)));
    EndPrinted(links);
  }
  topics::LookupResult found = topics::LookUpName(name, topics::SubjectNames());
  if (found.Ambiguous)
    EndRefused(links, ExitFailed, "\"" + name + "\" names more than one subject:", found.Offered);
  if (found.Item < 0)
    EndRefused(links, ExitFailed, "no subject is named \"" + name + "\"; the closest names:",
               found.Offered);
  const topics::Subject& subject = topics::Subjects()[static_cast<size_t>(found.Item)];
  PrintOut(frame::ExportUtf8(SectionOrEnd(links, subject.Code)));
  EndPrinted(links);
}

void RunSearchCommand(const std::vector<std::string>& rest, const StartLinks& links) {
  std::string text = Operand(links, rest, "--search", "the words to search for");
  RequireEverySection(links);
  std::vector<topics::SearchHit> hits = topics::SearchAll(topics::SearchWords(text));
  if (hits.empty()) {
    topics::LookupResult closest = topics::LookUpName(text, topics::SubjectNames());
    EndRefused(links, ExitFailed,
               "no subject or glossary term holds \"" + text + "\"; the closest names:",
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
  EndPrinted(links);
}

void RunGlossaryCommand(const std::vector<std::string>& rest, const StartLinks& links) {
  std::string term = Operand(links, rest, "--glossary", "a term");
  std::vector<std::string> section = SectionOrEnd(links, topics::GlossaryCode);
  std::vector<topics::GlossaryTerm> terms = topics::GlossaryTerms(section);
  std::vector<topics::NameChoice> names;
  for (size_t i = 0; i < terms.size(); ++i) names.push_back({terms[i].Name, static_cast<int>(i)});
  topics::LookupResult found = topics::LookUpName(term, names);
  if (found.Ambiguous)
    EndRefused(links, ExitFailed, "\"" + term + "\" begins more than one term:", found.Offered);
  if (found.Item < 0)
    EndRefused(links, ExitFailed, "the glossary has no term \"" + term + "\"; the closest terms:",
               found.Offered);
  const topics::GlossaryTerm& chosen = terms[static_cast<size_t>(found.Item)];
  std::vector<std::string> entry(section.begin() + chosen.FirstLine,
                                 section.begin() + chosen.FirstLine + chosen.LineCount);
  PrintOut(frame::ExportUtf8(entry));
  EndPrinted(links);
}

}  // namespace app
