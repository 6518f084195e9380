// The parser's state machine: bytes are first read as UTF-8 characters (a lone byte 80h-9Fh and
// a character U+0080-U+009F are C1 controls; invalid and overlong forms are invalid bytes), each
// character falls in a class, and the table (escape_table.h) says, for each state and class,
// what is done and which state follows. Invalid bytes make the token in progress Junk.
#include "terminal/escape_parser.h"

#include <cstring>

#include "terminal/escape_table.h"

namespace terminal {

namespace {

using namespace escape_table;

// A character as the state machine sees it: its class, its code, and its bytes.
struct Unit {
  Class Kind;
  bool Invalid;
  char32_t Code;
  uint8_t Bytes[4];
  uint8_t Size;
};

void ResetToken(EscapeParser& p) {
  p.Size = 0;
  p.Spilled = false;
  p.Damaged = false;
  p.EscBefore = false;
  // Cleared only when a sequence wrote to it (a parameter sets the count first): most tokens
  // are characters, and the sequence's values are some hundred bytes.
  const ControlSequence& c = p.Csi;
  if (c.Count || c.Marker || c.Intermediate || c.Final || c.Overflow) p.Csi = ControlSequence{};
  p.MouseLeft = 0;
  p.MouseLead = false;
}

// A token begun with Esc Esc: its first Esc is passed on as the Esc key, the rest stays.
void SplitEscBefore(EscapeParser& p, const TokenSink& sink) {
  if (!p.EscBefore) return;
  p.EscBefore = false;
  InputToken esc;
  esc.Kind = TokenKind::Char;
  esc.Bytes = std::string_view(p.Bytes, 1);
  esc.Char = 0x1B;
  sink(esc);
  --p.Size;
  std::memmove(p.Bytes, p.Bytes + 1, p.Size);
}

// Whether a key's sequence of this kind takes the Esc before it as Alt: any but one whose
// modifier parameter (the second: 1 + 1 Shift, 2 Alt, 4 Ctrl) says Alt already.
bool TakesEscBefore(TokenKind kind, const ControlSequence& c) {
  if (kind == TokenKind::Ss3 || kind == TokenKind::LinuxKey) return true;
  if (kind != TokenKind::Csi) return false;
  bool alt = c.Count >= 2 && c.Values[1][0] > 0 && ((c.Values[1][0] - 1) & 2) != 0;
  return !alt;
}

void Hand(EscapeParser& p, TokenKind kind, char32_t ch, const TokenSink& sink) {
  if (p.Spilled || p.Damaged) kind = TokenKind::Junk;
  if (p.EscBefore && !TakesEscBefore(kind, p.Csi)) SplitEscBefore(p, sink);
  InputToken token;
  token.Kind = kind;
  token.EscBefore = p.EscBefore;
  token.Bytes = std::string_view(p.Bytes, p.Size);
  token.Char = ch;
  token.Csi = &p.Csi;
  if (p.Size > 0) sink(token);
  ResetToken(p);
  p.State = Ground;
}

// Adds bytes to the token; a full buffer is passed on first as Junk (an Esc that may begin the
// string terminator stays, so that the terminator is still seen).
void Append(EscapeParser& p, const uint8_t* bytes, size_t size, const TokenSink& sink) {
  if (p.Size + size > MaxTokenBytes) SplitEscBefore(p, sink);  // an over-long token is no key
  if (p.Size + size > MaxTokenBytes) {
    size_t keep = (p.State == StringEsc && p.Size > 0) ? 1 : 0;
    InputToken token;
    token.Kind = TokenKind::Junk;
    token.Bytes = std::string_view(p.Bytes, p.Size - keep);
    if (!token.Bytes.empty()) sink(token);
    std::memmove(p.Bytes, p.Bytes + p.Size - keep, keep);
    p.Size = keep;
    p.Spilled = true;
  }
  std::memcpy(p.Bytes + p.Size, bytes, size);
  p.Size += size;
}

void AddParam(ControlSequence& c, char32_t code) {
  if (c.Count == 0) {
    c.Count = 1;
    c.Subs[0] = 1;
  }
  int i = c.Count - 1;
  if (code == ';') {
    if (c.Count == MaxParams) {
      c.Overflow = true;
      return;
    }
    c.Subs[c.Count++] = 1;
  } else if (code == ':') {
    if (c.Subs[i] == MaxSubParams) {
      c.Overflow = true;
      return;
    }
    ++c.Subs[i];
  } else {
    uint16_t& value = c.Values[i][c.Subs[i] - 1];
    uint32_t next = value * 10u + static_cast<uint32_t>(code - '0');
    if (next > MaxParamValue) {
      c.Overflow = true;
      next = MaxParamValue;
    }
    value = static_cast<uint16_t>(next);
  }
}

// What a complete control sequence is: a mouse report, a terminal's report, or one a key sends.
TokenKind KindOfSequence(const ControlSequence& c) {
  if (c.Overflow) return TokenKind::Junk;
  if (c.Marker == '<' && (c.Final == 'M' || c.Final == 'm')) return TokenKind::Mouse;
  if (c.Marker == 0 && c.Intermediate == 0 && c.Final == 'M' && c.Count == 3)
    return TokenKind::Mouse;  // urxvt
  if (c.Marker != 0 || c.Intermediate != 0) return TokenKind::Report;
  switch (c.Final) {
    case 'R': return c.Count == 2 ? TokenKind::Report : TokenKind::Csi;  // cursor position
    case 'I': case 'O': return c.Count == 0 ? TokenKind::Report : TokenKind::Csi;  // focus
    case 'c': case 'n': case 't': case 'y': return TokenKind::Report;
    default: return TokenKind::Csi;
  }
}

// Inside a string, an Esc that is not the start of its terminator: the string ends before the
// Esc, which begins a token of its own.
void SplitStringEsc(EscapeParser& p, const TokenSink& sink) {
  --p.Size;
  Hand(p, TokenKind::Junk, 0, sink);
  p.Bytes[0] = '\x1b';
  p.Size = 1;
  p.State = Escape;
}

// The token in progress ends without its proper end. A lone Esc is the Esc character; by the
// wait, Esc and an introducer alone is Alt and that character; anything else is Junk.
void EndHeld(EscapeParser& p, bool byWait, const TokenSink& sink) {
  // Esc Esc and a sequence cut short: the first Esc is the Esc key, the rest as without it.
  SplitEscBefore(p, sink);
  if (p.State == EscEsc) p.State = Escape;
  if (p.State == Escape) {
    Hand(p, TokenKind::Char, 0x1B, sink);
    return;
  }
  if (p.State == StringEsc) {
    // The string is broken; its last Esc is a key of its own.
    SplitStringEsc(p, sink);
    Hand(p, TokenKind::Char, 0x1B, sink);
    return;
  }
  bool introducerOnly = p.Size == 2 && p.Bytes[0] == '\x1b' &&
                        (p.State == CsiEntry || p.State == Ss3 || p.State == String);
  if (byWait && introducerOnly) {
    Hand(p, TokenKind::AltChar, static_cast<unsigned char>(p.Bytes[1]), sink);
    return;
  }
  Hand(p, TokenKind::Junk, 0, sink);
}

void Feed(EscapeParser& p, const Unit& u, const TokenSink& sink);

// An invalid byte: a token of its own in Ground, else it makes the token in progress Junk.
void FeedInvalid(EscapeParser& p, const Unit& u, const TokenSink& sink) {
  if (p.State == StringEsc) SplitStringEsc(p, sink);
  if (p.State == EscEsc) {
    SplitEscBefore(p, sink);
    p.State = Escape;
  }
  Append(p, u.Bytes, u.Size, sink);
  if (p.State == Ground) {
    Hand(p, TokenKind::Junk, 0, sink);
    return;
  }
  p.Damaged = true;
}

void Feed(EscapeParser& p, const Unit& u, const TokenSink& sink) {
  if (u.Invalid) {
    FeedInvalid(p, u, sink);
    return;
  }
  Rule rule = Transitions[p.State][u.Kind];
  switch (rule.Action) {
    case Act::Emit: {
      Append(p, u.Bytes, u.Size, sink);
      TokenKind kind = p.State == Escape     ? TokenKind::AltChar
                       : p.State == Ss3      ? TokenKind::Ss3
                       : p.State == CsiLinux ? TokenKind::LinuxKey
                                             : TokenKind::Char;
      Hand(p, kind, u.Code, sink);
      return;
    }
    case Act::Begin:
      ResetToken(p);
      Append(p, u.Bytes, u.Size, sink);
      p.State = rule.Next;
      return;
    case Act::Keep:
      Append(p, u.Bytes, u.Size, sink);
      p.State = rule.Next;
      return;
    case Act::Param:
      Append(p, u.Bytes, u.Size, sink);
      AddParam(p.Csi, u.Code);
      p.State = rule.Next;
      return;
    case Act::SetMarker:
      Append(p, u.Bytes, u.Size, sink);
      p.Csi.Marker = static_cast<uint8_t>(u.Code);
      p.State = rule.Next;
      return;
    case Act::DollarEnd:
      if (p.DollarFinal && p.Csi.Marker == 0) {
        Append(p, u.Bytes, u.Size, sink);
        p.Csi.Final = '$';
        Hand(p, KindOfSequence(p.Csi), 0, sink);
        return;
      }
      [[fallthrough]];
    case Act::Collect:
      Append(p, u.Bytes, u.Size, sink);
      p.Csi.Intermediate = static_cast<uint8_t>(u.Code);
      p.State = rule.Next;
      return;
    case Act::Dispatch:
      Append(p, u.Bytes, u.Size, sink);
      p.Csi.Final = static_cast<uint8_t>(u.Code);
      Hand(p, KindOfSequence(p.Csi), 0, sink);
      return;
    case Act::StartMouse:
      Append(p, u.Bytes, u.Size, sink);
      p.MouseLeft = 3;
      p.State = Mouse;
      return;
    case Act::EndString:
      Append(p, u.Bytes, u.Size, sink);
      Hand(p, TokenKind::String, 0, sink);
      return;
    case Act::Cancel:
      Append(p, u.Bytes, u.Size, sink);
      Hand(p, TokenKind::Junk, 0, sink);
      return;
    case Act::BreakOff:
      EndHeld(p, false, sink);
      Feed(p, u, sink);
      return;
    case Act::StringEscBreak:
      SplitStringEsc(p, sink);
      Feed(p, u, sink);
      return;
    case Act::EmitControl:
      Append(p, u.Bytes, u.Size, sink);
      Hand(p, TokenKind::Control, u.Code, sink);
      return;
    case Act::EscBefore:
      Append(p, u.Bytes, u.Size, sink);
      p.EscBefore = true;
      p.State = rule.Next;
      return;
    case Act::EscKey:
      SplitEscBefore(p, sink);
      p.State = rule.Next;
      Feed(p, u, sink);
      return;
  }
}

// One byte of an X10 mouse report; each of its three values is one byte, or two when they
// form a UTF-8 character (the extended coordinates).
void FeedMouse(EscapeParser& p, uint8_t byte, const TokenSink& sink) {
  if (p.MouseLead && byte >= 0x80 && byte <= 0xBF) {
    p.MouseLead = false;
    Append(p, &byte, 1, sink);
    if (p.MouseLeft == 0) Hand(p, TokenKind::Mouse, 0, sink);
    return;
  }
  if (p.MouseLeft == 0) {  // the last value was one byte after all
    Hand(p, TokenKind::Mouse, 0, sink);
    ParseInput(p, std::string_view(reinterpret_cast<const char*>(&byte), 1), sink);
    return;
  }
  Append(p, &byte, 1, sink);
  --p.MouseLeft;
  p.MouseLead = byte >= 0xC2 && byte <= 0xDF;
  if (p.MouseLeft == 0 && !p.MouseLead) Hand(p, TokenKind::Mouse, 0, sink);
}

// Starts reading a UTF-8 character at its first byte; false when the byte cannot begin one.
bool BeginUtf8(EscapeParser& p, uint8_t byte) {
  struct Lead {
    uint8_t First, Last, Need, Low, High;
  };
  constexpr Lead Leads[] = {
      {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
      {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
      {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
  };
  for (const Lead& lead : Leads) {
    if (byte < lead.First || byte > lead.Last) continue;
    p.Utf8[0] = byte;
    p.Utf8Size = 1;
    p.Utf8Need = lead.Need;
    p.Utf8Low = lead.Low;
    p.Utf8High = lead.High;
    p.Utf8Code = byte & (lead.Need == 1 ? 0x1F : lead.Need == 2 ? 0x0F : 0x07);
    return true;
  }
  return false;
}

Unit UnitOf(const uint8_t* bytes, uint8_t size, char32_t code, bool invalid) {
  Unit u{invalid ? Final : ClassOf(code), invalid, code, {}, size};
  std::memcpy(u.Bytes, bytes, size);
  return u;
}

void FeedByte(EscapeParser& p, uint8_t byte, const TokenSink& sink) {
  if (p.State == Mouse) {
    FeedMouse(p, byte, sink);
    return;
  }
  if (p.Utf8Need > 0) {
    if (byte >= p.Utf8Low && byte <= p.Utf8High) {
      p.Utf8[p.Utf8Size++] = byte;
      p.Utf8Code = p.Utf8Code << 6 | (byte & 0x3F);
      p.Utf8Low = 0x80;
      p.Utf8High = 0xBF;
      if (--p.Utf8Need == 0) {
        Unit u = UnitOf(p.Utf8, p.Utf8Size, p.Utf8Code, false);
        p.Utf8Size = 0;
        Feed(p, u, sink);
      }
      return;
    }
    // Broken off: the bytes so far are invalid; this byte is read afresh.
    Unit u = UnitOf(p.Utf8, p.Utf8Size, 0, true);
    p.Utf8Size = 0;
    p.Utf8Need = 0;
    Feed(p, u, sink);
  }
  if (byte < 0xA0) {  // ASCII, or a C1 control in 8 bits
    Feed(p, UnitOf(&byte, 1, byte, false), sink);
    return;
  }
  if (!BeginUtf8(p, byte)) Feed(p, UnitOf(&byte, 1, 0, true), sink);
}

}  // namespace

EscapeParser::EscapeParser(const char* term) {
  DollarFinal = term != nullptr && std::strncmp(term, "rxvt", 4) == 0;
}

bool EscapeParser::Holding() const { return State != Ground || Utf8Need > 0; }

void ParseInput(EscapeParser& parser, std::string_view bytes, const TokenSink& sink) {
  for (char ch : bytes) FeedByte(parser, static_cast<uint8_t>(ch), sink);
}

void FinishHeldInput(EscapeParser& parser, const TokenSink& sink) {
  if (parser.Utf8Need > 0) {
    Unit u = UnitOf(parser.Utf8, parser.Utf8Size, 0, true);
    parser.Utf8Size = 0;
    parser.Utf8Need = 0;
    Feed(parser, u, sink);
  }
  if (parser.State == Mouse)
    Hand(parser, parser.MouseLeft == 0 ? TokenKind::Mouse : TokenKind::Junk, 0, sink);
  else if (parser.State != Ground)
    EndHeld(parser, true, sink);
}

}  // namespace terminal
