#include "pty/output_numbers.h"

#include <algorithm>

#include "pty/output_state.h"

namespace pty {

CsiNumbers Numbers(std::string_view params) {
  CsiNumbers numbers;
  int value = 0;
  bool sub = false;
  for (char ch : params) {
    if (ch == ';') {
      if (numbers.Count < MaxCsiParams) numbers.Values[numbers.Count++] = value;
      value = 0;
      sub = false;
    } else if (ch == ':') {
      sub = true;
    } else if (ch >= '0' && ch <= '9' && !sub) {
      value = std::min(value * 10 + (ch - '0'), 99999);
    }
  }
  numbers.Values[numbers.Count++] = value;
  return numbers;
}

int Param(const CsiNumbers& numbers, size_t index, int fallback) {
  return index < numbers.size() && numbers[index] != 0 ? numbers[index] : fallback;
}

uint16_t InputModeOf(int mode) {
  switch (mode) {
    case 9: return MouseX10;
    case 1000: return MouseNormal;
    case 1001: return MouseHighlight;
    case 1002: return MouseButton;
    case 1003: return MouseAny;
    case 1004: return FocusEvents;
    case 2004: return BracketedPaste;
    default: return 0;
  }
}

}  // namespace pty
