// The number conversions on any text: a reading either succeeds or names a position inside the
// text (or just past it), and formatting any finite value gives a number of sane width.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tools::WholeNumber whole = tools::ReadWholeNumber(text);
  if (whole.ErrorPosition < 0 || whole.ErrorPosition > static_cast<int>(size) + 1) std::abort();
  if (whole.ErrorPosition != 0 && whole.Value != 0) std::abort();
  tools::DecimalNumber decimal = tools::ReadDecimalNumber(text);
  if (decimal.ErrorPosition < 0 || decimal.ErrorPosition > static_cast<int>(size) + 1) std::abort();
  if (!std::isfinite(decimal.Value)) std::abort();
  if (decimal.ErrorPosition == 0) {
    for (int decimals = 0; decimals <= 11; ++decimals) {
      std::string shown = tools::FormatFixed(decimal.Value, 0, decimals);
      if (shown.empty() || shown.size() > 330) std::abort();
    }
  }
  return 0;
}
