#include "topic_tables.h"

#include <algorithm>
#include <span>

namespace topic_tools {

namespace {

// Non-column lines a run may hold between two column lines, at the table's indent or deeper.
constexpr size_t MaxLinesBetween = 2;

size_t Indent(const std::string& line) {
  size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// The columns where text starts after two blanks or more.
std::vector<size_t> ColumnStarts(const std::string& line) {
  std::vector<size_t> starts;
  for (size_t i = Indent(line) + 2; i < line.size(); ++i)
    if (line[i] != ' ' && line[i - 1] == ' ' && line[i - 2] == ' ') starts.push_back(i);
  return starts;
}

bool Continues(const std::string& line, const std::vector<size_t>& columns, size_t tableIndent) {
  size_t indent = Indent(line);
  return indent > tableIndent && std::find(columns.begin(), columns.end(), indent) != columns.end();
}

// Adds the unmarked tables of text, skipping the lines other tables hold.
void FindColumnTables(const std::vector<std::string>& text, const std::vector<bool>& taken,
                      std::vector<SectionTable>& tables) {
  auto free = [&](size_t i) { return i < text.size() && !text[i].empty() && !taken[i]; };
  size_t i = 0;
  while (i < text.size()) {
    if (!free(i) || !IsColumnLine(text[i])) {
      ++i;
      continue;
    }
    size_t indent = Indent(text[i]), last = i, columnLines = 1;
    std::vector<size_t> columns = ColumnStarts(text[i]);
    size_t j = i + 1;
    while (free(j)) {
      if (IsColumnLine(text[j])) {
        columns = ColumnStarts(text[j]);
        last = j++;
        ++columnLines;
        continue;
      }
      if (Continues(text[j], columns, indent)) {
        last = j++;
        continue;
      }
      // Lines between column lines, at the table's indent, belong to it.
      size_t k = j;
      while (k < j + MaxLinesBetween && free(k) && !IsColumnLine(text[k]) && Indent(text[k]) >= indent) ++k;
      if (!free(k) || !IsColumnLine(text[k]) || Indent(text[k]) < indent) break;
      j = k;
    }
    if (columnLines >= 2) tables.push_back({i, last, 1, TableKind::Columns});
    i = last + 1;
  }
}

}  // namespace

bool IsJournalHeader(const std::string& line) {
  return line.size() == 65 && line.compare(45, 5, "Debit") == 0 && line.compare(59, 6, "Credit") == 0;
}

bool IsColumnLine(const std::string& line) {
  return !ColumnStarts(line).empty() || line.find('|') != std::string::npos ||
         line.find("---") != std::string::npos;
}

std::vector<SectionTable> TablesOfSection(const MarkedSource& source, size_t begin, size_t end) {
  auto lines = std::span(source.Lines).subspan(begin, end - begin);
  std::vector<std::string> text(lines.begin(), lines.end());
  auto blockEnd = [&](size_t first) {
    size_t last = first;
    while (last + 1 < text.size() && !text[last + 1].empty()) ++last;
    return last;
  };
  std::vector<SectionTable> tables;
  std::vector<bool> taken(text.size(), false);
  auto take = [&](const SectionTable& table) {
    for (size_t i = table.First; i <= table.Last; ++i) taken[i] = true;
    tables.push_back(table);
  };
  for (const KeepBlock& block : source.Blocks)
    if (block.First >= begin && block.First < end) {
      size_t first = block.First - begin;
      take({first, blockEnd(first), block.HeaderLines, TableKind::Marked});
    }
  for (size_t i = 0; i < text.size(); ++i)
    if (!taken[i] && IsJournalHeader(text[i])) take({i, blockEnd(i), 1, TableKind::Journal});
  FindColumnTables(text, taken, tables);
  std::sort(tables.begin(), tables.end(),
            [](const SectionTable& a, const SectionTable& b) { return a.First < b.First; });
  return tables;
}

}  // namespace topic_tools
