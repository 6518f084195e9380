#include "topic_check.h"

#include <cctype>
#include <cstdio>
#include <span>

#include "topic_links.h"
#include "topic_marks.h"
#include "topic_pages.h"
#include "topic_tables.h"
#include "topics/key_table.h"
#include "topics/scramble.h"
#include "topics/subject_index_table.h"

namespace topic_tools {

namespace {

constexpr size_t MaxLineLength = 76;
constexpr size_t MaxFileLines = 660;
constexpr int MinSectionLines = 22;

bool IsMarker(const std::string& line) {
  return line.size() == 4 && line[0] == 'S' && line[1] == 'S' && std::isdigit((unsigned char)line[2]) &&
         std::isdigit((unsigned char)line[3]);
}

int MarkerNumber(const std::string& line) { return (line[2] - '0') * 10 + (line[3] - '0'); }

std::string Marker(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "SS%02d", n % 100);
  return text;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower((unsigned char)ch));
  return text;
}

std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// An amount of the journal layout in cents: digits, in groups of three after commas when commas
// are used, and an optional point with two digits; -1 when the text is no such amount.
long long ParseAmount(const std::string& text) {
  size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string cents = point == std::string::npos ? "00" : text.substr(point + 1);
  if (whole.empty() || cents.size() != 2 || !IsDigit(cents[0]) || !IsDigit(cents[1])) return -1;
  bool grouped = whole.find(',') != std::string::npos;
  long long value = 0;
  size_t digitsInGroup = 0, groups = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    char ch = whole[i];
    if (ch == ',') {
      if (digitsInGroup == 0 || (groups > 0 && digitsInGroup != 3) || digitsInGroup > 3) return -1;
      digitsInGroup = 0;
      ++groups;
      continue;
    }
    if (!IsDigit(ch) || value > 1'000'000'000'000LL) return -1;
    value = value * 10 + (ch - '0');
    ++digitsInGroup;
  }
  if (grouped && digitsInGroup != 3) return -1;
  return value * 100 + (cents[0] - '0') * 10 + (cents[1] - '0');
}

// The account carries its letter: (a), (l), (o), (r) or (e), with c before it for a contra.
bool HasAccountLetter(const std::string& account) {
  static const char* const letters[] = {"(a)",  "(l)",  "(o)",  "(r)",  "(e)",
                                        "(ca)", "(cl)", "(co)", "(cr)", "(ce)"};
  for (const char* letter : letters)
    if (account.find(letter) != std::string::npos) return true;
  return false;
}

// Looks like a header but is not laid out as one.
bool LooksLikeHeader(const std::string& line) {
  return line.find("Debit") != std::string::npos && line.find("Credit") != std::string::npos &&
         Trim(line).rfind("Account", 0) == 0;
}

void CheckJournalBlock(const std::vector<std::string>& lines, const std::vector<int>& numbers,
                       size_t& i, std::vector<Problem>& problems) {
  long long debits = 0, credits = 0;
  int debitLines = 0, creditLines = 0;
  int headerLine = numbers[i];
  for (++i; i < lines.size() && !lines[i].empty() && !IsMarker(lines[i]); ++i) {
    const std::string& line = lines[i];
    int number = numbers[i];
    std::string trimmed = Trim(line);
    if (trimmed[0] == '(') continue;  // narration
    if (line.size() > 65) {
      problems.push_back({number, "journal line has text after column 65"});
      continue;
    }
    std::string account = Trim(line.substr(0, std::min<size_t>(38, line.size())));
    std::string debit = line.size() > 38 ? Trim(line.substr(38, 12)) : "";
    std::string credit = line.size() > 50 ? Trim(line.substr(50)) : "";
    if (account.empty() || (debit.empty() == credit.empty())) {
      problems.push_back({number, "journal line needs an account and one amount in its column"});
      continue;
    }
    if (!HasAccountLetter(account))
      problems.push_back({number, "journal account lacks its letter, e.g. (a) or (ca)"});
    long long amount = ParseAmount(debit.empty() ? credit : debit);
    if (amount < 0) {
      problems.push_back({number, "journal amount is not laid out as 1,234.56"});
      continue;
    }
    if (!debit.empty()) {
      debits += amount;
      ++debitLines;
    } else {
      credits += amount;
      ++creditLines;
    }
  }
  --i;
  if (debitLines == 0 || creditLines == 0)
    problems.push_back({headerLine, "journal entry needs a debit and a credit"});
  else if (debits != credits)
    problems.push_back({headerLine, "journal entry does not balance: debits " +
                                        std::to_string(debits) + " cents, credits " +
                                        std::to_string(credits) + " cents"});
}

// Index names marked "(sub-topic)" that lead to the given key, without the mark.
std::vector<std::string> SubTopicsOf(int key) {
  std::vector<std::string> names;
  for (const topics::IndexEntry& entry : topics::SubjectIndex) {
    std::string text = entry.Text;
    size_t mark = text.find("(sub-topic)");
    if (mark == std::string::npos || static_cast<int>(entry.Key) != key) continue;
    names.push_back(Trim(text.substr(0, mark)));
  }
  return names;
}

// The section's text is the marked lines [begin, end), after its start marker.
void CheckSection(const std::string& fileName, int section, const MarkedSource& source,
                  size_t begin, size_t end, std::vector<Problem>& problems) {
  int markerLine = source.SourceLine[begin - 1];
  if (static_cast<int>(end - begin) < MinSectionLines)
    problems.push_back({markerLine, "section " + std::to_string(section) + " has fewer than " +
                                        std::to_string(MinSectionLines) + " lines"});
  auto lineSpan = std::span(source.Lines).subspan(begin, end - begin);
  auto numberSpan = std::span(source.SourceLine).subspan(begin, end - begin);
  std::vector<std::string> section_lines(lineSpan.begin(), lineSpan.end());
  std::vector<int> numbers(numberSpan.begin(), numberSpan.end());
  for (size_t i = 0; i < section_lines.size(); ++i) {
    if (IsJournalHeader(section_lines[i]))
      CheckJournalBlock(section_lines, numbers, i, problems);
    else if (LooksLikeHeader(section_lines[i]))
      problems.push_back({numbers[i], "journal header: Debit must end in column 50, Credit in 65"});
  }
  CheckSeeAlso(section_lines, numbers, problems);
  CheckPages(source, begin, end, problems);
  if (fileName.size() != 7) return;
  for (const topics::TopicFileKeys& file : topics::KeyTable) {
    if (topics::TopicFileName(file.Letter, file.Number) != fileName || section > file.Count)
      continue;
    for (const std::string& name : SubTopicsOf(file.Keys[section - 1])) {
      bool found = false;
      for (const std::string& line : section_lines)
        if (Lower(Trim(line)).rfind(Lower(name), 0) == 0) found = true;
      if (!found) problems.push_back({markerLine, "section lacks a heading for \"" + name + "\""});
    }
  }
}

}  // namespace

int ExpectedSections(const std::string& fileName) {
  if (fileName == "BRIXG01") return 1;
  for (const topics::TopicFileKeys& file : topics::KeyTable)
    if (topics::TopicFileName(file.Letter, file.Number) == fileName) return file.Count;
  return 0;
}

std::vector<Problem> CheckTopicSource(const std::string& fileName,
                                      const std::vector<std::string>& source) {
  MarkedSource marked = ReadMarks(source);
  std::vector<Problem> problems = marked.Problems;
  const std::vector<std::string>& lines = marked.Lines;
  int expected = ExpectedSections(fileName);
  if (expected == 0) problems.push_back({0, "no topic file of this name is in the key table"});
  if (lines.size() > MaxFileLines)
    problems.push_back({0, "more than 660 lines (" + std::to_string(lines.size()) + ")"});
  for (size_t i = 0; i < source.size(); ++i)
    for (char ch : source[i])
      if (!topics::CanScramble(ch)) {
        problems.push_back({static_cast<int>(i + 1), "a character the topic files cannot carry"});
        break;
      }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int number = marked.SourceLine[i];
    if (line.size() > MaxLineLength)
      problems.push_back({number, "longer than 76 characters"});
    if (!line.empty() && line.back() == ' ') problems.push_back({number, "trailing blank"});
  }
  // Markers: SS01 first, then each next number, the closing marker last.
  std::vector<size_t> markers;
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsMarker(lines[i])) {
      int want = static_cast<int>(markers.size()) + 1;
      if (MarkerNumber(lines[i]) != want)
        problems.push_back({marked.SourceLine[i], "marker out of order, expected " + Marker(want)});
      markers.push_back(i);
    }
  if (lines.empty() || !IsMarker(lines.front()))
    problems.push_back({1, "the file must begin with SS01"});
  if (lines.empty() || !IsMarker(lines.back()))
    problems.push_back({static_cast<int>(source.size()), "the file must end with its closing marker"});
  int sections = markers.empty() ? 0 : static_cast<int>(markers.size()) - 1;
  if (expected != 0 && sections != expected)
    problems.push_back({0, std::to_string(sections) + " sections, the key table names " +
                               std::to_string(expected)});
  for (size_t s = 0; s + 1 < markers.size(); ++s)
    CheckSection(fileName, static_cast<int>(s) + 1, marked, markers[s] + 1, markers[s + 1], problems);
  // The packed file must give the source back, without its marks.
  if (UnpackTopic(PackTopic(source)) != lines)
    problems.push_back({0, "packing and unpacking does not give the source back"});
  return problems;
}

std::string PackTopic(const std::vector<std::string>& source) {
  std::string packed;
  bool inSection = false;
  for (const std::string& line : ReadMarks(source).Lines) {
    if (IsMarker(line)) inSection = true;
    packed += inSection ? topics::Scramble(line) : line;
    packed += "\r\n";
  }
  return packed;
}

std::vector<std::string> UnpackTopic(const std::string& packed) {
  std::vector<std::string> lines;
  size_t pos = 0;
  bool inSection = false;
  while (pos < packed.size()) {
    size_t end = packed.find('\n', pos);
    if (end == std::string::npos) end = packed.size();
    std::string line = packed.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsMarker(line)) inSection = true;
    lines.push_back(inSection ? topics::Unscramble(line) : line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace topic_tools
