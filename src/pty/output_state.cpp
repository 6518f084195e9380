// The parser of the output record: the escape sequences and controls a terminal acts on, as a
// VT-style state machine (ground, escape, escape with intermediates, CSI, string), each sequence
// bounded; what it does not follow it skips whole.
#include "pty/output_state.h"
#include "pty/output_numbers.h"

#include <algorithm>

namespace platform::inline pty {

namespace {

enum ParserState : uint8_t { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };

constexpr size_t MaxParams = MaxCsiParams;
constexpr size_t MaxIntermediates = 4;
constexpr int TabWidth = 8;

bool PendingWrapApplies(const OutputState& s) { return s.Column >= 0 && s.PendingWrap; }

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

void Print(OutputState& s, int width) {
  s.P.LastWidth = width;
  if (width == 0) return;  // a combining mark joins the character before
  if (s.Column < 0) {
    s.PendingWrap = false;
    return;
  }
  if (PendingWrapApplies(s) && s.AutoWrap) s.Column = 0;
  s.PendingWrap = false;
  if (s.Column + width > s.Columns) s.Column = s.AutoWrap ? 0 : std::max(0, s.Columns - width);
  s.Column += width;
  if (s.Column >= s.Columns) {
    s.Column = s.Columns - 1;
    s.PendingWrap = s.AutoWrap;
  }
}

SavedCursorState& SavedSlot(OutputState& s) { return s.Saved[s.AlternateScreen ? 1 : 0]; }

void SaveCursor(OutputState& s, SavedCursorState& slot) {
  slot.Column = s.Column;
  slot.Pen = s.Pen;
  slot.Designations = s.Designations;
  slot.Shift = s.Shift;
  slot.Origin = s.Origin;
}

void RestoreCursor(OutputState& s, const SavedCursorState& slot) {
  s.Column = slot.Column;
  s.Pen = slot.Pen;
  s.Designations = slot.Designations;
  s.Shift = slot.Shift;
  s.Origin = slot.Origin;
  Moved(s);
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
  Moved(s);
}

void FullReset(OutputState& s) {
  OutputState fresh;
  fresh.Rows = s.Rows;
  fresh.Columns = s.Columns;
  s = fresh;
}

// The C0 controls, in any state but a string.
void Control(OutputState& s, unsigned char ch) {
  switch (ch) {
    case 0x08:
      if (s.Column > 0) s.Column -= 1;
      Moved(s);
      return;
    case 0x09:
      if (s.P.TabsChanged) return Unknown(s);
      if (s.Column >= 0) s.Column = std::min(s.Columns - 1, (s.Column / TabWidth + 1) * TabWidth);
      return Moved(s);
    case 0x0A:
    case 0x0B:
    case 0x0C:
      Moved(s);
      return;
    case 0x0D: SetColumn(s, 0); return;
    case 0x0E: s.Shift = 1; return;
    case 0x0F: s.Shift = 0; return;
    default: return;
  }
}

void PrivateMode(OutputState& s, int mode, bool set) {
  switch (mode) {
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
  for (int i = 0; i < count && i < s.Columns * 2; ++i) Print(s, s.P.LastWidth);
}

void EndCsi(OutputState& s, unsigned char final) {
  std::string_view params = s.P.Params;
  char marker = 0;
  if (!params.empty() && params[0] >= 0x3C && params[0] <= 0x3F) {
    marker = params[0];
    params.remove_prefix(1);
  }
  const std::string& inter = s.P.Intermediates;
  if (final == 'm' && marker == 0 && inter.empty()) {
    int before = MirrorFont(s.Pen);
    int touched = ApplySgr(s.Pen, params);
    int after = MirrorFont(s.Pen);
    s.P.FontDue = after != before || (touched & SgrFont) || ((touched & SgrReset) && after != 0);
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
      if (final == 'I') return SetColumn(s, (s.Column / TabWidth + count) * TabWidth);
      return SetColumn(s, std::max(0, ((s.Column + TabWidth - 1) / TabWidth - count) * TabWidth));
    case 'L':
    case 'M': return Unknown(s);  // terminals differ on where the cursor is left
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
    case 'A': case 'B': case 'd': case 'e':  // rows, erasing, scrolling: the column stays
    case '@': case 'P': case 'X': case 'K': case 'J': case 'S': case 'T': return Moved(s);
    default: return;
  }
}

void EndEscape(OutputState& s, unsigned char final) {
  const std::string& inter = s.P.Intermediates;
  if (inter.empty()) {
    switch (final) {
      case '7': return SaveCursor(s, SavedSlot(s));
      case '8': return RestoreCursor(s, SavedSlot(s));
      case 'c': return FullReset(s);
      case 'D':
      case 'M': return Moved(s);
      case 'E': return SetColumn(s, 0);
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
    s.Designations[g] = inter + static_cast<char>(final);
  } else if (inter == "#" && final == '8') {
    s.RegionTop = s.RegionBottom = 0;  // the screen alignment test
    SetColumn(s, 0);
  }
}

void StartString(OutputState& s, unsigned char ch) {
  switch (ch) {
    case 'P': s.String = OpenString::Dcs; break;
    case ']': s.String = OpenString::Osc; break;
    case '_': s.String = OpenString::Apc; break;
    case '^': s.String = OpenString::Pm; break;
    default: s.String = OpenString::Sos; break;
  }
  s.P.State = String;
}

void AfterEscape(OutputState& s, unsigned char ch) {
  OutputState::Parser& p = s.P;
  if (ch == '[') {
    p.State = Csi;
  } else if (ch == 'P' || ch == ']' || ch == '_' || ch == '^' || ch == 'X') {
    StartString(s, ch);
  } else if (ch >= 0x20 && ch <= 0x2F) {
    p.Intermediates.push_back(static_cast<char>(ch));
    p.State = EscapeIntermediate;
  } else if (ch == 0x1B) {
    p.State = Escape;
  } else if (ch == 0x18 || ch == 0x1A) {
    p.State = Ground;
  } else if (ch < 0x20) {
    Control(s, ch);
  } else {
    p.State = Ground;
    EndEscape(s, ch);
  }
}

void StartEscape(OutputState::Parser& p) {
  p.State = Escape;
  p.Params.clear();
  p.Intermediates.clear();
  p.Overflow = false;
}

void GroundByte(OutputState& s, unsigned char ch) {
  OutputState::Parser& p = s.P;
  if (ch >= 0x80) {
    if (p.Continuation > 0 && (ch & 0xC0) == 0x80) {
      p.CodePoint = (p.CodePoint << 6) | (ch & 0x3F);
      if (--p.Continuation == 0) Print(s, CharacterWidth(p.CodePoint));
      return;
    }
    p.Continuation = ch >= 0xF0 ? 3 : ch >= 0xE0 ? 2 : ch >= 0xC0 ? 1 : 0;
    p.CodePoint = ch & (ch >= 0xF0 ? 0x07 : ch >= 0xE0 ? 0x0F : 0x1F);
    if (p.Continuation == 0) Print(s, 1);  // a stray byte shows as a replacement character
    return;
  }
  p.Continuation = 0;
  if (ch >= 0x20 && ch < 0x7F) return Print(s, 1);
  if (ch == 0x1B) return StartEscape(p);
  Control(s, ch);
}

void Byte(OutputState& s, unsigned char ch) {
  OutputState::Parser& p = s.P;
  switch (p.State) {
    case Ground: return GroundByte(s, ch);
    case Escape: return AfterEscape(s, ch);
    case EscapeIntermediate:
      if (ch >= 0x20 && ch <= 0x2F) {
        if (p.Intermediates.size() < MaxIntermediates) p.Intermediates.push_back(static_cast<char>(ch));
      } else if (ch >= 0x30 && ch <= 0x7E) {
        p.State = Ground;
        EndEscape(s, ch);
      } else if (ch == 0x1B) {
        StartEscape(p);
      } else if (ch == 0x18 || ch == 0x1A) {
        p.State = Ground;
      } else if (ch < 0x20) {
        Control(s, ch);
      }
      return;
    case Csi:
      if (ch >= 0x40 && ch <= 0x7E) {
        p.State = Ground;
        if (!p.Overflow) EndCsi(s, ch);
      } else if (ch >= 0x30 && ch <= 0x3F) {
        if (p.Params.size() < MaxParams)
          p.Params.push_back(static_cast<char>(ch));
        else
          p.Overflow = true;
      } else if (ch >= 0x20 && ch <= 0x2F) {
        if (p.Intermediates.size() < MaxIntermediates)
          p.Intermediates.push_back(static_cast<char>(ch));
        else
          p.Overflow = true;
      } else if (ch == 0x1B) {
        StartEscape(p);
      } else if (ch == 0x18 || ch == 0x1A) {
        p.State = Ground;
      } else if (ch < 0x20) {
        Control(s, ch);
      }
      return;
    case String:
      if (ch == 0x1B) {
        p.State = StringEscape;
      } else if (ch == 0x18 || ch == 0x1A || (ch == 0x07 && s.String == OpenString::Osc)) {
        s.String = OpenString::None;
        p.State = Ground;
      }
      return;
    case StringEscape:
      // Esc ends the string whatever follows; with "\" it was the string terminator.
      s.String = OpenString::None;
      if (ch == '\\') {
        p.State = Ground;
        return;
      }
      StartEscape(p);
      return AfterEscape(s, ch);
    default: p.State = Ground; return;
  }
}

// How many bytes from the start are printable ASCII.
size_t PrintableRun(const unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] >= 0x20 && p[i] < 0x7F) ++i;
  return i;
}

// A run of count printable ASCII characters in the ground state, in one step: the same as
// writing them one by one.
void PrintRun(OutputState& s, size_t count) {
  s.P.Continuation = 0;
  Print(s, 1);  // from here the column is within the row and waits to wrap only at its end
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

// Takes the next bytes (at least one of the n at p) and says how many: a run of printable text
// or of a sequence's parameters at once, any other byte alone.
size_t Step(OutputState& s, const unsigned char* p, size_t n) {
  if (s.P.State == Ground) {
    size_t run = PrintableRun(p, n);
    if (run > 0) {
      PrintRun(s, run);
      return run;
    }
  } else if (s.P.State == Csi) {
    size_t run = 0;
    while (run < n && p[run] >= 0x30 && p[run] <= 0x3F) ++run;
    if (run > 0) {
      std::string& params = s.P.Params;
      size_t room = MaxParams - std::min(MaxParams, params.size());
      params.append(reinterpret_cast<const char*>(p), std::min(run, room));
      if (run > room) s.P.Overflow = true;
      return run;
    }
  }
  Byte(s, p[0]);
  return 1;
}

}  // namespace

void TrackOutput(OutputState& state, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) i += Step(state, p + i, bytes.size() - i);
  state.P.FontDue = false;
}

void TrackOutput(OutputState& state, std::string_view bytes, std::string& mirror) {
  mirror.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t copied = 0;
  for (size_t i = 0; i < bytes.size();) {
    i += Step(state, p + i, bytes.size() - i);
    if (!state.P.FontDue) continue;
    state.P.FontDue = false;
    mirror.append(bytes.substr(copied, i - copied));
    copied = i;
    const char font[] = {'\x1b', '[', '1', static_cast<char>('0' + MirrorFont(state.Pen)), 'm'};
    mirror.append(font, sizeof font);
  }
  if (copied > 0) mirror.append(bytes.substr(copied));
}

std::string CloseOpenString(OutputState& state) {
  OutputState::Parser& p = state.P;
  p.Continuation = 0;
  if (p.State == Escape || p.State == EscapeIntermediate || p.State == Csi) {
    p.State = Ground;
    return "\x18";  // a sequence cut short by the read: cancelled
  }
  if (state.String == OpenString::None) return {};
  std::string bytes = p.State == StringEscape ? "\\" : "\x1b\\";
  state.String = OpenString::None;
  p.State = Ground;
  return bytes;
}

void ResizeOutput(OutputState& state, int rows, int columns) {
  if (rows < 1 || columns < 1) return;
  state.Rows = rows;
  state.Columns = columns;
  state.RegionTop = state.RegionBottom = 0;
  if (state.Column >= columns) state.Column = columns - 1;
  state.PendingWrap = false;
}

}  // namespace platform::pty
