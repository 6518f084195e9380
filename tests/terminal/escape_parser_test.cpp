// The escape parser: terminal input cut into whole tokens, whatever the reads looked like; every
// byte lands in exactly one token, in order.
#include "terminal/escape_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::TokenKind;
using Runs = std::vector<std::string>;

struct Parsed {
  TokenKind Kind;
  std::string Bytes;
  bool EscBefore = false;  // a key's sequence sent with an Esc before it
  bool operator==(const Parsed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Parsed& p) {
  out << static_cast<int>(p.Kind) << (p.EscBefore ? "+esc:" : ":");
  for (unsigned char ch : p.Bytes) {
    if (ch >= 0x20 && ch < 0x7F) {
      out << ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", ch);
      out << hex;
    }
  }
  return out;
}

// The tokens of the pieces pushed one after the other; with wait, the held rest after the wait.
std::vector<Parsed> Parse(const std::vector<std::string>& pieces, bool wait = true) {
  terminal::EscapeParser parser;
  std::vector<Parsed> tokens;
  auto sink = [&tokens](const terminal::InputToken& t) {
    tokens.push_back({t.Kind, std::string(t.Bytes), t.EscBefore});
  };
  for (const std::string& piece : pieces) terminal::ParseInput(parser, piece, sink);
  if (wait) terminal::FinishHeldInput(parser, sink);
  return tokens;
}

Runs BytesOf(const std::vector<Parsed>& tokens) {
  Runs runs;
  for (const Parsed& t : tokens) runs.push_back(t.Bytes);
  return runs;
}

TEST(EscapeParser, RunsOfSingleKeys) {
  struct Case {
    std::string bytes;
    Runs runs;
  } cases[] = {
      {"ab", {"a", "b"}},
      {"\x1b[1;3H", {"\x1b[1;3H"}},
      {"x\x1b[1;3Hy", {"x", "\x1b[1;3H", "y"}},
      {"\x1b\t", {"\x1b\t"}},                        // Alt + Tab
      {"\x1bOA\x1b[A", {"\x1bOA", "\x1b[A"}},        // both cursor-key forms
      {"\x1b[200~pasted\x1b[201~", {"\x1b[200~", "p", "a", "s", "t", "e", "d", "\x1b[201~"}},
      {"\xc3\xa9\xe4\xb8\xad", {"\xc3\xa9", "\xe4\xb8\xad"}},
      {"\x1b\x1b[5~", {"\x1b\x1b[5~"}},           // Alt + PgUp as urxvt sends it
      {"\x1b[9;5u", {"\x1b[9;5u"}},                  // Ctrl + Tab, CSI u
  };
  for (const Case& c : cases) EXPECT_EQ(BytesOf(Parse({c.bytes}, false)), c.runs) << c.bytes;
}

TEST(EscapeParser, AKeySplitAcrossReadsIsOneRun) {
  std::string whole = "a\x1b[1;3Hb\xc3\xa9";
  for (size_t cut = 1; cut < whole.size(); ++cut)
    EXPECT_EQ(BytesOf(Parse({whole.substr(0, cut), whole.substr(cut)}, false)),
              (Runs{"a", "\x1b[1;3H", "b", "\xc3\xa9"}))
        << cut;
}

TEST(EscapeParser, ALoneEscWaitsThenCountsAsItself) {
  terminal::EscapeParser parser;
  Runs runs;
  auto sink = [&runs](const terminal::InputToken& t) { runs.emplace_back(t.Bytes); };
  terminal::ParseInput(parser, "q\x1b", sink);
  EXPECT_EQ(runs, (Runs{"q"}));
  EXPECT_TRUE(parser.Holding());
  terminal::FinishHeldInput(parser, sink);
  EXPECT_EQ(runs, (Runs{"q", "\x1b"}));
  EXPECT_FALSE(parser.Holding());
  runs.clear();
  terminal::ParseInput(parser, "\x1b[1;", sink);
  terminal::FinishHeldInput(parser, sink);
  EXPECT_EQ(runs, (Runs{"\x1b[1;"}));  // a broken sequence passes on as it is
}

TEST(EscapeParser, EachTokenIsOfItsKind) {
  constexpr TokenKind Char = TokenKind::Char, Alt = TokenKind::AltChar, Csi = TokenKind::Csi,
                      Ss3 = TokenKind::Ss3, Linux = TokenKind::LinuxKey,
                      Mouse = TokenKind::Mouse, Report = TokenKind::Report,
                      Str = TokenKind::String, Control = TokenKind::Control,
                      Junk = TokenKind::Junk;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Parsed> tokens;
  } cases[] = {
      {"a control and DEL", "\x01\x7f", {{Char, "\x01"}, {Char, "\x7f"}}},
      {"Alt and a space, a digit, a bracket", "\x1b \x1b" "5\x1b(",
       {{Alt, "\x1b "}, {Alt, "\x1b" "5"}, {Alt, "\x1b("}}},
      {"Alt and a UTF-8 character", "\x1b\xc3\xa9", {{Alt, "\x1b\xc3\xa9"}}},
      {"a lone Esc, then Alt + [ by the wait", "\x1b\x1b[", {{Char, "\x1b"}, {Alt, "\x1b["}}},
      {"Esc O and Esc P alone are Alt + O and Alt + P", "\x1bO", {{Alt, "\x1bO"}}},
      {"Esc P alone", "\x1bP", {{Alt, "\x1bP"}}},
      {"SS3 and the Linux F1", "\x1bOP\x1b[[A", {{Ss3, "\x1bOP"}, {Linux, "\x1b[[A"}}},
      {"8-bit CSI and SS3", "\x9b" "A\x8fP", {{Csi, "\x9b" "A"}, {Ss3, "\x8fP"}}},
      {"a C1 control in UTF-8", "\xc2\x9b" "B", {{Csi, "\xc2\x9b" "B"}}},
      {"a lone C1 control", "\x85x", {{Control, "\x85"}, {Char, "x"}}},
      {"X10 mouse", "\x1b[M !!a", {{Mouse, "\x1b[M !!"}, {Char, "a"}}},
      {"X10 mouse, high coordinates", "\x1b[M \xff\xfe", {{Mouse, "\x1b[M \xff\xfe"}}},
      {"X10 mouse, UTF-8 coordinates", "\x1b[M \xc4\x80\xc3\xbfz",
       {{Mouse, "\x1b[M \xc4\x80\xc3\xbf"}, {Char, "z"}}},
      {"SGR mouse press and release", "\x1b[<0;12;5M\x1b[<0;12;5m",
       {{Mouse, "\x1b[<0;12;5M"}, {Mouse, "\x1b[<0;12;5m"}}},
      {"urxvt mouse", "\x1b[32;12;5M", {{Mouse, "\x1b[32;12;5M"}}},
      {"cursor position report", "\x1b[1;5R", {{Report, "\x1b[1;5R"}}},
      {"F3 and Ctrl + F3 of kitty stay keys", "\x1b[R\x1b[13;5~",
       {{Csi, "\x1b[R"}, {Csi, "\x1b[13;5~"}}},
      {"device attributes", "\x1b[?64;1;2c\x1b[>41;327;0c",
       {{Report, "\x1b[?64;1;2c"}, {Report, "\x1b[>41;327;0c"}}},
      {"focus in and out", "\x1b[I\x1b[O", {{Report, "\x1b[I"}, {Report, "\x1b[O"}}},
      {"a mode report", "\x1b[?2004;1$y", {{Report, "\x1b[?2004;1$y"}}},
      {"OSC ended by BEL and by ST", "\x1b]11;rgb:0/0/0\x07\x1b]10;x\x1b\\",
       {{Str, "\x1b]11;rgb:0/0/0\x07"}, {Str, "\x1b]10;x\x1b\\"}}},
      {"DCS, APC, PM, SOS", "\x1bP1$r0m\x1b\\\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\",
       {{Str, "\x1bP1$r0m\x1b\\"}, {Str, "\x1b_a\x1b\\"}, {Str, "\x1b^b\x1b\\"},
        {Str, "\x1bXc\x1b\\"}}},
      {"8-bit OSC and ST", "\x9d" "0;t\x9cq", {{Str, "\x9d" "0;t\x9c"}, {Char, "q"}}},
      {"a string broken by a key", "\x1b]0;t\x1b[A", {{Junk, "\x1b]0;t"}, {Csi, "\x1b[A"}}},
      {"a string cancelled", "\x1bPabc\x18z", {{Junk, "\x1bPabc\x18"}, {Char, "z"}}},
      {"an unterminated string and Esc", "\x1b]52;c;QUJD\x1b",
       {{Junk, "\x1b]52;c;QUJD"}, {Char, "\x1b"}}},
      {"a CSI broken by a control", "\x1b[12\tx", {{Junk, "\x1b[12"}, {Char, "\t"}, {Char, "x"}}},
      {"a CSI with an intermediate", "\x1b[1 q", {{Report, "\x1b[1 q"}}},
      {"a marker after parameters", "\x1b[1?2h", {{Junk, "\x1b[1?2h"}}},
      {"a number too large", "\x1b[123456789012345678901234567890u",
       {{Junk, "\x1b[123456789012345678901234567890u"}}},
      {"too many parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17~",
       {{Junk, "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17~"}}},
      {"too many sub-parameters", "\x1b[97:1:2:3:4u", {{Junk, "\x1b[97:1:2:3:4u"}}},
      {"kitty sub-parameters", "\x1b[97:65;2:1u", {{Csi, "\x1b[97:65;2:1u"}}},
      {"invalid UTF-8", "\xc3(\xff\xa0",
       {{Junk, "\xc3"}, {Char, "("}, {Junk, "\xff"}, {Junk, "\xa0"}}},
      {"overlong forms and surrogates", "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80",
       {{Junk, "\xc0"}, {Junk, "\xaf"}, {Junk, "\xe0"}, {Control, "\x80"}, {Junk, "\xaf"},
        {Junk, "\xed"}, {Junk, "\xa0"}, {Control, "\x80"}, {Junk, "\xf4"}, {Junk, "\x90"},
        {Control, "\x80"}, {Control, "\x80"}}},
      {"invalid UTF-8 inside a CSI", "\x1b[\xff" "A", {{Junk, "\x1b[\xff" "A"}}},
      {"a four-byte character", "\xf0\x9f\x98\x80", {{Char, "\xf0\x9f\x98\x80"}}},
      {"a UTF-8 character cut short by the wait", "\xe2\x82", {{Junk, "\xe2\x82"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse({c.bytes}), c.tokens) << c.name;
}

// An Esc before a key's sequence (urxvt's and the Linux console's Alt) makes one token with that
// sequence, unless the sequence says Alt itself; before anything else it is the Esc key.
TEST(EscapeParser, AnEscBeforeAKeysSequenceIsPartOfIt) {
  constexpr TokenKind Char = TokenKind::Char, Alt = TokenKind::AltChar, Csi = TokenKind::Csi,
                      Ss3 = TokenKind::Ss3, Linux = TokenKind::LinuxKey,
                      Mouse = TokenKind::Mouse, Report = TokenKind::Report,
                      Str = TokenKind::String, Junk = TokenKind::Junk;
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<Parsed> tokens;
  } cases[] = {
      {"Alt + Home, PgUp, PgDn (urxvt)", {"\x1b\x1b[7~\x1b\x1b[5~\x1b\x1b[6~"},
       {{Csi, "\x1b\x1b[7~", true}, {Csi, "\x1b\x1b[5~", true}, {Csi, "\x1b\x1b[6~", true}}},
      {"Alt + Ctrl + Home (urxvt)", {"\x1b\x1b[7^"}, {{Csi, "\x1b\x1b[7^", true}}},
      {"Alt + Up, both forms", {"\x1b\x1b[A\x1b\x1bOA"},
       {{Csi, "\x1b\x1b[A", true}, {Ss3, "\x1b\x1bOA", true}}},
      {"Alt + F1 (Linux console)", {"\x1b\x1b[[A"}, {{Linux, "\x1b\x1b[[A", true}}},
      {"Esc before Ctrl + Home", {"\x1b\x1b[1;5H"}, {{Csi, "\x1b\x1b[1;5H", true}}},
      {"Esc before Ctrl + Tab (modifyOtherKeys)", {"\x1b\x1b[27;5;9~"},
       {{Csi, "\x1b\x1b[27;5;9~", true}}},
      {"split over three reads", {"\x1b", "\x1b", "[7~"}, {{Csi, "\x1b\x1b[7~", true}}},
      {"Esc before Alt + Home: the Esc key, then the key", {"\x1b\x1b[1;3H"},
       {{Char, "\x1b"}, {Csi, "\x1b[1;3H"}}},
      {"Esc before Alt + Tab (CSI u)", {"\x1b\x1b[9;3u"}, {{Char, "\x1b"}, {Csi, "\x1b[9;3u"}}},
      {"three Escs and a key", {"\x1b\x1b\x1b[A"}, {{Char, "\x1b"}, {Csi, "\x1b\x1b[A", true}}},
      {"Esc Esc alone: two Esc keys by the wait", {"\x1b\x1b"}, {{Char, "\x1b"}, {Char, "\x1b"}}},
      {"Esc Esc in two reads", {"\x1b", "\x1b"}, {{Char, "\x1b"}, {Char, "\x1b"}}},
      {"Esc before Alt + x", {"\x1b\x1bx"}, {{Char, "\x1b"}, {Alt, "\x1bx"}}},
      {"Esc before a control", {"\x1b\x1b\r"}, {{Char, "\x1b"}, {Alt, "\x1b\r"}}},
      {"Esc Esc [ alone", {"\x1b\x1b["}, {{Char, "\x1b"}, {Alt, "\x1b["}}},
      {"Esc Esc O alone", {"\x1b\x1bO"}, {{Char, "\x1b"}, {Alt, "\x1bO"}}},
      {"Esc before a mouse report", {"\x1b\x1b[M !!\x1b\x1b[<0;1;1M"},
       {{Char, "\x1b"}, {Mouse, "\x1b[M !!"}, {Char, "\x1b"}, {Mouse, "\x1b[<0;1;1M"}}},
      {"Esc before the terminal's reports", {"\x1b\x1b[?1;2c\x1b\x1b[I\x1b\x1b[3;1R"},
       {{Char, "\x1b"}, {Report, "\x1b[?1;2c"}, {Char, "\x1b"}, {Report, "\x1b[I"},
        {Char, "\x1b"}, {Report, "\x1b[3;1R"}}},
      {"Esc before a string", {"\x1b\x1b]0;t\x07"}, {{Char, "\x1b"}, {Str, "\x1b]0;t\x07"}}},
      {"Esc before a broken sequence", {"\x1b\x1b[12\tx"},
       {{Char, "\x1b"}, {Junk, "\x1b[12"}, {Char, "\t"}, {Char, "x"}}},
      {"Esc before a sequence cut short by the wait", {"\x1b\x1b[1;"},
       {{Char, "\x1b"}, {Junk, "\x1b[1;"}}},
      {"Esc before invalid UTF-8", {"\x1b\x1b\xff"}, {{Char, "\x1b"}, {Junk, "\x1b\xff"}}},
      {"Esc before an over-long sequence", {"\x1b\x1b[" + std::string(300, '1') + "~"},
       {{Char, "\x1b"}, {Junk, "\x1b[" + std::string(254, '1')}, {Junk, std::string(46, '1') + "~"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.pieces), c.tokens) << c.name;
}

// Hostile input of any size: memory stays bounded (every token at most MaxTokenBytes), the
// tokens give back every byte in order, and a key after it is still a token of its own (with the
// last Esc of a run of them before it: that key with Alt).
TEST(EscapeParser, BoundedWhateverArrives) {
  std::string digits(100000, '7');
  std::string osc = "\x1b]52;c;" + std::string(300000, 'Q');
  const std::string inputs[] = {
      "\x1b[" + digits + "u",
      "\x1b[" + std::string(5000, ';') + "H",
      "\x1b[" + std::string(5000, ':') + "u",
      osc + "\x07",
      osc,  // never terminated
      "\x1bP" + std::string(70000, '\x1b') + "\\",
      "\x1b_" + std::string(1000, '\x1b') + "\\",
      std::string(3000, '\x9b'),
      std::string(3000, '\x1b'),
  };
  for (const std::string& input : inputs) {
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, input.size()}) {
      std::vector<std::string> pieces;
      for (size_t at = 0; at < input.size(); at += piece) pieces.push_back(input.substr(at, piece));
      pieces.push_back("\x1b[A");
      std::vector<Parsed> tokens = Parse(pieces);
      std::string joined;
      for (const Parsed& t : tokens) {
        ASSERT_LE(t.Bytes.size(), terminal::MaxTokenBytes);
        joined += t.Bytes;
      }
      EXPECT_EQ(joined, input + "\x1b[A") << input.substr(0, 20) << " in pieces of " << piece;
      ASSERT_FALSE(tokens.empty());
      bool escBefore = input.back() == '\x1b';
      Parsed key{TokenKind::Csi, escBefore ? "\x1b\x1b[A" : "\x1b[A", escBefore};
      EXPECT_EQ(tokens.back(), key) << input.substr(0, 20);
    }
  }
}

}  // namespace
