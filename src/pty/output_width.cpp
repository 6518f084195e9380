// The screen columns a character of the output takes, as the C library's UTF-8 locale has them
// (whatever locale the program itself runs in).
#include "pty/output_state.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>

namespace pty {

namespace {

locale_t Utf8Locale() {
  static locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0))
      l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

}  // namespace

int CharacterWidth(uint32_t codePoint) {
  if (codePoint < 0x300) return 1;
  locale_t utf8 = Utf8Locale();
  if (utf8 == static_cast<locale_t>(0)) return 1;
  locale_t before = uselocale(utf8);
  int width = wcwidth(static_cast<wchar_t>(codePoint));
  uselocale(before);
  return width < 0 ? 1 : std::min(width, 2);
}

}  // namespace pty
