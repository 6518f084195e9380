// The marks of the wraps for the screen mirror. A character written past the last column goes to
// the start of the next row, scrolling the screen or the scroll region at its bottom; on a
// terminal without bce the row scrolled in is blank in the default colour, where libvterm fills
// it with the pen's background. The mirror is given such a wrap as a line feed with the default
// background, which libvterm scrolls as it wraps (within the scroll region, and not below its
// bottom), and then the pen again. Taken only while a background colour is set on such a
// terminal; the record does not know the cursor's row, so every wrap is marked.
#include "pty/output_state.h"
#include "pty/output_state_text.h"

namespace pty {

namespace {

// The character beginning at `at` of the bytes wraps.
void MarkWrap(const OutputState& s, MirrorCopy& copy, size_t at) {
  std::string& mirror = *copy.Mirror;
  mirror.append(copy.Bytes.substr(copy.Copied, at - copy.Copied));
  mirror += "\x1b[49m\r\n";
  mirror += MirrorPenSgr(s.Pen, s.P.Font);
  copy.Copied = at;
}

// Where the record knows the column as the terminal has it: left and right margins wrap at the
// right one, which the column does not follow; a mirror one column wide is two (libvterm's
// least).
bool WrapsKnown(const OutputState& s) {
  return s.AutoWrap && s.Column >= 0 && s.MarginLeft == 0 && s.MarginRight == 0 && s.Columns >= 2;
}

}  // namespace

[[gnu::noinline]] void PrintMarkingWraps(OutputState& s, const OutputToken& t, MirrorCopy& copy) {
  size_t start = static_cast<size_t>(t.Bytes.data() - copy.Bytes.data());
  size_t count = t.Bytes.size();
  if (t.Kind == OutputTokenKind::Ascii) {
    if (WrapsKnown(s)) {
      // The first character to wrap, then one for every row after it.
      size_t columns = static_cast<size_t>(s.Columns);
      size_t first = s.PendingWrap ? 0 : columns - static_cast<size_t>(s.Column);
      for (size_t i = first; i < count; i += columns) MarkWrap(s, copy, start + i);
    }
    return PrintRun(s, count);
  }
  // A character begun in an earlier piece of output reached the mirror in it: it is not marked.
  constexpr size_t None = static_cast<size_t>(-1);
  size_t lead = None;  // where the character in progress began in these bytes
  for (size_t i = 0; i < count; ++i) {
    auto ch = static_cast<unsigned char>(t.Bytes[i]);
    if (s.P.Continuation == 0 || (ch & 0xC0) != 0x80) lead = i;
    int width = WidthEndedBy(s.P, ch);
    if (lead != None && width > 0 && WrapsKnown(s) && CharacterWraps(s, width))
      MarkWrap(s, copy, start + lead);
    Utf8Byte(s, ch);
  }
}

}  // namespace pty
