// The record's text path (inline: most of the output is text), shared by its reading of the
// tokens (pty/output_state.cpp) and by the marks of the wraps for the screen mirror
// (pty/output_state_wraps.cpp): where each character leaves the cursor, a run of ASCII in one
// step, UTF-8 taken byte by byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "pty/output_state.h"
#include "pty/output_tokens.h"

namespace pty {

// A character of the given width is written: the column moves on, and waits to wrap after the
// last one.
inline void PrintCharacter(OutputState& s, int width) {
  s.P.LastWidth = width;
  if (width == 0) return;  // a combining mark joins the character before
  if (s.Column < 0) {
    s.PendingWrap = false;
    return;
  }
  if (s.PendingWrap && s.AutoWrap) s.Column = 0;
  s.PendingWrap = false;
  if (s.Column + width > s.Columns) s.Column = s.AutoWrap ? 0 : std::max(0, s.Columns - width);
  s.Column += width;
  if (s.Column >= s.Columns) {
    s.Column = s.Columns - 1;
    s.PendingWrap = s.AutoWrap;
  }
}

// The character of that width, written now, goes to the start of the next row. Pre: the column
// is known and auto-wrap is on.
inline bool CharacterWraps(const OutputState& s, int width) {
  return width > 0 && (s.PendingWrap || s.Column + width > s.Columns);
}

// A run of count printable ASCII characters in the ground state, in one step: the same as
// writing them one by one.
inline void PrintRun(OutputState& s, size_t count) {
  s.P.Continuation = 0;
  PrintCharacter(s, 1);  // from here the column is within the row and waits to wrap only at its end
  if (--count == 0 || s.Column < 0) return;
  if (!s.AutoWrap) {
    s.Column = static_cast<int>(std::min<size_t>(static_cast<size_t>(s.Column) + count, static_cast<size_t>(s.Columns - 1)));
    return;
  }
  // Past the last column it waits to wrap: a position 1..Columns, where Columns is waiting.
  size_t columns = static_cast<size_t>(s.Columns);
  size_t at = static_cast<size_t>(s.Column) + (s.PendingWrap ? 1 : 0);
  size_t next = at - 1 + count;  // from 0; a run mostly ends within the row
  if (next >= columns) next %= columns;
  at = next + 1;
  s.PendingWrap = at == columns;
  s.Column = static_cast<int>(s.PendingWrap ? columns - 1 : at);
}

// The width of the character this byte of UTF-8 ends, taken in the decoder's state before it;
// -1 when it ends none (it begins a character or goes on with one).
inline int WidthEndedBy(const OutputState::Parser& p, unsigned char ch) {
  if (p.Continuation > 0 && (ch & 0xC0) == 0x80)
    return p.Continuation == 1 ? CharacterWidth((p.CodePoint << 6) | (ch & 0x3F)) : -1;
  return ch >= 0xC0 ? -1 : 1;  // a stray byte shows as a replacement character
}

inline void Utf8Byte(OutputState& s, unsigned char ch) {
  OutputState::Parser& p = s.P;
  if (p.Continuation > 0 && (ch & 0xC0) == 0x80) {
    p.CodePoint = (p.CodePoint << 6) | (ch & 0x3F);
    if (--p.Continuation == 0) PrintCharacter(s, CharacterWidth(p.CodePoint));
    return;
  }
  p.Continuation = ch >= 0xF0 ? 3 : ch >= 0xE0 ? 2 : ch >= 0xC0 ? 1 : 0;
  p.CodePoint = ch & (ch >= 0xF0 ? 0x07 : ch >= 0xE0 ? 0x0F : 0x1F);
  if (p.Continuation == 0) PrintCharacter(s, 1);  // a stray byte shows as a replacement character
}

// The screen mirror's copy of the output being taken: Mirror holds Bytes up to Copied, with
// what the mirror needs besides between them.
struct MirrorCopy {
  std::string_view Bytes;
  size_t Copied = 0;
  std::string* Mirror = nullptr;
};

// Text may wrap into a row scrolled in blank on a terminal without bce while a background colour
// is set, where libvterm would fill that row with the background: the mirror's copy is asked for.
inline bool WrapMayBlank(const OutputState& s, const MirrorCopy* copy) {
  return !s.BackColourErase && !s.Pen.Background.empty() && copy != nullptr;
}

// Takes a text token (ASCII or UTF-8, outside any string) as the record's loop does, and gives
// the mirror each character that wraps after a line feed in the default colour, its own pen set
// again, so that a row it scrolls in is blank in the default colour; a wrap that scrolls nothing
// leaves the same cells.
void PrintMarkingWraps(OutputState& s, const OutputToken& t, MirrorCopy& copy);

}  // namespace pty
