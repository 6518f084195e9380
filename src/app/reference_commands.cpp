#include "app/reference_commands.h"

#include <algorithm>
#include <cstdio>

#include "app/command_line.h"
#include "app/plain_output.h"
#include "frame/export_text.h"
#include "topics/key_table.h"
#include "topics/name_lookup.h"
#include "topics/subject_catalog.h"
#include "topics/search_engine.h"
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

constexpr size_t MaxClosest = 5;

// The closest names by the search (a misspelled word corrected, stems and synonyms alike), each
// once; the lookup's nearest names by spelling when the search finds none.
std::vector<std::string> Closest(const std::string& text, topics::SearchScope scope,
                                 const std::vector<std::string>& bySpelling) {
  std::vector<std::string> names;
  for (const topics::SearchHit& hit : topics::Search(text, scope, MaxClosest * 2).Hits) {
    if (names.size() >= MaxClosest) break;
    if (std::find(names.begin(), names.end(), hit.Name) == names.end()) names.push_back(hit.Name);
  }
  topics::FreeSearchEngine();
  return names.empty() ? bySpelling : names;
}

std::string HitName(const topics::SearchHit& hit) {
  if (hit.Kind == topics::HitKind::Term) return hit.Name + " (glossary)";
  if (hit.Kind == topics::HitKind::Tool) return hit.Name + " (tool)";
  return hit.Name;
}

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
               Closest(name, topics::SearchScope::Subjects, found.Offered));
  const topics::Subject& subject = topics::Subjects()[static_cast<size_t>(found.Item)];
  PrintOut(frame::ExportUtf8(SectionOrEnd(links, subject.Code)));
  EndPrinted(links);
}

void RunSearchCommand(const std::vector<std::string>& rest, const StartLinks& links) {
  std::string text = Operand(links, rest, "--search", "the words to search for");
  RequireEverySection(links);
  topics::SearchResult result = topics::Search(text);
  if (!result.Problem.empty()) EndRefused(links, ExitFailed, "cannot search: " + result.Problem);
  if (result.Hits.empty()) {
    topics::FreeSearchEngine();
    topics::LookupResult closest = topics::LookUpName(text, topics::SubjectNames());
    EndRefused(links, ExitFailed,
               "no subject or glossary term holds \"" + text + "\"; the closest names:",
               closest.Offered);
  }
  if (!result.Corrected.empty()) PrintOut("Showing " + result.Corrected + ", for " + result.Typed + "\n");
  for (const topics::SearchHit& hit : result.Hits) {
    PrintOut(HitName(hit) + "\n");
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
  for (size_t i = 0; i < terms.size(); ++i) names.push_back({terms[i].Name, static_cast<int>(i), topics::NameRank::Index, {}});
  topics::LookupResult found = topics::LookUpName(term, names);
  if (found.Ambiguous)
    EndRefused(links, ExitFailed, "\"" + term + "\" begins more than one term:", found.Offered);
  if (found.Item < 0)
    EndRefused(links, ExitFailed, "the glossary has no term \"" + term + "\"; the closest terms:",
               Closest(term, topics::SearchScope::Terms, found.Offered));
  const topics::GlossaryTerm& chosen = terms[static_cast<size_t>(found.Item)];
  std::vector<std::string> entry(section.begin() + chosen.FirstLine,
                                 section.begin() + chosen.FirstLine + chosen.LineCount);
  PrintOut(frame::ExportUtf8(entry));
  EndPrinted(links);
}

}  // namespace app
