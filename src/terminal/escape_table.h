// The escape parser's state machine as a table: its states, the classes of characters, and for
// each state and class what is done and which state follows (the DEC terminal parser's
// transitions, adapted to the input direction). Included by the parser alone.
#pragma once

#include <array>
#include <cstdint>

namespace terminal::escape_table {

enum State : uint8_t {
  Ground, Escape, EscEsc, CsiEntry, CsiParam, CsiIntermediate, CsiIgnore, CsiLinux, Ss3, String,
  StringEsc, Mouse, StateCount
};

// The classes of characters, in an order that makes the table's ranges: the controls, then the
// printable ASCII (20h-2Fh, 30h-3Fh, then the final bytes 40h-7Eh), then the rest.
enum Class : uint8_t {
  C0, Bel, CanSub, Esc, Del,
  Intermediate, Dollar, Digit, Colon, Semicolon, Marker,
  LeftBracket, LetterO, LetterM, StringIntro, Backslash, Final,
  Wide,  // a character from A0h up
  C1Csi, C1Ss3, C1String, C1St, C1Other, ClassCount
};

enum class Act : uint8_t {
  Emit,       // the character ends a token of the state's kind
  Begin,      // the character begins a token; the next state follows
  Keep,       // the character is part of the token; the next state follows
  Param,      // a digit, ':' or ';' of the parameters
  SetMarker,  // a private marker
  Collect,    // an intermediate byte
  DollarEnd,  // '$': rxvt's Shift keys end with it; elsewhere an intermediate
  Dispatch,   // a control sequence's final byte
  StartMouse, // Esc [ M: three bytes of an X10 mouse report follow
  EndString,  // the string's terminator
  Cancel,     // CAN or SUB, or the final byte of an ignored sequence: the token is Junk
  BreakOff,   // the token in progress is broken off; the character begins anew in Ground
  StringEscBreak,  // Esc inside a string not followed by '\': the string ends, Esc begins
  EmitControl,     // a C1 control on its own
  EscBefore,       // a second Esc: it may begin a key's sequence that the first gives Alt to
  EscKey,          // after Esc Esc, no key's sequence: the first Esc is the Esc key
};

struct Rule {
  Act Action;
  State Next;
};

struct RuleRange {
  State In;
  Class First, Last;
  Act Action;
  State Next;
};

// The transitions, read top down: a later row overrides an earlier one for its classes.
constexpr RuleRange Rules[] = {
    // Ground: every character is a token; Esc and the C1 introducers begin one.
    {Ground, C0, Wide, Act::Emit, Ground},
    {Ground, Esc, Esc, Act::Begin, Escape},
    {Ground, C1Csi, C1Csi, Act::Begin, CsiEntry},
    {Ground, C1Ss3, C1Ss3, Act::Begin, Ss3},
    {Ground, C1String, C1String, Act::Begin, String},
    {Ground, C1St, C1Other, Act::EmitControl, Ground},
    // Esc and one character is that character with Alt.
    {Escape, C0, Wide, Act::Emit, Ground},
    {Escape, Esc, Esc, Act::EscBefore, EscEsc},
    {Escape, LeftBracket, LeftBracket, Act::Keep, CsiEntry},
    {Escape, LetterO, LetterO, Act::Keep, Ss3},
    {Escape, StringIntro, StringIntro, Act::Keep, String},
    {Escape, C1Csi, C1Other, Act::BreakOff, Ground},
    // Esc Esc: Alt and a key's sequence (urxvt sends Alt + Home as Esc Esc [ 7 ~), or else the
    // Esc key and then Esc and what follows.
    {EscEsc, C0, C1Other, Act::EscKey, Escape},
    {EscEsc, LeftBracket, LeftBracket, Act::Keep, CsiEntry},
    {EscEsc, LetterO, LetterO, Act::Keep, Ss3},
    // Control sequences. A control character breaks one off (a key's bytes never hold one).
    {CsiEntry, C0, C1Other, Act::BreakOff, Ground},
    {CsiEntry, CanSub, CanSub, Act::Cancel, Ground},
    {CsiEntry, Intermediate, Dollar, Act::Collect, CsiIntermediate},
    {CsiEntry, Digit, Semicolon, Act::Param, CsiParam},
    {CsiEntry, Marker, Marker, Act::SetMarker, CsiParam},
    {CsiEntry, LeftBracket, Final, Act::Dispatch, Ground},
    {CsiEntry, LeftBracket, LeftBracket, Act::Keep, CsiLinux},
    {CsiEntry, LetterM, LetterM, Act::StartMouse, Mouse},
    {CsiParam, C0, C1Other, Act::BreakOff, Ground},
    {CsiParam, CanSub, CanSub, Act::Cancel, Ground},
    {CsiParam, Intermediate, Intermediate, Act::Collect, CsiIntermediate},
    {CsiParam, Dollar, Dollar, Act::DollarEnd, CsiIntermediate},
    {CsiParam, Digit, Semicolon, Act::Param, CsiParam},
    {CsiParam, Marker, Marker, Act::Keep, CsiIgnore},
    {CsiParam, LeftBracket, Final, Act::Dispatch, Ground},
    {CsiIntermediate, C0, C1Other, Act::BreakOff, Ground},
    {CsiIntermediate, CanSub, CanSub, Act::Cancel, Ground},
    {CsiIntermediate, Intermediate, Dollar, Act::Collect, CsiIntermediate},
    {CsiIntermediate, Digit, Marker, Act::Keep, CsiIgnore},
    {CsiIntermediate, LeftBracket, Final, Act::Dispatch, Ground},
    {CsiIgnore, C0, C1Other, Act::BreakOff, Ground},
    {CsiIgnore, CanSub, CanSub, Act::Cancel, Ground},
    {CsiIgnore, Intermediate, Marker, Act::Keep, CsiIgnore},
    {CsiIgnore, LeftBracket, Final, Act::Cancel, Ground},
    {CsiLinux, C0, C1Other, Act::BreakOff, Ground},
    {CsiLinux, LeftBracket, Final, Act::Emit, Ground},
    {Ss3, C0, C1Other, Act::BreakOff, Ground},
    {Ss3, Intermediate, Final, Act::Emit, Ground},
    // Strings end with ST (Esc \ or 9Ch) or BEL; CAN and SUB cancel them.
    {String, C0, Wide, Act::Keep, String},
    {String, Bel, Bel, Act::EndString, Ground},
    {String, CanSub, CanSub, Act::Cancel, Ground},
    {String, Esc, Esc, Act::Keep, StringEsc},
    {String, C1Csi, C1Other, Act::BreakOff, Ground},
    {String, C1St, C1St, Act::EndString, Ground},
    {StringEsc, C0, C1Other, Act::StringEscBreak, Ground},
    {StringEsc, Backslash, Backslash, Act::EndString, Ground},
};

using Table = std::array<std::array<Rule, ClassCount>, StateCount>;

constexpr Table BuildTable() {
  Table table{};
  for (auto& row : table)
    for (Rule& rule : row) rule = Rule{Act::BreakOff, Ground};
  for (const RuleRange& range : Rules)
    for (size_t c = range.First; c <= range.Last; ++c)
      table[range.In][c] = Rule{range.Action, range.Next};
  return table;
}

constexpr Table Transitions = BuildTable();

// The class of a character by its code.
constexpr Class ClassOf(char32_t code) {
  if (code >= 0xA0) return Wide;
  if (code >= 0x80) {
    switch (code) {
      case 0x9B: return C1Csi;
      case 0x8F: return C1Ss3;
      case 0x90: case 0x98: case 0x9D: case 0x9E: case 0x9F: return C1String;
      case 0x9C: return C1St;
      default: return C1Other;
    }
  }
  if (code == 0x07) return Bel;
  if (code == 0x18 || code == 0x1A) return CanSub;
  if (code == 0x1B) return Esc;
  if (code == 0x7F) return Del;
  if (code < 0x20) return C0;
  if (code == '$') return Dollar;
  if (code < 0x30) return Intermediate;
  if (code <= '9') return Digit;
  if (code == ':') return Colon;
  if (code == ';') return Semicolon;
  if (code < 0x40) return Marker;
  switch (code) {
    case '[': return LeftBracket;
    case 'O': return LetterO;
    case 'M': return LetterM;
    case 'P': case ']': case 'X': case '^': case '_': return StringIntro;
    case '\\': return Backslash;
    default: return Final;
  }
}

}  // namespace terminal::escape_table
