// The tokenizer of the shell's output: the bytes a program writes to its terminal, cut where
// the screen mirror's libvterm cuts them, by the DEC terminal parser's states and transitions as
// a table. The record of the terminal state, the mirror guard and the condenser read its tokens
// and never the bytes between them.
//
// A token is a run of text (printable ASCII, or bytes from 80h up), one control (C0, NUL, DEL),
// or a piece of a sequence: an escape (Esc, intermediates, final byte), a control sequence (Esc
// [, leader and parameters, intermediates, final byte) or a string (OSC, DCS: Esc ] or Esc P up to
// BEL or Esc \). A sequence comes as one piece when it stands whole in the bytes given; it is cut
// into pieces where the bytes end, and where a control inside it is acted on by the terminal
// (then the control comes as a token of its own between two pieces). Memory is bounded: at most
// MaxTokenParams bytes of parameters and MaxTokenIntermediates intermediate bytes are kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pty {

inline constexpr size_t MaxTokenParams = 64;
inline constexpr size_t MaxTokenIntermediates = 4;
// libvterm keeps at most this many parameters and sub-parameters of a control sequence.
inline constexpr int MirrorCsiArguments = 16;

enum class OutputTokenKind : uint8_t {
  Ascii,     // printable ASCII, 20h-7Eh
  Utf8,      // bytes from 80h up (UTF-8, whole or not)
  Control,   // one C0 control, NUL or DEL, outside any sequence or acted on inside one
  Sequence,  // a piece of an escape, control sequence or string
};

enum class SequenceKind : uint8_t { Escape, Csi, Osc, Dcs };

enum class SequenceEnd : uint8_t {
  Open,        // goes on in the next piece
  Dispatched,  // ended by its final byte or its terminator
  Cancelled,   // broken off: by CAN or SUB (its last byte), by a byte it cannot hold (its last
               // byte), or by an Esc that begins another sequence (the next piece's)
};

struct OutputToken {
  OutputTokenKind Kind = OutputTokenKind::Ascii;
  std::string_view Bytes;  // the token's bytes, a part of the bytes given

  // Sequence:
  SequenceKind Sequence = SequenceKind::Escape;
  SequenceEnd End = SequenceEnd::Open;
  bool Begins = false;     // these bytes begin the sequence (at its Esc)
  bool SharedEsc = false;  // the sequence began at an Esc that a string before took as its own
                           // (Esc and a byte other than '\' end a string unfinished); Begins
  bool OddIntroducer = false;  // Csi: opened after intermediates or controls (Esc ( [)
  bool High = false;       // a byte from 80h up is among these bytes
  unsigned char Final = 0; // Dispatched Escape, Csi: the final byte; Osc, Dcs: the terminator
                           // (BEL or '\')
  // Csi once Dispatched: leader and parameters, intermediates, as the sequence gave them up to
  // the bounds; Escape once Dispatched: its intermediates. Valid until the next token.
  std::string_view Params, Intermediates;
  bool Overflow = false;   // Csi: more parameter or intermediate bytes than are kept
  // Csi: the part of Bytes (from, to) holding parameters beyond libvterm's arguments: from the
  // separator that would open the 17th.
  uint32_t ExcessFrom = 0, ExcessTo = 0;
};

// The tokenizer between two tokens: its state (0 outside any sequence) and what it has kept of
// the sequence in progress, in bounded memory.
struct OutputTokenizer {
  uint8_t State = 0;
  bool Odd = false;       // intermediates or controls came between Esc and what followed
  bool High = false;      // a byte from 80h up came inside the sequence
  bool Overflow = false;  // more parameter or intermediate bytes than are kept
  uint8_t Separators = 0;  // of the parameters so far (at most 255 counted)
  uint8_t ParamCount = 0, IntermediateCount = 0;
  unsigned char Params[MaxTokenParams] = {};
  unsigned char Intermediates[MaxTokenIntermediates] = {};
  // Two tokenizers stand at the same place: outside any sequence, what was kept of the last one
  // means nothing; inside one, what has been kept of it.
  bool operator==(const OutputTokenizer& o) const {
    if (State != o.State) return false;
    if (State == 0) return true;
    return Odd == o.Odd && High == o.High && Overflow == o.Overflow &&
           Separators == o.Separators && ParamCount == o.ParamCount &&
           IntermediateCount == o.IntermediateCount &&
           std::equal(Params, Params + ParamCount, o.Params) &&
           std::equal(Intermediates, Intermediates + IntermediateCount, o.Intermediates);
  }
};

// A token of a sequence from start: its Esc outside any sequence, else the sequence in progress.
// Returns where the token ends.
size_t SequenceToken(OutputTokenizer& t, const unsigned char* p, size_t start, size_t n,
                     OutputToken& token);

// Takes the next token of bytes from at; false when none is left. Pre: at <= bytes.size().
// Text and controls, most of the output, are taken here, inline in the readers' loops; the
// sequences by the table.
inline bool NextOutputToken(OutputTokenizer& t, std::string_view bytes, size_t& at,
                            OutputToken& token) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), start = at;
  if (start >= n) return false;
  size_t end = start + 1;
  unsigned char first = p[start];
  if (t.State != 0 || first == 0x1B) {
    end = SequenceToken(t, p, start, n, token);
  } else if (first >= 0x20 && first < 0x7F) {
    while (end < n && p[end] >= 0x20 && p[end] < 0x7F) ++end;
    token.Kind = OutputTokenKind::Ascii;
  } else if (first >= 0x80) {
    while (end < n && p[end] >= 0x80) ++end;
    token.Kind = OutputTokenKind::Utf8;
  } else {
    token.Kind = OutputTokenKind::Control;
  }
  token.Bytes = std::string_view(bytes.data() + start, end - start);
  at = end;
  return true;
}

// The most common sequence of all, a colour (SGR) of digits and ';' standing whole at `at`
// outside any sequence: where it ends, or 0 when the bytes there are anything else. The
// tokenizer would take it as one token and be left outside any sequence, as it is now.
inline size_t WholeColourAt(const OutputTokenizer& t, std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  if (t.State != 0 || at + 2 >= n || p[at] != 0x1B || p[at + 1] != '[') return 0;
  size_t bound = std::min(n, at + 2 + MaxTokenParams);
  int separators = 0;
  for (size_t i = at + 2; i < bound; ++i) {
    unsigned char byte = p[i];
    if (byte == 'm') return i + 1;
    if (byte == ';' && ++separators < MirrorCsiArguments) continue;
    if (byte < '0' || byte > '9') return 0;
  }
  return 0;
}

// Outside any sequence (between tokens: a control just taken was not inside one).
inline bool InGround(const OutputTokenizer& t) { return t.State == 0; }
// What the tokenizer is inside of between two pieces of bytes.
enum class TokenizerPlace : uint8_t { Ground, Escape, Csi, String, StringEsc };
TokenizerPlace PlaceOf(const OutputTokenizer& t);
// Only an Esc has come of the sequence in progress.
bool AtEscapeStart(const OutputTokenizer& t);
// The sequence in progress is dropped: the tokenizer starts again outside any.
void ResetTokenizer(OutputTokenizer& t);

}  // namespace pty
