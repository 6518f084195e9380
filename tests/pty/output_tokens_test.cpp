// The tokenizer of the shell's output, by a table of cases: where each token ends (where libvterm
// ends it), what a sequence's parameters and final byte are, what breaks a sequence off; and the
// same tokens, as far as they end, whatever the cut between two writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty/output_tokens.h"

namespace {

using namespace std::string_literals;
using pty::OutputToken;
using pty::OutputTokenKind;
using pty::SequenceEnd;
using pty::SequenceKind;

std::string Hex(unsigned char byte) {
  const char digits[] = "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 15]};
}

// One token in short: a"text", u<bytes>, c<hex>; a sequence's piece as its kind (E, C, O, D),
// '<' where it begins, then '.' open, 'x' cancelled, or '=' and the final byte (hex for a
// control); a dispatched Csi's parameters and intermediates in [p|i]; '^' a shared Esc, '~' an
// odd introducer, '!' parameters past libvterm's arguments, 'h' a byte from 80h up, 'o' overflow.
std::string Describe(const OutputToken& t) {
  switch (t.Kind) {
    case OutputTokenKind::Ascii: return "a\"" + std::string(t.Bytes) + "\"";
    case OutputTokenKind::Utf8: return "u" + std::to_string(t.Bytes.size());
    case OutputTokenKind::Control: return "c" + Hex(static_cast<unsigned char>(t.Bytes[0]));
    case OutputTokenKind::Sequence: break;
  }
  std::string d(1, "ECOD"[static_cast<int>(t.Sequence)]);
  if (t.Begins) d += '<';
  if (t.SharedEsc) d += '^';
  if (t.End == SequenceEnd::Open) d += '.';
  if (t.End == SequenceEnd::Cancelled) d += 'x';
  if (t.End == SequenceEnd::Dispatched) {
    d += '=';
    d += t.Final >= 0x20 ? std::string(1, static_cast<char>(t.Final)) : Hex(t.Final);
    if (t.Sequence == SequenceKind::Csi)
      d += "[" + std::string(t.Params) + "|" + std::string(t.Intermediates) + "]";
    if (t.Sequence == SequenceKind::Escape && !t.Intermediates.empty())
      d += "[" + std::string(t.Intermediates) + "]";
  }
  if (t.OddIntroducer) d += '~';
  if (t.ExcessFrom < t.ExcessTo) d += '!';
  if (t.High) d += 'h';
  if (t.Overflow) d += 'o';
  return d;
}

std::string Tokens(pty::OutputTokenizer& tokenizer, std::string_view bytes, std::string* joined) {
  std::string out;
  OutputToken token;
  for (size_t at = 0; pty::NextOutputToken(tokenizer, bytes, at, token);) {
    out += (out.empty() ? "" : " ") + Describe(token);
    if (joined) *joined += token.Bytes;
  }
  return out;
}

struct Case {
  const char* Name;
  std::string Bytes;
  std::string Expected;
};

const Case Cases[] = {
    {"text and a line end", "ab\r\n", "a\"ab\" c0d c0a"},
    {"UTF-8 apart from ASCII", "\xc3\xa9x\xe2\x94\x80", "u2 a\"x\" u3"},
    {"NUL and DEL outside a sequence are controls", "\x00\x7f"s, "c00 c7f"},
    {"CAN outside a sequence is a control", "\x18", "c18"},
    {"a colour", "\x1b[1;31mx", "C<=m[1;31|] a\"x\""},
    {"a private mode", "\x1b[?25l", "C<=l[?25|]"},
    {"an intermediate of a CSI", "\x1b[2 q", "C<=q[2| ]"},
    {"a designation", "\x1b(B", "E<=B[(]"},
    {"a C1 control written with Esc", "\x1b" "D", "E<=D"},
    {"Esc _ is no string to libvterm", "\x1b_ab", "E<=_ a\"ab\""},
    {"an OSC ended by BEL", "\x1b]0;t\x07", "O<=07"},
    {"an OSC ended by Esc \\", "\x1b]0;t\x1b\\", "O<=\\"},
    {"a DCS", "\x1bPq#0\x1b\\", "D<=\\"},
    {"a DCS ended by BEL", "\x1bPq\x07z", "D<=07 a\"z\""},
    {"a control inside a CSI acts and the CSI goes on", "\x1b[1\r2m", "C<. c0d C=m[12|]"},
    {"BEL inside a CSI", "\x1b[1\x07m", "C<. c07 C=m[1|]"},
    {"a control inside an escape", "\x1b\r[5m", "E<. c0d C=m[5|]~"},
    {"a control inside a string", "\x1b]0;a\nb\x07", "O<. c0a O=07"},
    {"NUL inside a CSI is nothing", "\x1b[\x00" "1m"s, "C<=m[1|]"},
    {"CAN cancels a CSI", "\x1b[1\x18z", "C<x a\"z\""},
    {"SUB cancels a string", "\x1b]0;t\x1az", "O<x a\"z\""},
    {"Esc breaks a CSI off and begins another", "\x1b[1\x1b[2m", "C<x C<=m[2|]"},
    {"Esc Esc", "\x1b\x1b" "7", "E<x E<=7"},
    {"Esc and a byte in a string: an escape at the string's Esc", "\x1b]0;t\x1b" "7y",
     "O<x E<^=7 a\"y\""},
    {"Esc [ in a string opens a CSI", "\x1bPq\x1b[1m", "D<x C<^=m[1|]"},
    {"intermediates, then '['", "\x1b([1m", "C<=m[1|]~"},
    {"a byte above 7Fh breaks a CSI off", "\x1b[1\xc3z", "C<xh a\"z\""},
    {"bytes above 7Fh leave an escape waiting", "\x1b\xc3\xa9" "D", "E<=Dh"},
    {"a parameter after an intermediate breaks a CSI off", "\x1b[1 1m", "C<x a\"m\""},
    {"a leader after parameters breaks a CSI off", "\x1b[1?h", "C<x a\"h\""},
    {"sixteen arguments", "\x1b[" + std::string(15, ';') + "m", "C<=m[;;;;;;;;;;;;;;;|]"},
    {"seventeen arguments", "\x1b[" + std::string(16, ';') + "m",
     "C<=m[;;;;;;;;;;;;;;;;|]!"},
    {"parameters beyond the bound", "\x1b[" + std::string(70, '1') + "m",
     "C<=m[" + std::string(64, '1') + "|]o"},
    {"a sequence left open", "\x1b[12", "C<."},
    {"a string left open", "\x1b]0;ti", "O<."},
};

TEST(OutputTokens, EachCaseIsCutWhereLibvtermCutsIt) {
  for (const Case& c : Cases) {
    pty::OutputTokenizer tokenizer;
    std::string joined;
    EXPECT_EQ(Tokens(tokenizer, c.Bytes, &joined), c.Expected) << c.Name;
    EXPECT_EQ(joined, c.Bytes) << c.Name << ": every byte in exactly one token";
  }
}

// What ends, whatever the cut: the controls and the ends of the sequences, with their
// parameters; the text as its bytes.
std::string Ends(pty::OutputTokenizer& tokenizer, std::string_view bytes, std::string& text) {
  std::string out;
  OutputToken token;
  for (size_t at = 0; pty::NextOutputToken(tokenizer, bytes, at, token);) {
    if (token.Kind == OutputTokenKind::Ascii || token.Kind == OutputTokenKind::Utf8) {
      text += token.Bytes;
    } else if (token.Kind == OutputTokenKind::Control) {
      out += Describe(token) + " ";
    } else if (token.End != SequenceEnd::Open) {
      OutputToken end = token;
      end.Begins = end.SharedEsc = end.High = false;
      end.ExcessFrom = end.ExcessTo = 0;
      out += Describe(end) + " ";
    }
  }
  return out;
}

TEST(OutputTokens, EveryCutGivesTheSameEndsAndState) {
  for (const Case& c : Cases) {
    pty::OutputTokenizer whole;
    std::string wholeText;
    std::string expected = Ends(whole, c.Bytes, wholeText);
    for (size_t cut = 0; cut <= c.Bytes.size(); ++cut) {
      pty::OutputTokenizer pieces;
      std::string text;
      std::string_view bytes = c.Bytes;
      std::string ends = Ends(pieces, bytes.substr(0, cut), text);
      ends += Ends(pieces, bytes.substr(cut), text);
      EXPECT_EQ(ends, expected) << c.Name << ", cut " << cut;
      EXPECT_EQ(text, wholeText) << c.Name << ", cut " << cut;
      EXPECT_EQ(pieces, whole) << c.Name << ", cut " << cut;
    }
  }
}

TEST(OutputTokens, TheTokenizerSaysWhatItIsInsideOf) {
  struct Place {
    std::string Bytes;
    pty::TokenizerPlace Expected;
    bool EscapeStart;
  } places[] = {
      {"text", pty::TokenizerPlace::Ground, false},
      {"\x1b", pty::TokenizerPlace::Escape, true},
      {"\x1b(", pty::TokenizerPlace::Escape, false},
      {"\x1b[1", pty::TokenizerPlace::Csi, false},
      {"\x1b]0;", pty::TokenizerPlace::String, false},
      {"\x1bPq\x1b", pty::TokenizerPlace::StringEsc, false},
  };
  for (const Place& p : places) {
    pty::OutputTokenizer tokenizer;
    Tokens(tokenizer, p.Bytes, nullptr);
    EXPECT_EQ(pty::PlaceOf(tokenizer), p.Expected) << testing::PrintToString(p.Bytes);
    EXPECT_EQ(pty::AtEscapeStart(tokenizer), p.EscapeStart) << testing::PrintToString(p.Bytes);
    pty::ResetTokenizer(tokenizer);
    EXPECT_EQ(pty::PlaceOf(tokenizer), pty::TokenizerPlace::Ground);
  }
}

}  // namespace
