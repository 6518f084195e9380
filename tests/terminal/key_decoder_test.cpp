// The key decoder: byte strings as terminals send them, and the PC keys they must give.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::DecodeResult;
using terminal::KeyDecoder;
using terminal::KeyEvent;

constexpr uint8_t Shift = 0x02, Ctrl = 0x04, Alt = 0x08;

// Pushes each piece in turn, taking the keys that are complete after it; once all pieces are
// in, a sequence still pending is taken as it stands, as after the wait.
std::vector<KeyEvent> Decode(const char* term, const std::vector<std::string>& pieces) {
  KeyDecoder decoder(term);
  std::vector<KeyEvent> keys;
  DecodeResult result = DecodeResult::None;
  for (const std::string& piece : pieces) {
    decoder.Push(piece);
    KeyEvent key;
    while ((result = decoder.Next(key)) == DecodeResult::Key) keys.push_back(key);
  }
  if (result == DecodeResult::Pending) {
    KeyEvent key;
    while (decoder.NextAfterWait(key) == DecodeResult::Key) keys.push_back(key);
  }
  return keys;
}

std::string Show(const std::vector<KeyEvent>& keys) {
  std::string text;
  for (const KeyEvent& key : keys)
    text += "{" + std::to_string(key.Char) + "," + std::to_string(key.Scan) + "," +
            std::to_string(key.Shift) + "}";
  return text;
}

struct Case {
  const char* Name;
  std::vector<std::string> Pieces;
  std::vector<KeyEvent> Keys;
};

void RunCases(const char* term, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::vector<KeyEvent> got = Decode(term, c.Pieces);
    EXPECT_EQ(Show(got), Show(c.Keys)) << c.Name << " (TERM " << term << ")";
  }
}

const std::vector<Case> CommonCases = {
    {"a letter", {"a"}, {{'a', 0x1E, 0}}},
    {"a capital", {"Q"}, {{'Q', 0x10, 0}}},
    {"a digit and a blank", {"7 "}, {{'7', 0x08, 0}, {' ', 0x39, 0}}},
    {"Enter", {"\r"}, {{13, 0x1C, 0}}},
    {"Esc alone, after the wait", {"\x1b"}, {{27, 0x01, 0}}},
    {"Backspace as 7Fh", {"\x7f"}, {{8, 0x0E, 0}}},
    {"Backspace as 08h", {"\x08"}, {{8, 0x0E, 0}}},
    {"Tab", {"\t"}, {{9, 0x0F, 0}}},
    {"Shift+Tab", {"\x1b[Z"}, {{0, 0x0F, Shift}}},
    {"Ctrl-A", {"\x01"}, {{1, 0x1E, Ctrl}}},
    {"Ctrl-C is a character", {"\x03"}, {{3, 0x2E, Ctrl}}},
    {"Ctrl-Z", {"\x1a"}, {{26, 0x2C, Ctrl}}},
    {"F1 (SS3)", {"\x1bOP"}, {{0, 59, 0}}},
    {"F4 (SS3)", {"\x1bOS"}, {{0, 62, 0}}},
    {"F5", {"\x1b[15~"}, {{0, 63, 0}}},
    {"F9", {"\x1b[20~"}, {{0, 67, 0}}},
    {"F10", {"\x1b[21~"}, {{0, 68, 0}}},
    {"Up, Down, Right, Left (CSI)", {"\x1b[A\x1b[B\x1b[C\x1b[D"},
     {{0, 72, 0}, {0, 80, 0}, {0, 77, 0}, {0, 75, 0}}},
    {"Up, Down, Right, Left (SS3)", {"\x1bOA\x1bOB\x1bOC\x1bOD"},
     {{0, 72, 0}, {0, 80, 0}, {0, 77, 0}, {0, 75, 0}}},
    {"Home and End (CSI H, F)", {"\x1b[H\x1b[F"}, {{0, 71, 0}, {0, 79, 0}}},
    {"Home and End (SS3 H, F)", {"\x1bOH\x1bOF"}, {{0, 71, 0}, {0, 79, 0}}},
    {"Home and End (CSI 1~, 4~)", {"\x1b[1~\x1b[4~"}, {{0, 71, 0}, {0, 79, 0}}},
    {"Home and End (CSI 7~, 8~)", {"\x1b[7~\x1b[8~"}, {{0, 71, 0}, {0, 79, 0}}},
    {"PgUp, PgDn", {"\x1b[5~\x1b[6~"}, {{0, 73, 0}, {0, 81, 0}}},
    {"Ins, Del", {"\x1b[2~\x1b[3~"}, {{0, 82, 0}, {0, 83, 0}}},
    {"Alt+Home", {"\x1b[1;3H"}, {{0, 71, Alt}}},
    {"Ctrl+Home", {"\x1b[1;5H"}, {{0, 71, Ctrl}}},
    {"Alt+PgUp", {"\x1b[5;3~"}, {{0, 73, Alt}}},
    {"Alt+PgDn", {"\x1b[6;3~"}, {{0, 81, Alt}}},
    {"Ctrl+PgUp", {"\x1b[5;5~"}, {{0, 73, Ctrl}}},
    {"Ctrl+PgDn", {"\x1b[6;5~"}, {{0, 81, Ctrl}}},
    {"Alt+Tab", {"\x1b\t"}, {{0, 0x0F, Alt}}},
    {"Ctrl+Tab (modifyOtherKeys)", {"\x1b[27;5;9~"}, {{0, 0x0F, Ctrl}}},
    {"Ctrl+Tab (CSI u)", {"\x1b[9;5u"}, {{0, 0x0F, Ctrl}}},
    {"Alt+Shift+Tab is its own key", {"\x1b[9;4u"}, {{0, 0x0F, Alt | Shift}}},
    {"Alt+Num Lock (kitty)", {"\x1b[57360;3u"}, {{0, 0x45, Alt}}},
    {"Ctrl+Scroll Lock (kitty)", {"\x1b[57359;5u"}, {{0, 0x46, Ctrl}}},
    {"Alt+Num Lock with Num Lock on (kitty)", {"\x1b[57360;131u"}, {{0, 0x45, Alt}}},
    {"Esc (kitty)", {"\x1b[27u"}, {{27, 0x01, 0}}},
    {"a shifted letter (kitty)", {"\x1b[98;2u"}, {{'B', 0x30, Shift}}},
    {"a shifted digit and quote (kitty)", {"\x1b[49;2u\x1b[39;2u"},
     {{'!', 0x02, Shift}, {'"', 0x28, Shift}}},
    {"keypad 7 (kitty)", {"\x1b[57406u"}, {{'7', 0x47, 0}}},
    {"Alt+x", {"\x1bx"}, {{0, 0x2D, Alt}}},
    {"Ctrl+Alt+Del", {"\x1b[3;7~"}, {{0, 83, Ctrl | Alt}}},
    {"Shift+F1", {"\x1b[1;2P"}, {{0, 59, Shift}}},
    {"keypad Enter", {"\x1bOM"}, {{13, 0x1C, 0}}},
    {"Ctrl+Enter", {"\x1b[13;5u"}, {{10, 0x1C, Ctrl}}},
    {"UTF-8 e acute", {"\xc3\xa9"}, {{0x82, 0, 0}}},
    {"UTF-8 light shade", {"\xe2\x96\x91"}, {{0xB0, 0, 0}}},
    {"a character code page 437 lacks", {"\xe2\x82\xac", "x"}, {{'x', 0x2D, 0}}},
    {"a key split across two pushes", {"\x1b[", "A"}, {{0, 72, 0}}},
    {"Esc split from its sequence", {"\x1b", "[6;5~"}, {{0, 81, Ctrl}}},
    {"a UTF-8 character split across two pushes", {"\xc3", "\xa9"}, {{0x82, 0, 0}}},
    {"keys merged in one push", {"ab\x1b[Ac\r"},
     {{'a', 0x1E, 0}, {'b', 0x30, 0}, {0, 72, 0}, {'c', 0x2E, 0}, {13, 0x1C, 0}}},
    {"a terminal's answer is no key", {"\x1b[?1;2c", "z"}, {{'z', 0x2C, 0}}},
    // Alt as an Esc before the key's sequence (urxvt, the Linux console, xterm's
    // metaSendsEscape for keys without a modifier form).
    {"Esc before Up is Alt+Up", {"\x1b\x1b[A"}, {{0, 72, Alt}}},
    {"Esc before F1 (SS3) is Alt+F1", {"\x1b\x1bOP"}, {{0, 59, Alt}}},
    {"Esc before Ctrl+PgUp is Ctrl+Alt+PgUp", {"\x1b\x1b[5;5~"}, {{0, 73, Ctrl | Alt}}},
    {"Esc before Tab (CSI u) is Alt+Tab", {"\x1b\x1b[9u"}, {{0, 0x0F, Alt}}},
    {"Esc before Alt+Home is the Esc key, then Alt+Home", {"\x1b\x1b[1;3H"},
     {{27, 0x01, 0}, {0, 71, Alt}}},
    {"Esc Esc is two Esc keys after the wait", {"\x1b\x1b"}, {{27, 0x01, 0}, {27, 0x01, 0}}},
    {"Esc before Alt+x", {"\x1b\x1bx"}, {{27, 0x01, 0}, {0, 0x2D, Alt}}},
    {"Esc before a sequence of no key is the Esc key", {"\x1b\x1b[99~", "z"},
     {{27, 0x01, 0}, {'z', 0x2C, 0}}},
    {"Esc before a paste mark is the Esc key", {"\x1b\x1b[200~"}, {{27, 0x01, 0}}},
    {"Esc before a mouse report is the Esc key", {"\x1b\x1b[<0;3;4M"}, {{27, 0x01, 0}}},
};

TEST(KeyDecoder, XtermSequencesGiveThePcKeys) { RunCases("xterm-256color", CommonCases); }

TEST(KeyDecoder, TheSameSequencesDecodeOnAnyTerminalType) {
  RunCases("screen", CommonCases);
  RunCases("no-such-terminal", CommonCases);
  RunCases(nullptr, CommonCases);
}

TEST(KeyDecoder, LinuxConsoleSequences) {
  RunCases("linux", {
                        {"F1 (linux)", {"\x1b[[A"}, {{0, 59, 0}}},
                        {"F5 (linux)", {"\x1b[[E"}, {{0, 63, 0}}},
                        {"Home, End (linux)", {"\x1b[1~\x1b[4~"}, {{0, 71, 0}, {0, 79, 0}}},
                    });
}

TEST(KeyDecoder, RxvtSequences) {
  RunCases("rxvt-unicode-256color",
           {
               {"Shift+PgUp (rxvt)", {"\x1b[5$"}, {{0, 73, Shift}}},
               {"Ctrl+PgDn (rxvt)", {"\x1b[6^"}, {{0, 81, Ctrl}}},
               {"Ctrl+Shift+Home (rxvt)", {"\x1b[7@"}, {{0, 71, Ctrl | Shift}}},
               {"Ctrl+Up and Shift+Left (rxvt)", {"\x1bOa\x1b[d"}, {{0, 72, Ctrl}, {0, 75, Shift}}},
               {"F1 and F12 (rxvt)", {"\x1b[11~\x1b[24~"}, {{0, 59, 0}, {0, 0x86, 0}}},
               // urxvt sends Alt as an Esc before the key's own sequence.
               {"Alt+Home, Alt+PgUp, Alt+PgDn (urxvt)", {"\x1b\x1b[7~\x1b\x1b[5~\x1b\x1b[6~"},
                {{0, 71, Alt}, {0, 73, Alt}, {0, 81, Alt}}},
               {"Alt+Tab (urxvt)", {"\x1b\t"}, {{0, 0x0F, Alt}}},
               {"Ctrl+Alt+Home (urxvt)", {"\x1b\x1b[7^"}, {{0, 71, Ctrl | Alt}}},
               {"Alt+Shift+PgUp (urxvt)", {"\x1b\x1b[5$"}, {{0, 73, Shift | Alt}}},
               {"Alt+Up (urxvt)", {"\x1b\x1b[A"}, {{0, 72, Alt}}},
               {"Alt+F1 (urxvt)", {"\x1b\x1b[11~"}, {{0, 59, Alt}}},
               {"Alt+Home split from its Esc", {"\x1b", "\x1b[7~"}, {{0, 71, Alt}}},
               {"a key after Shift+Ins is its own",
                {"\x1b[2$", "x"},
                {{0, 82, Shift}, {'x', 0x2D, 0}}},
           });
  // Elsewhere '$' is an intermediate byte: the sequence is a terminal's report, no key.
  RunCases("xterm-256color", {{"a mode report", {"\x1b[2;1$y", "x"}, {{'x', 0x2D, 0}}}});
}

TEST(KeyDecoder, AnEscapeStaysPendingUntilTheWaitIsOver) {
  KeyDecoder decoder("xterm-256color");
  KeyEvent key;
  decoder.Push("\x1b");
  EXPECT_EQ(decoder.Next(key), DecodeResult::Pending);
  EXPECT_EQ(decoder.Next(key), DecodeResult::Pending);
  ASSERT_EQ(decoder.NextAfterWait(key), DecodeResult::Key);
  EXPECT_EQ(key, (KeyEvent{27, 0x01, 0}));
  EXPECT_EQ(decoder.Next(key), DecodeResult::None);
}

// Esc Esc waits for what follows as a lone Esc does, and both are Esc keys after the wait.
TEST(KeyDecoder, TwoEscsStayPendingUntilTheWaitIsOver) {
  KeyDecoder decoder("rxvt-unicode-256color");
  KeyEvent key;
  decoder.Push("\x1b\x1b");
  EXPECT_EQ(decoder.Next(key), DecodeResult::Pending);
  ASSERT_EQ(decoder.NextAfterWait(key), DecodeResult::Key);
  EXPECT_EQ(key, (KeyEvent{27, 0x01, 0}));
  ASSERT_EQ(decoder.NextAfterWait(key), DecodeResult::Key);
  EXPECT_EQ(key, (KeyEvent{27, 0x01, 0}));
  EXPECT_EQ(decoder.Next(key), DecodeResult::None);
}

TEST(KeyDecoder, ThePendingHalfOfASequenceIsCompletedByTheNextPush) {
  KeyDecoder decoder("xterm-256color");
  KeyEvent key;
  decoder.Push("x\x1b[1;");
  ASSERT_EQ(decoder.Next(key), DecodeResult::Key);
  EXPECT_EQ(key, (KeyEvent{'x', 0x2D, 0}));
  EXPECT_EQ(decoder.Next(key), DecodeResult::Pending);
  decoder.Push("3H");
  ASSERT_EQ(decoder.Next(key), DecodeResult::Key);
  EXPECT_EQ(key, (KeyEvent{0, 71, Alt}));
}

TEST(KeyDecoder, MoreInputThanTheLibraryBuffersAtOnceIsDecodedWhole) {
  KeyDecoder decoder("xterm-256color");
  std::string input;
  for (int i = 0; i < 300; ++i) input += "\x1b[B";
  decoder.Push(input);
  KeyEvent key;
  int downs = 0;
  while (decoder.Next(key) == DecodeResult::Key) {
    ASSERT_EQ(key, (KeyEvent{0, 80, 0}));
    ++downs;
  }
  EXPECT_EQ(downs, 300);
}

}  // namespace
