// The escape-sequence parser of terminal input: the bytes a terminal sends, cut into whole tokens
// (one character, Esc and a character, a control sequence with its parameters, a string, a mouse
// report, a terminal's report) by the DEC terminal parser's state machine, adapted to the input
// direction. Every byte belongs to exactly one token and the tokens' bytes, in order, are the
// input unchanged; memory is bounded whatever arrives (parameters capped in count and value, a
// token longer than its buffer passed on in pieces that are never keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace terminal {

enum class TokenKind : uint8_t {
  Char,      // one character: ASCII, a C0 control, DEL, or a code point from A0h up
  AltChar,   // Esc and one character: the character typed with Alt
  Csi,       // a control sequence a key may send: Esc [ (or 9Bh), parameters, final byte
  Ss3,       // Esc O (or 8Fh) and one character
  LinuxKey,  // Esc [ [ and one character: F1 to F5 of the Linux console
  Mouse,     // a mouse report: X10 (Esc [ M and three bytes), SGR (Esc [ <) or urxvt
  Report,    // a terminal's answer or report: cursor position, device attributes, focus, modes
  String,    // OSC, DCS, APC, PM or SOS with its terminator
  Control,   // a C1 control on its own
  Junk,      // bytes of no token: invalid UTF-8, a sequence broken off, cancelled, cut short,
             // over-long or with parameters beyond the caps
};

constexpr int MaxParams = 16;
constexpr int MaxSubParams = 4;
constexpr uint32_t MaxParamValue = 65535;
// The longest token kept whole; the longest key or mouse report is well under it.
constexpr size_t MaxTokenBytes = 256;
// How long an Esc, or a sequence that stops short, waits for the rest of its bytes.
constexpr int EscapeWaitMs = 25;

// The parameters of a control sequence. A parameter left empty is 0.
struct ControlSequence {
  uint8_t Marker = 0;        // a private marker ('<', '=', '>', '?') or 0
  uint8_t Intermediate = 0;  // the last intermediate byte (20h-2Fh) or 0
  uint8_t Final = 0;
  uint8_t Count = 0;                     // parameters given
  uint8_t Subs[MaxParams] = {};          // the values of each (its sub-parameters after ':')
  uint16_t Values[MaxParams][MaxSubParams] = {};
  bool Overflow = false;                 // more parameters, sub-parameters or digits than kept
};

struct InputToken {
  TokenKind Kind = TokenKind::Junk;
  std::string_view Bytes;   // as the terminal sent them; valid while the sink runs
  // Csi, Ss3, LinuxKey: the sequence came after an Esc of its own (Bytes hold both), the form in
  // which urxvt and others send a key with Alt. A sequence that carries Alt in its modifiers
  // already never takes one: its Esc is a token of its own, the Esc key.
  bool EscBefore = false;
  char32_t Char = 0;        // Char, AltChar: the character; Ss3, LinuxKey: the final byte;
                            // Control: the C1 control (80h-9Fh)
  const ControlSequence* Csi = nullptr;  // Csi, Mouse, Report
};

using TokenSink = std::function<void(const InputToken&)>;

struct EscapeParser {
  // term: the terminal type; on rxvt a control sequence may also end in '$' (its Shift keys).
  explicit EscapeParser(const char* term = nullptr);
  // True while bytes wait for the rest of their token (or for EscapeWaitMs to pass).
  bool Holding() const;

  uint8_t State = 0;
  bool DollarFinal = false;
  // The bytes of the token in progress.
  char Bytes[MaxTokenBytes] = {};
  size_t Size = 0;
  bool Spilled = false;  // part of the token was passed on already: the rest is Junk
  bool EscBefore = false;  // the token began with Esc Esc: the first may be Alt (see InputToken)
  bool Damaged = false;  // an invalid byte came inside: the token is Junk
  ControlSequence Csi;
  // The UTF-8 character being read: its bytes, how many it needs, the range of the next byte.
  uint8_t Utf8[4] = {};
  uint8_t Utf8Size = 0, Utf8Need = 0, Utf8Low = 0x80, Utf8High = 0xBF;
  char32_t Utf8Code = 0;
  // An X10 mouse report: the values still to come; a value's first byte that may be the lead
  // of a UTF-8-encoded value (the extended coordinates).
  uint8_t MouseLeft = 0;
  bool MouseLead = false;
};

// The bytes as read; each token completed is handed to the sink, in order. Esc and a key's
// sequence is that sequence with EscBefore set; Esc before anything else is the Esc key.
void ParseInput(EscapeParser& parser, std::string_view bytes, const TokenSink& sink);
// The wait for the rest is over: what is held becomes tokens as it stands (a lone Esc is the Esc
// character, Esc and an introducer with nothing after it is Alt and that character, anything
// else is Junk).
void FinishHeldInput(EscapeParser& parser, const TokenSink& sink);

}  // namespace terminal
