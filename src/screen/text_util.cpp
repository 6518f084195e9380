#include "screen/text_util.h"

#include <algorithm>
#include <array>

namespace screen {

namespace {

// Upper case of 80h-A7h; characters that are no small letter map to themselves.
constexpr std::array<uint8_t, 0x28> HighUpcase = {
    0x80, 0x9A, 0x90, 'A',  0x8E, 'A',  0x8F, 0x80,  // 80 Ç  ü  é  â  ä  à  å  ç
    'E',  'E',  'E',  'I',  'I',  'I',  0x8E, 0x8F,  // 88 ê  ë  è  ï  î  ì  Ä  Å
    0x90, 0x92, 0x92, 'O',  0x99, 'O',  'U',  'U',   // 90 É  æ  Æ  ô  ö  ò  û  ù
    'Y',  0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98 ÿ  Ö  Ü  ¢  £  ¥  ₧  ƒ
    'A',  'I',  'O',  'U',  0xA5, 0xA5, 0xA6, 0xA7,  // A0 á  í  ó  ú  ñ  Ñ  ª  º
};

}  // namespace

std::string TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<uint8_t>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<uint8_t>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> rows;
  std::string row;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end;
    while (!word.empty()) {
      if (row.size() + (row.empty() ? 0 : 1) + word.size() <= width) {
        if (!row.empty()) row += ' ';
        row += word;
        word = {};
      } else if (!row.empty()) {
        rows.push_back(std::move(row));
        row.clear();
      } else {
        rows.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      }
    }
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

uint8_t UpcaseChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  if (ch >= 0x80 && ch <= 0xA7) return HighUpcase[ch - 0x80];
  return ch;
}

}  // namespace screen
