#include "topics/search_words.h"

#include <algorithm>
#include <array>

namespace topics {

namespace {

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsWordChar(char ch) { return IsLetter(ch) || IsDigit(ch); }
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

size_t RunEnd(std::string_view text, size_t at) {
  while (at < text.size() && IsWordChar(text[at])) ++at;
  return at;
}

// "A/R", "R&D", "PP&E", "P&L": letters of at most three on either side of one '/' or '&'.
size_t AbbreviationEnd(std::string_view text, size_t begin, size_t end) {
  size_t at = end;
  if (end - begin > 3) return end;
  for (size_t i = begin; i < end; ++i)
    if (!IsLetter(text[i])) return end;
  while (at + 1 < text.size() && (text[at] == '/' || text[at] == '&') && IsLetter(text[at + 1])) {
    size_t next = RunEnd(text, at + 1);
    if (next - at - 1 > 3 || (next < text.size() && IsWordChar(text[next]))) return end;
    for (size_t i = at + 1; i < next; ++i)
      if (!IsLetter(text[i])) return end;
    at = next;
  }
  return at;
}

// What a word is made of in the text: an apostrophe inside a word ("owner's") stays in it.
size_t WordEnd(std::string_view text, size_t begin) {
  size_t end = RunEnd(text, begin);
  while (end + 1 < text.size() && text[end] == '\'' && IsLetter(text[end + 1])) end = RunEnd(text, end + 1);
  return AbbreviationEnd(text, begin, end);
}

}  // namespace

std::vector<SearchWord> WordsOfText(std::string_view text) {
  std::vector<SearchWord> words;
  size_t at = 0;
  while (at < text.size()) {
    if (!IsWordChar(text[at])) {
      ++at;
      continue;
    }
    size_t end = WordEnd(text, at);
    SearchWord word;
    word.Begin = at;
    word.End = end;
    for (size_t i = at; i < end; ++i) word.Text.push_back(Lower(text[i]));
    word.HyphenToNext = end + 1 < text.size() && text[end] == '-' && IsWordChar(text[end + 1]);
    words.push_back(std::move(word));
    at = end;
  }
  return words;
}

bool IsAlphabetic(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsLetter);
}

std::vector<QueryPart> PartsOfQuery(std::string_view text) {
  std::vector<QueryPart> parts;
  size_t at = 0;
  while (at < text.size()) {
    size_t quote = text.find('"', at);
    std::string_view plain = text.substr(at, quote == std::string_view::npos ? std::string_view::npos : quote - at);
    for (SearchWord& w : WordsOfText(plain)) {
      w.Begin += at;
      w.End += at;
      parts.push_back(QueryPart{{std::move(w)}, false});
    }
    if (quote == std::string_view::npos) break;
    size_t close = text.find('"', quote + 1);
    std::string_view inside = text.substr(quote + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                      : close - quote - 1);
    QueryPart phrase{WordsOfText(inside), true};
    for (SearchWord& w : phrase.Words) {
      w.Begin += quote + 1;
      w.End += quote + 1;
    }
    if (!phrase.Words.empty()) parts.push_back(std::move(phrase));
    if (close == std::string_view::npos) break;
    at = close + 1;
  }
  return parts;
}

bool IsStopWord(std::string_view word) {
  static constexpr std::array<std::string_view, 44> stop = {
      "a",    "about", "an",   "and",   "are",  "as",   "at",    "be",   "by",    "can",  "do",
      "does", "for",   "from", "how",   "i",    "in",   "into",  "is",   "it",    "its",  "my",
      "of",   "on",    "or",   "should", "that", "the",  "their", "there", "this", "to",  "vs",
      "versus", "was", "we",   "what",  "when", "where", "which", "who",  "why",   "with", "you"};
  return std::find(stop.begin(), stop.end(), word) != stop.end();
}

}  // namespace topics
