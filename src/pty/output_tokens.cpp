// The tokenizer's state machine: each byte falls in a class, and the table below says, for each
// state and class, what is done and which state follows. Outside any sequence, text is taken a
// run at a time; inside one, a byte at a time.
#include "pty/output_tokens.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pty {

namespace {

enum State : uint8_t {
  Ground, Escape, CsiLeader, CsiParam, CsiIntermediate, Osc, Dcs, OscEsc, DcsEsc, StateCount,
  SharedEscape = StateCount,  // an escape begins at a string's Esc, already taken by the string
};

// The classes of bytes, in the order of their codes where they are ranges.
enum Class : uint8_t {
  Ignored,       // NUL, DEL: nothing anywhere
  Control,       // the other C0 controls
  Bel, CanSub, Esc,
  Intermediate,  // 20h-2Fh
  Digit,         // 30h-39h
  Separator,     // ':', ';'
  Leader,        // 3Ch-3Fh
  Upper,         // 40h-5Fh but for the four below
  LetterP, LeftBracket, Backslash, RightBracket,
  Lower,         // 60h-7Eh
  High,          // 80h-FFh
  ClassCount
};

enum class Act : uint8_t {
  Keep,         // the byte is part of the sequence; the next state follows
  Execute,      // a control acted on inside the sequence: a token of its own
  Restart,      // an Esc: the sequence is broken off and another begins
  Collect,      // an intermediate byte
  Param,        // a byte of the leader or the parameters
  Dispatch,     // the final byte of an escape or a control sequence
  EnterString,  // the escape opens a string (or a control sequence) of the next state
  Cancel,       // the byte breaks the sequence off (CAN, SUB, a byte it cannot hold)
  EndString,    // the string's terminator
  EscBreak,     // Esc and a byte other than '\' in a string: the string ends unfinished, and
                // its Esc begins an escape that goes on with the byte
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

// The transitions as libvterm has them, read top down: a later row overrides an earlier one.
// Ground is the text loop's and is not in the table.
constexpr RuleRange Rules[] = {
    // After Esc: intermediates and controls keep it waiting; '[', ']' and 'P' open a control
    // sequence, an OSC and a DCS whatever came between; bytes from 80h up are left unhandled.
    {Escape, Ignored, High, Act::Keep, Escape},
    {Escape, Control, Bel, Act::Execute, Escape},
    {Escape, Intermediate, Intermediate, Act::Collect, Escape},
    {Escape, Digit, Lower, Act::Dispatch, Ground},
    {Escape, LeftBracket, LeftBracket, Act::EnterString, CsiLeader},
    {Escape, RightBracket, RightBracket, Act::EnterString, Osc},
    {Escape, LetterP, LetterP, Act::EnterString, Dcs},
    // Control sequences: a leader, parameters, intermediates, the final byte; anything out of
    // that order breaks it off.
    {CsiLeader, Ignored, High, Act::Cancel, Ground},
    {CsiLeader, Ignored, Ignored, Act::Keep, CsiLeader},
    {CsiLeader, Control, Bel, Act::Execute, CsiLeader},
    {CsiLeader, Intermediate, Intermediate, Act::Collect, CsiIntermediate},
    {CsiLeader, Digit, Separator, Act::Param, CsiParam},
    {CsiLeader, Leader, Leader, Act::Param, CsiLeader},
    {CsiLeader, Upper, Lower, Act::Dispatch, Ground},
    {CsiParam, Ignored, High, Act::Cancel, Ground},
    {CsiParam, Ignored, Ignored, Act::Keep, CsiParam},
    {CsiParam, Control, Bel, Act::Execute, CsiParam},
    {CsiParam, Intermediate, Intermediate, Act::Collect, CsiIntermediate},
    {CsiParam, Digit, Separator, Act::Param, CsiParam},
    {CsiParam, Upper, Lower, Act::Dispatch, Ground},
    {CsiIntermediate, Ignored, High, Act::Cancel, Ground},
    {CsiIntermediate, Ignored, Ignored, Act::Keep, CsiIntermediate},
    {CsiIntermediate, Control, Bel, Act::Execute, CsiIntermediate},
    {CsiIntermediate, Intermediate, Intermediate, Act::Collect, CsiIntermediate},
    {CsiIntermediate, Upper, Lower, Act::Dispatch, Ground},
    // Strings end with BEL or Esc \; the controls inside them are acted on.
    {Osc, Ignored, High, Act::Keep, Osc},
    {Osc, Control, Control, Act::Execute, Osc},
    {Osc, Bel, Bel, Act::EndString, Ground},
    {Osc, Esc, Esc, Act::Keep, OscEsc},
    {Dcs, Ignored, High, Act::Keep, Dcs},
    {Dcs, Control, Control, Act::Execute, Dcs},
    {Dcs, Bel, Bel, Act::EndString, Ground},
    {Dcs, Esc, Esc, Act::Keep, DcsEsc},
    {OscEsc, Ignored, High, Act::EscBreak, Escape},
    {OscEsc, Ignored, Ignored, Act::Keep, OscEsc},
    {OscEsc, Control, Bel, Act::Execute, OscEsc},
    {OscEsc, Backslash, Backslash, Act::EndString, Ground},
    {DcsEsc, Ignored, High, Act::EscBreak, Escape},
    {DcsEsc, Ignored, Ignored, Act::Keep, DcsEsc},
    {DcsEsc, Control, Bel, Act::Execute, DcsEsc},
    {DcsEsc, Backslash, Backslash, Act::EndString, Ground},
};

using Table = std::array<std::array<Rule, ClassCount>, StateCount>;

constexpr Table BuildTable() {
  Table table{};
  for (auto& row : table)
    for (Rule& rule : row) rule = Rule{Act::Keep, Ground};
  for (const RuleRange& range : Rules)
    for (size_t c = range.First; c <= range.Last; ++c) table[range.In][c] = Rule{range.Action, range.Next};
  // In every sequence and string CAN and SUB cancel, and an Esc begins another sequence.
  for (size_t state = Escape; state < StateCount; ++state) {
    table[state][CanSub] = Rule{Act::Cancel, Ground};
    if (state != Osc && state != Dcs) table[state][Esc] = Rule{Act::Restart, Escape};
  }
  return table;
}

constexpr Table Transitions = BuildTable();

constexpr std::array<Class, 256> BuildClasses() {
  std::array<Class, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    Class c = High;
    if (b < 0x20) c = Control;
    else if (b < 0x30) c = Intermediate;
    else if (b < 0x3A) c = Digit;
    else if (b < 0x3C) c = Separator;
    else if (b < 0x40) c = Leader;
    else if (b < 0x60) c = Upper;
    else if (b < 0x7F) c = Lower;
    else if (b == 0x7F) c = Ignored;
    classes[static_cast<size_t>(b)] = c;
  }
  classes[0x00] = Ignored;
  classes[0x07] = Bel;
  classes[0x18] = classes[0x1A] = CanSub;
  classes[0x1B] = Esc;
  classes['P'] = LetterP;
  classes['['] = LeftBracket;
  classes['\\'] = Backslash;
  classes[']'] = RightBracket;
  return classes;
}

constexpr std::array<Class, 256> Classes = BuildClasses();

SequenceKind KindOf(uint8_t state) {
  switch (state) {
    case CsiLeader: case CsiParam: case CsiIntermediate: return SequenceKind::Csi;
    case Osc: case OscEsc: return SequenceKind::Osc;
    case Dcs: case DcsEsc: return SequenceKind::Dcs;
    default: return SequenceKind::Escape;
  }
}

void BeginSequence(OutputTokenizer& t) {
  t.State = Escape;
  t.Odd = t.High = t.Overflow = false;
  t.Separators = 0;
  t.ParamCount = t.IntermediateCount = 0;
}

void AddParam(OutputTokenizer& t, unsigned char byte, OutputToken& token, uint32_t offset) {
  if ((byte == ':' || byte == ';') && t.Separators < 255) ++t.Separators;
  if (t.Separators >= MirrorCsiArguments) {
    if (token.ExcessFrom == token.ExcessTo) token.ExcessFrom = offset;
    token.ExcessTo = offset + 1;
  }
  if (t.ParamCount < MaxTokenParams) t.Params[t.ParamCount++] = byte;
  else t.Overflow = true;
}

void AddIntermediate(OutputTokenizer& t, unsigned char byte) {
  if (t.IntermediateCount < MaxTokenIntermediates) t.Intermediates[t.IntermediateCount++] = byte;
  else t.Overflow = true;
}

// What the piece says of the sequence it belongs to.
void Describe(const OutputTokenizer& t, OutputToken& token) {
  token.Sequence = KindOf(t.State);
  token.OddIntroducer = t.Odd && token.Sequence == SequenceKind::Csi;
  token.High = t.High;
}

// The sequence ends with this piece; next: the state that follows.
void Ended(OutputTokenizer& t, OutputToken& token, SequenceEnd end, unsigned char final,
           uint8_t next = Ground) {
  Describe(t, token);
  token.End = end;
  token.Final = final;
  token.Params = std::string_view(reinterpret_cast<const char*>(t.Params), t.ParamCount);
  token.Intermediates =
      std::string_view(reinterpret_cast<const char*>(t.Intermediates), t.IntermediateCount);
  token.Overflow = t.Overflow;
  t.State = next;
}

// The bytes of a sequence from i on, in a piece that began at from: up to the sequence's end,
// the end of the bytes, or a control inside it. Returns where the piece ends.
size_t SequencePiece(OutputTokenizer& t, const unsigned char* p, size_t from, size_t i, size_t n,
                     OutputToken& token) {
  if (t.State == SharedEscape) {
    BeginSequence(t);
    token.Begins = token.SharedEsc = true;
  }
  for (; i < n; ++i) {
    unsigned char byte = p[i];
    Class c = Classes[byte];
    const Rule& rule = Transitions[t.State][c];
    if (c == High) t.High = true;
    switch (rule.Action) {
      case Act::Keep:
        if (t.State == Escape) t.Odd = true;
        t.State = rule.Next;
        continue;
      case Act::Execute:
        if (t.State == Escape) t.Odd = true;
        if (i > from) break;  // the piece so far first, then the control alone
        token.Kind = OutputTokenKind::Control;
        return i + 1;
      case Act::Restart:  // the Esc begins the next token, as outside any sequence
        Ended(t, token, SequenceEnd::Cancelled, 0);
        return i;
      case Act::Collect:
        if (t.State == Escape) t.Odd = true;
        AddIntermediate(t, byte);
        t.State = rule.Next;
        continue;
      case Act::Param:
        AddParam(t, byte, token, static_cast<uint32_t>(i - from));
        t.State = rule.Next;
        continue;
      case Act::EnterString:
        t.Odd = t.Odd && rule.Next == CsiLeader;
        t.IntermediateCount = 0;  // the escape's are not the sequence's
        t.Overflow = false;
        t.State = rule.Next;
        continue;
      case Act::Dispatch:
      case Act::EndString:
        Ended(t, token, SequenceEnd::Dispatched, byte);
        return i + 1;
      case Act::Cancel:
        Ended(t, token, SequenceEnd::Cancelled, 0);
        return i + 1;
      case Act::EscBreak:  // the next token begins the escape at this byte
        Ended(t, token, SequenceEnd::Cancelled, 0, SharedEscape);
        return i;
    }
    break;
  }
  Describe(t, token);
  return i;
}

// A control sequence standing whole at start, Esc [, a leader or none, digits and separators
// (fewer than libvterm's arguments allow), a final byte: what the table would make of it, in one
// step. false when the bytes are anything else.
bool WholeCsi(OutputTokenizer& t, const unsigned char* p, size_t start, size_t n,
              OutputToken& token, size_t& end) {
  size_t i = start + 2;
  if (i >= n || p[start + 1] != '[') return false;
  size_t bound = std::min(n, start + 2 + MaxTokenParams);
  uint8_t count = 0, separators = 0;
  if (p[i] >= 0x3C && p[i] <= 0x3F) t.Params[count++] = p[i++];
  for (; i < bound; ++i) {
    unsigned char byte = p[i];
    if (byte < '0' || byte > ';') break;
    if (byte >= ':' && ++separators >= MirrorCsiArguments) return false;
    t.Params[count++] = byte;
  }
  if (i >= bound || p[i] < 0x40 || p[i] > 0x7E) return false;
  t.Odd = t.High = t.Overflow = false;
  t.Separators = separators;
  t.ParamCount = count;
  t.IntermediateCount = 0;
  token.Begins = true;
  token.Sequence = SequenceKind::Csi;
  token.End = SequenceEnd::Dispatched;
  token.Final = p[i];
  token.Params = std::string_view(reinterpret_cast<const char*>(t.Params), count);
  token.Intermediates = std::string_view();
  t.State = Ground;
  end = i + 1;
  return true;
}

}  // namespace

size_t SequenceToken(OutputTokenizer& t, const unsigned char* p, size_t start, size_t n,
                     OutputToken& token) {
  token.Begins = token.SharedEsc = token.OddIntroducer = token.High = token.Overflow = false;
  token.End = SequenceEnd::Open;
  token.ExcessFrom = token.ExcessTo = 0;
  token.Kind = OutputTokenKind::Sequence;
  size_t end;
  if (t.State != Ground) return SequencePiece(t, p, start, start, n, token);
  if (WholeCsi(t, p, start, n, token, end)) return end;
  BeginSequence(t);
  token.Begins = true;
  return SequencePiece(t, p, start, start + 1, n, token);
}

TokenizerPlace PlaceOf(const OutputTokenizer& t) {
  switch (t.State) {
    case Ground: return TokenizerPlace::Ground;
    case Escape: return TokenizerPlace::Escape;
    case Osc: case Dcs: return TokenizerPlace::String;
    case OscEsc: case DcsEsc: return TokenizerPlace::StringEsc;
    case SharedEscape: return TokenizerPlace::Escape;
    default: return TokenizerPlace::Csi;
  }
}

bool AtEscapeStart(const OutputTokenizer& t) {
  return t.State == Escape && !t.Odd && t.IntermediateCount == 0;
}

void ResetTokenizer(OutputTokenizer& t) { t.State = Ground; }

}  // namespace pty
