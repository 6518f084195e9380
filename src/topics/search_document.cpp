#include "topics/search_document.h"

#include <charconv>

namespace topics {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text = text.substr(at + 1);
  }
}

bool Number(std::string_view text, long& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

char KindLetter(HitKind kind) { return kind == HitKind::Term ? 'T' : kind == HitKind::Tool ? 'U' : 'S'; }

}  // namespace

std::string KindTerm(HitKind kind) { return std::string("XK") + KindLetter(kind); }

// The first line: kind, code, name, area, tool, section base, separated by tabs; the second the
// names; then a line each: its first position, a tab, its text. No field holds a tab or a newline.
std::string EncodeDocument(const IndexedDocument& d) {
  std::string data;
  data += KindLetter(d.Kind);
  data += "\t" + d.Code + "\t" + d.Name + "\t" + d.Area + "\t" + std::to_string(d.Tool) + "\t" +
          std::to_string(d.SectionBase) + "\n";
  for (size_t i = 0; i < d.Names.size(); ++i) data += (i ? "\t" : "") + d.Names[i];
  data += "\n";
  for (const IndexedLine& line : d.Lines) data += std::to_string(line.FirstPosition) + "\t" + line.Text + "\n";
  return data;
}

bool DecodeDocument(const std::string& data, IndexedDocument& d) {
  std::vector<std::string_view> rows = Split(data, '\n');
  if (rows.size() < 3 || !rows.back().empty()) return false;
  std::vector<std::string_view> head = Split(rows[0], '\t');
  long tool = 0, base = 0;
  if (head.size() != 6 || head[0].size() != 1 || !Number(head[4], tool) || !Number(head[5], base))
    return false;
  d = IndexedDocument{};
  d.Kind = head[0] == "T" ? HitKind::Term : head[0] == "U" ? HitKind::Tool : HitKind::Subject;
  d.Code = head[1];
  d.Name = head[2];
  d.Area = head[3];
  d.Tool = static_cast<int>(tool);
  d.SectionBase = static_cast<int>(base);
  if (!rows[1].empty())
    for (std::string_view name : Split(rows[1], '\t')) d.Names.emplace_back(name);
  for (size_t i = 2; i + 1 < rows.size(); ++i) {
    size_t tab = rows[i].find('\t');
    long position = 0;
    if (tab == std::string_view::npos || !Number(rows[i].substr(0, tab), position) || position < 0)
      return false;
    d.Lines.push_back({static_cast<unsigned>(position), std::string(rows[i].substr(tab + 1))});
  }
  return true;
}

}  // namespace topics
