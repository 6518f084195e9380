// The output record kept from the tokens of the shell's output: the escape sequences and controls
// a terminal acts on; what it does not follow it skips whole. The strings a terminal knows and
// libvterm does not (APC, PM, SOS, and a DCS past a BEL) the record follows on its own: until an
// Esc or CAN or SUB, nothing in them counts.
#include "pty/output_state.h"
#include "pty/output_numbers.h"
#include "pty/output_state_text.h"
#include "pty/output_strings.h"
#include "pty/output_tokens.h"

#include <algorithm>

namespace pty {

namespace {

constexpr int TabWidth = 8;

// The cursor moved by other means than writing: it no longer waits to wrap.
void Moved(OutputState& s) { s.PendingWrap = false; }

void SetColumn(OutputState& s, int column) {
  s.Column = std::clamp(column, 0, s.Columns - 1);
  Moved(s);
}

// Where the cursor is cannot be known from here on (until it is placed again).
void Unknown(OutputState& s) {
  s.Column = -1;
  Moved(s);
}

// The cursor stays in its column (a tab at the last one, an erase, a scroll, a line feed): where
// it waited to wrap, terminals differ on whether it still does (libvterm and tmux keep it
// waiting after an erase, a tab and a scroll, libvterm after a line feed at the bottom alone), so
// its column is no longer known.
void StaysInColumn(OutputState& s) {
  if (s.PendingWrap) Unknown(s);
}

// The cursor waits to wrap after a wide character: terminals differ on where a move from its
// place starts (libvterm from the character's first cell, others from the last column).
bool WaitsAfterWide(const OutputState& s) { return s.PendingWrap && s.P.LastWidth == 2; }

SavedCursorState& SavedSlot(OutputState& s) { return s.Saved[s.AlternateScreen ? 1 : 0]; }

void SaveCursor(OutputState& s, SavedCursorState& slot) {
  // Saved while it waits to wrap: terminals differ on whether it waits again when restored (and
  // libvterm saves a wide character's first cell).
  slot.Column = s.PendingWrap ? -1 : s.Column;
  slot.Pen = s.Pen;
  slot.Designations = s.Designations;
  slot.Shift = s.Shift;
  slot.Origin = s.Origin;
  slot.Font = s.P.Font;
}

void RestoreCursor(OutputState& s, const SavedCursorState& slot) {
  bool back = s.Column < 0 || (s.PendingWrap && slot.Column == s.Column);
  s.Column = slot.Column;
  s.Pen = slot.Pen;
  s.Designations = slot.Designations;
  s.Shift = slot.Shift;
  s.Origin = slot.Origin;
  s.P.Font = slot.Font;
  Moved(s);
  // Perhaps back in the cell where it waited to wrap (from there, or from a place not known):
  // terminals differ on whether it waits still (libvterm does).
  if (back) Unknown(s);
}

void SoftReset(OutputState& s) {
  s.Insert = s.Origin = false;
  s.AutoWrap = s.CursorVisible = true;
  s.RegionTop = s.RegionBottom = 0;
  s.MarginLeft = s.MarginRight = 0;
  s.Pen = OutputPen{};
  s.Designations = OutputState{}.Designations;
  s.Shift = 0;
  s.Saved[0] = s.Saved[1] = SavedCursorState{};
  s.P.Font = 0;
  Moved(s);
}

void FullReset(OutputState& s) {
  OutputState fresh;
  fresh.Rows = s.Rows;
  fresh.Columns = s.Columns;
  fresh.BackColourErase = s.BackColourErase;  // the terminal's, not a mode
  s = fresh;
}

// What may scroll a blank row in (or insert one), on a terminal without bce while a background
// colour is set: the mirror is given it in the default colour.
[[gnu::noinline]] void BlankIfBackground(OutputState& s) {
  if (!s.Pen.Background.empty()) s.P.BlankDue = s.P.FontDue = true;
}

inline void ScrollMayBlank(OutputState& s) {
  if (!s.BackColourErase) [[unlikely]] BlankIfBackground(s);
}

// The C0 controls, in any state but a string.
void Control(OutputState& s, unsigned char ch) {
  switch (ch) {
    case 0x08:
      if (WaitsAfterWide(s)) return Unknown(s);
      if (s.Column > 0) s.Column -= 1;
      Moved(s);
      return;
    case 0x09:
      if (s.P.TabsChanged) return Unknown(s);
      if (s.PendingWrap) return StaysInColumn(s);
      if (s.Column >= 0) s.Column = std::min(s.Columns - 1, (s.Column / TabWidth + 1) * TabWidth);
      return Moved(s);
    case 0x0A:
    case 0x0B:
    case 0x0C:
      ScrollMayBlank(s);
      return StaysInColumn(s);
    case 0x0D: SetColumn(s, 0); return;
    case 0x0E: s.Shift = 1; return;
    case 0x0F: s.Shift = 0; return;
    default: return;
  }
}

void PrivateMode(OutputState& s, int mode, bool set) {
  switch (mode) {
    case 3:  // DECCOLM: the width stays the terminal's, the screen is cleared, the cursor homed
      SetColumn(s, 0);
      s.P.ClearDue = s.P.FontDue = true;
      return;
    case 5: s.ReverseScreen = set; return;
    case 6:
      s.Origin = set;
      SetColumn(s, 0);  // the cursor goes home
      return;
    case 7: s.AutoWrap = set; return;
    case 69:
      s.LeftRightMode = set;
      if (!set) s.MarginLeft = s.MarginRight = 0;
      return;
    case 25: s.CursorVisible = set; return;
    case 47:
    case 1047:
      s.AlternateScreen = set;
      Moved(s);
      return;
    case 1048:
      if (set)
        SaveCursor(s, SavedSlot(s));
      else
        RestoreCursor(s, SavedSlot(s));
      return;
    case 1049:
      if (set) {
        SaveCursor(s, s.Saved[0]);
        s.AlternateScreen = true;
        Moved(s);
      } else {
        s.AlternateScreen = false;
        RestoreCursor(s, s.Saved[0]);
      }
      return;
    default:
      if (uint16_t bit = InputModeOf(mode)) s.InputModes = set ? s.InputModes | bit : s.InputModes & ~bit;
      return;
  }
}

void Repeat(OutputState& s, int count) {
  for (int i = 0; i < count && i < s.Columns * 2; ++i) PrintCharacter(s, s.P.LastWidth);
}

void EndCsi(OutputState& s, unsigned char final, std::string_view params, std::string_view inter) {
  char marker = 0;
  if (!params.empty() && params[0] >= 0x3C && params[0] <= 0x3F) {
    marker = params[0];
    params.remove_prefix(1);
  }
  if (final == 'm' && marker == 0 && inter.empty()) {
    int before = s.P.Font;
    int touched = ApplySgr(s.Pen, params);
    int after = s.P.Font = HasMirrorLooks(s.Pen) ? MirrorFont(s.Fonts, s.Pen) : 0;
    s.P.PenDue = (touched & SgrMisread) != 0;
    s.P.FontDue = s.P.PenDue || after != before || (touched & SgrFont) ||
                  ((touched & SgrReset) && after != 0);
    return;
  }
  CsiNumbers n = Numbers(params);
  if (marker == '?' && inter.empty() && (final == 'h' || final == 'l')) {
    for (int mode : n) PrivateMode(s, mode, final == 'h');
    return;
  }
  if (marker == 0 && inter == " " && final == 'q') {
    s.CursorShape = Param(n, 0, 0);
    s.CursorShapeSet = true;
    return;
  }
  if (marker == 0 && inter == "!" && final == 'p') return SoftReset(s);
  if (marker == '>' && inter.empty() && final == 'm' && Param(n, 0, 0) == 4) {
    s.ModifyOtherKeys = n.size() > 1 ? n[1] : 0;  // xterm's modified keys
    return;
  }
  if (marker != 0 || !inter.empty()) return;
  int count = Param(n, 0, 1);
  if (WaitsAfterWide(s) && std::string_view("CaDIZ").find(static_cast<char>(final)) != std::string_view::npos)
    return Unknown(s);
  switch (final) {
    case 'H':
    case 'f': return SetColumn(s, Param(n, 1, 1) - 1);
    case 'G':
    case '`': return SetColumn(s, count - 1);
    case 'C':
    case 'a':
      if (s.Column >= 0) return SetColumn(s, s.Column + count);
      return Moved(s);
    case 'D':
      if (s.Column >= 0) return SetColumn(s, s.Column - count);
      return Moved(s);
    case 'E':
    case 'F': return SetColumn(s, 0);
    case 'I':
    case 'Z':
      if (s.P.TabsChanged || s.Column < 0) return Unknown(s);
      if (final == 'I' && s.PendingWrap) return StaysInColumn(s);
      if (final == 'I') return SetColumn(s, (s.Column / TabWidth + count) * TabWidth);
      return SetColumn(s, std::max(0, ((s.Column + TabWidth - 1) / TabWidth - count) * TabWidth));
    case 'L':
    case 'M':
      ScrollMayBlank(s);
      return Unknown(s);  // terminals differ on where the cursor is left
    case 'g':
      s.P.TabsChanged = true;
      return;
    case 'b': return Repeat(s, count);
    case 'r': {
      int top = Param(n, 0, 1), bottom = std::min(Param(n, 1, s.Rows), s.Rows);
      if (top >= bottom) return;
      bool whole = top == 1 && bottom == s.Rows;
      s.RegionTop = whole ? 0 : top;
      s.RegionBottom = whole ? 0 : bottom;
      return SetColumn(s, 0);
    }
    case 's': {
      if (!s.LeftRightMode) return SaveCursor(s, SavedSlot(s));
      // DECSLRM; writing within margins wraps at the right one, which the column does not follow.
      int left = Param(n, 0, 1), right = std::min(Param(n, 1, s.Columns), s.Columns);
      if (left >= right) return;
      bool whole = left == 1 && right == s.Columns;
      s.MarginLeft = whole ? 0 : left;
      s.MarginRight = whole ? 0 : right;
      return whole ? SetColumn(s, 0) : Unknown(s);
    }
    case 'u': return RestoreCursor(s, SavedSlot(s));
    case 'h':
    case 'l':
      for (int mode : n)
        if (mode == 4) s.Insert = final == 'h';
      return;
    case 'S': case 'T': ScrollMayBlank(s); return StaysInColumn(s);
    case 'A': case 'B': case 'd': case 'e': return Moved(s);  // rows: the column stays
    case '@': case 'P': case 'X': case 'K': case 'J': return StaysInColumn(s);
    default: return;
  }
}

void EndEscape(OutputState& s, unsigned char final, std::string_view inter) {
  if (inter.empty()) {
    switch (final) {
      case '7': return SaveCursor(s, SavedSlot(s));
      case '8': return RestoreCursor(s, SavedSlot(s));
      case 'c': return FullReset(s);
      case 'D':
      case 'M':
        ScrollMayBlank(s);
        return StaysInColumn(s);
      case 'E':
        ScrollMayBlank(s);
        return SetColumn(s, 0);
      case 'H': s.P.TabsChanged = true; return;
      case 'n': s.Shift = 2; return;
      case 'o': s.Shift = 3; return;
      default: return;
    }
  }
  size_t g = std::string_view("()*+").find(inter[0]);
  if (g == std::string_view::npos) {
    g = std::string_view("-./").find(inter[0]);
    if (g != std::string_view::npos) g += 1;
  }
  if (g != std::string_view::npos) {
    s.Designations[g] = std::string(inter) + static_cast<char>(final);
  } else if (inter == "#" && final == '8') {
    s.RegionTop = s.RegionBottom = 0;  // the screen alignment test
    SetColumn(s, 0);
  }
}

// Esc _, Esc ^ and Esc X open strings that libvterm takes as text: the record follows them.
void StartHeldString(OutputState& s, unsigned char final) {
  s.String = final == '_' ? OpenString::Apc : final == '^' ? OpenString::Pm : OpenString::Sos;
  s.P.StringHeld = true;
}

void TakeSequence(OutputState& s, const OutputToken& t) {
  OutputState::Parser& p = s.P;
  if (t.Sequence == SequenceKind::Osc) FollowLink(s, t);
  if (p.StringHeld) {  // an Esc ends the held string once its sequence ends
    p.StringHeld = false;
    p.StringEnding = true;
  }
  bool string = t.Sequence == SequenceKind::Osc || t.Sequence == SequenceKind::Dcs;
  if (string && (s.String == OpenString::None || p.StringEnding)) {
    s.String = t.Sequence == SequenceKind::Osc ? OpenString::Osc : OpenString::Dcs;
    p.StringEnding = false;
  }
  if (t.End == SequenceEnd::Open) return;
  if (p.StringEnding) {
    p.StringEnding = false;
    s.String = OpenString::None;
    if (t.Sequence == SequenceKind::Escape && t.Final == '\\' && t.Intermediates.empty()) return;
  }
  if (t.End == SequenceEnd::Cancelled) {
    if (t.Sequence == SequenceKind::Osc || t.Sequence == SequenceKind::Dcs) s.String = OpenString::None;
    return;
  }
  switch (t.Sequence) {
    case SequenceKind::Escape:
      if (t.Intermediates.empty() && (t.Final == '_' || t.Final == '^' || t.Final == 'X'))
        return StartHeldString(s, t.Final);
      return EndEscape(s, t.Final, t.Intermediates);
    case SequenceKind::Csi:
      if (!t.Overflow) EndCsi(s, t.Final, t.Params, t.Intermediates);
      return;
    case SequenceKind::Osc: s.String = OpenString::None; return;
    case SequenceKind::Dcs:
      // A terminal ends a DCS at ST alone: past a BEL the record holds it open.
      if (t.Final == 0x07) s.P.StringHeld = true;
      else s.String = OpenString::None;
      return;
  }
}

// The token taken; copy: the mirror's copy of the output, when one is made.
void TakeToken(OutputState& s, const OutputToken& t, MirrorCopy* copy) {
  OutputState::Parser& p = s.P;
  // Inside a string nothing counts but its end.
  bool inString = s.String != OpenString::None && !p.StringEnding;
  switch (t.Kind) {
    case OutputTokenKind::Ascii:
      if (inString) return;
      if (WrapMayBlank(s, copy)) [[unlikely]] return PrintMarkingWraps(s, t, *copy);
      return PrintRun(s, t.Bytes.size());
    case OutputTokenKind::Utf8:
      if (inString) return;
      if (WrapMayBlank(s, copy)) [[unlikely]] return PrintMarkingWraps(s, t, *copy);
      for (char ch : t.Bytes) Utf8Byte(s, static_cast<unsigned char>(ch));
      return;
    case OutputTokenKind::Control: {
      auto ch = static_cast<unsigned char>(t.Bytes[0]);
      if (inString) {
        if (p.StringHeld && (ch == 0x18 || ch == 0x1A)) {
          s.String = OpenString::None;
          p.StringHeld = false;
        }
        return;
      }
      if (InGround(p.Tokens)) p.Continuation = 0;
      return Control(s, ch);
    }
    case OutputTokenKind::Sequence: return TakeSequence(s, t);
  }
}

// The most common sequence, a whole colour (see WholeColourAt), taken as TakeToken would take
// its token where no string is being ended: where it ends, or 0 when it is not there.
size_t TakeWholeColour(OutputState& s, std::string_view bytes, size_t at) {
  if (bytes[at] != '\x1b' || s.P.StringHeld || s.P.StringEnding) return 0;
  size_t end = WholeColourAt(s.P.Tokens, bytes, at);
  if (end != 0) EndCsi(s, 'm', bytes.substr(at + 2, end - at - 3), {});
  return end;
}

}  // namespace

void TrackOutput(OutputState& state, std::string_view bytes) {
  OutputToken token;
  for (size_t at = 0; at < bytes.size();) {
    if (size_t end = TakeWholeColour(state, bytes, at)) {
      at = end;
      continue;
    }
    NextOutputToken(state.P.Tokens, bytes, at, token);
    TakeToken(state, token, nullptr);
  }
  state.P.FontDue = state.P.PenDue = state.P.ClearDue = state.P.BlankDue = false;
  KeepUnfinished(state, bytes);
}

namespace {

// What an SGR, a scroll or DECCOLM needs the mirror to be given beside the output, once the token
// ending at `at` is taken: the output up to there copied, with what the mirror needs. Kept out of
// the loop over the tokens, which most output passes without a stop.
[[gnu::noinline]] void MarkForMirror(OutputState& state, std::string_view bytes,
                                     const OutputToken& token, size_t at, size_t& copied,
                                     std::string& mirror) {
  state.P.FontDue = false;
  if (state.P.BlankDue) {
    state.P.BlankDue = false;
    // The default colour around the token (when it came whole), the pen after it.
    size_t start = static_cast<size_t>(token.Bytes.data() - bytes.data());
    bool whole = InGround(state.P.Tokens) && (token.Kind == OutputTokenKind::Control || token.Begins);
    if (whole && start >= copied) {
      mirror.append(bytes.substr(copied, start - copied));
      mirror += "\x1b[49m";
      mirror.append(token.Bytes);
      copied = at;
      mirror += MirrorPenSgr(state.Pen, state.P.Font);
    } else {
      mirror.append(bytes.substr(copied, at - copied));
      copied = at;
    }
    return;
  }
  mirror.append(bytes.substr(copied, at - copied));
  copied = at;
  if (state.P.ClearDue) {
    state.P.ClearDue = false;
    mirror += "\x1b[H\x1b[2J";
    return;
  }
  if (state.P.PenDue) {
    state.P.PenDue = false;
    mirror += MirrorPenSgr(state.Pen, state.P.Font);  // over what libvterm made of the SGR
    return;
  }
  const char font[] = {'\x1b', '[', '1', static_cast<char>('0' + state.P.Font), 'm'};
  mirror.append(font, sizeof font);
}

}  // namespace

void TrackOutput(OutputState& state, std::string_view bytes, std::string& mirror) {
  mirror.clear();
  OutputToken token;
  MirrorCopy copy{bytes, 0, &mirror};
  for (size_t at = 0; at < bytes.size();) {
    if (size_t end = TakeWholeColour(state, bytes, at)) {
      token.Kind = OutputTokenKind::Sequence;
      token.Bytes = bytes.substr(at, end - at);
      token.Begins = true;
      at = end;
    } else {
      NextOutputToken(state.P.Tokens, bytes, at, token);
      TakeToken(state, token, &copy);
    }
    if (state.P.FontDue) [[unlikely]]
      MarkForMirror(state, bytes, token, at, copy.Copied, mirror);
  }
  // Every mark adds bytes (a wrap's may come before the first byte).
  if (!mirror.empty()) mirror.append(bytes.substr(copy.Copied));
  KeepUnfinished(state, bytes);
}

void ResizeOutput(OutputState& state, int rows, int columns) {
  if (rows < 1 || columns < 1) return;
  state.Rows = rows;
  state.Columns = columns;
  state.RegionTop = state.RegionBottom = 0;
  if (state.Column >= columns) state.Column = columns - 1;
  state.PendingWrap = false;
}

}  // namespace pty
