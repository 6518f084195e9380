// The numbers of a control sequence's parameters, and the input modes they name, for the
// output record's parser and the mirror guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pty {

inline constexpr size_t MaxCsiParams = 64;  // the bytes of a sequence's parameters kept

// The parameters of a CSI as numbers (a sub-parameter after ':' is left out); empty ones are 0.
// A sequence holds at most MaxCsiParams bytes, so never more than MaxCsiParams + 1 parameters.
struct CsiNumbers {
  int Values[MaxCsiParams + 1] = {};
  size_t Count = 0;
  const int* begin() const { return Values; }
  const int* end() const { return Values + Count; }
  size_t size() const { return Count; }
  int operator[](size_t i) const { return Values[i]; }
};

CsiNumbers Numbers(std::string_view params);
// The parameter at index, or fallback when it is missing or 0.
int Param(const CsiNumbers& numbers, size_t index, int fallback);
// The InputMode bit of a private mode (0 for the others).
uint16_t InputModeOf(int mode);

}  // namespace pty
