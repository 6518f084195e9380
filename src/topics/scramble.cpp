#include "topics/scramble.h"

namespace topics {

namespace {

constexpr int SetLow = '!';
constexpr int SetSize = '~' - '!' + 1;  // 94
constexpr int Shift = 29;

std::string ShiftLine(std::string_view line, int amount) {
  std::string out(line);
  for (size_t i = ScrambleFirst - 1; i < ScrambleLast && i < out.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(out[i]);
    if (ch >= SetLow && ch < SetLow + SetSize)
      out[i] = static_cast<char>(SetLow + (ch - SetLow + amount + SetSize) % SetSize);
  }
  return out;
}

}  // namespace

bool CanScramble(char ch) { return ch >= ' ' && ch <= '~'; }
std::string Scramble(std::string_view line) { return ShiftLine(line, Shift); }
std::string Unscramble(std::string_view line) { return ShiftLine(line, -Shift); }

}  // namespace topics
