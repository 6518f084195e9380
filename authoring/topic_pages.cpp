#include "topic_pages.h"

#include <cctype>
#include <set>
#include <span>

#include "topic_tables.h"

namespace topic_tools {

namespace {

bool IsIndented(const std::string& line) {
  return !line.empty() && line[0] == ' ' && line.find_first_not_of(' ') != std::string::npos;
}

// True when the line ends a sentence: a full stop, or a full stop inside a closing parenthesis.
bool EndsSentence(const std::string& line) {
  size_t last = line.find_last_not_of(' ');
  if (last == std::string::npos) return false;
  if (line[last] == ')' && last > 0) --last;
  return line[last] == '.';
}

// A heading: the section's first line; a line that starts in column 1 after an empty line and is
// followed at once by indented lines or by a table; or the line just above a table that introduces
// it and ends no sentence (a caption, a sentence ending in a colon).
bool IsHeading(const std::vector<std::string>& text, size_t i, const std::set<size_t>& tableStarts,
               const std::set<size_t>& tableLines) {
  if (i == 0) return true;
  const std::string& line = text[i];
  if (line.empty() || tableLines.count(i) || i + 1 >= text.size()) return false;
  if (tableStarts.count(i + 1) && !EndsSentence(line)) return true;
  if (line[0] == ' ' || !text[i - 1].empty()) return false;
  return IsIndented(text[i + 1]);
}

// True when the line leads on to the next text: a title in column 1 after an empty line, a line
// that ends in a colon or a comma, or one whose sentence the next text carries on in lower case.
bool LeadsOn(const std::vector<std::string>& text, size_t i, const std::string& nextText) {
  const std::string& line = text[i];
  char end = line.back();
  if (end == ':' || end == ',') return true;
  if (line[0] != ' ' && (i == 0 || text[i - 1].empty()) && !EndsSentence(line) && end != '?') return true;
  size_t first = nextText.find_first_not_of(' ');
  return !EndsSentence(line) && first != std::string::npos && std::islower(static_cast<unsigned char>(nextText[first]));
}

std::string PageOf(size_t i) { return std::to_string(i / PageLines + 1); }

}  // namespace

void CheckPages(const MarkedSource& source, size_t begin, size_t end, std::vector<Problem>& problems) {
  auto lines = std::span(source.Lines).subspan(begin, end - begin);
  std::vector<std::string> text(lines.begin(), lines.end());
  auto number = [&](size_t i) { return source.SourceLine[begin + i]; };
  std::set<size_t> tableStarts, tableLines, headerLines;
  for (const SectionTable& table : TablesOfSection(source, begin, end)) {
    size_t length = table.Last - table.First + 1;
    tableStarts.insert(table.First);
    for (size_t i = table.First; i <= table.Last; ++i) tableLines.insert(i);
    if (table.HeaderLines > length)
      problems.push_back({number(table.First), "the table's header is longer than the table"});
    for (size_t h = 0; h < table.HeaderLines && table.First + h <= table.Last; ++h)
      headerLines.insert(table.First + h);
    const char* what = table.Kind == TableKind::Journal ? "a journal block" : "a table or figure";
    if (length <= PageLines && table.First / PageLines != table.Last / PageLines)
      problems.push_back({number(table.First), std::string(what) + " of " + std::to_string(length) +
                                                   " lines is split between pages " +
                                                   PageOf(table.First) + " and " +
                                                   PageOf(table.Last) + "; it fits in one page"});
  }
  // The last line of each page that has another page after it.
  for (size_t i = PageLines - 1; i + 1 < text.size(); i += PageLines) {
    if (headerLines.count(i))
      problems.push_back({number(i), "a table header ends page " + PageOf(i) + " of the section"});
    else if (IsHeading(text, i, tableStarts, tableLines))
      problems.push_back({number(i), "a heading ends page " + PageOf(i) + " of the section"});
    // Empty rows that end the page never follow a heading, a caption or half a sentence.
    size_t last = i, next = i + 1;
    while (last > i + 1 - PageLines && text[last].empty()) --last;
    while (next < text.size() && text[next].empty()) ++next;
    if (last != i && next < text.size() && !text[last].empty() && !tableLines.count(last) &&
        LeadsOn(text, last, text[next]))
      problems.push_back({number(last), "empty rows end page " + PageOf(i) +
                                            " after a heading or inside a sentence"});
    else if (last != i && IsJournalHeader(text[last]))
      problems.push_back({number(last), "empty rows end page " + PageOf(i) + " after a journal header"});
    // A page that ends well leaves little of itself empty: the next page's text is moved up, or
    // the gap spread between the paragraphs above.
    if (next < text.size() && i - last > MaxEmptyRowsAtPageEnd)
      problems.push_back({number(i), std::to_string(i - last) + " empty rows end page " + PageOf(i) +
                                         " of the section; at most " +
                                         std::to_string(MaxEmptyRowsAtPageEnd) + " may"});
  }
}

}  // namespace topic_tools
