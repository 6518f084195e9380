// The key decoder on bytes no key sends: stray 8-bit controls, broken UTF-8, control sequences
// with intermediate bytes or broken off. None of them crashes it or hides the keys around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hostile_input.h"
#include "terminal/key_decoder.h"

namespace {

// Every key of the bytes, pushed in two pieces at the cut, with the waits run out at the end.
std::vector<terminal::KeyEvent> Keys(const std::string& bytes, size_t cut) {
  terminal::KeyDecoder decoder("xterm-256color");
  std::vector<terminal::KeyEvent> keys;
  terminal::KeyEvent key;
  decoder.Push(bytes.substr(0, cut));
  while (decoder.Next(key) == terminal::DecodeResult::Key) keys.push_back(key);
  decoder.Push(bytes.substr(cut));
  for (;;) {
    terminal::DecodeResult result = decoder.Next(key);
    if (result == terminal::DecodeResult::Pending) result = decoder.NextAfterWait(key);
    if (result != terminal::DecodeResult::Key) break;
    keys.push_back(key);
  }
  return keys;
}

std::string Chars(const std::vector<terminal::KeyEvent>& keys) {
  std::string chars;
  for (const auto& key : keys) chars.push_back(key.Char ? static_cast<char>(key.Char) : '#');
  return chars;
}

}  // namespace

TEST(KeyDecoderRobustness, MalformedInputIsDroppedAndTheKeysAroundItStay) {
  struct Case {
    std::string bytes;
    std::string chars;  // '#' for an extended key
  } cases[] = {
      {"a\x9b\x9a" "Zb", "aZb"},                       // stray 8-bit CSI bytes
      // Found by fuzzing (it crashed the decoder of old): 9Bh ) Z is an 8-bit control sequence
      // with an intermediate byte, which no key sends.
      {"\x9a\x9b\x9aZ\x9a\x9b)Z\x90\x90", "Z"},
      {"\t\x1b[\xcb\xcb\xcb\xcb\t\xbe\xbe\xbe\xbe/\xbe" "Fef6", "\t\t/Fef6"},
      {"\t\x1b[\xd4#\xc4\xd4\xd4\xd4\xd4\xd4\xd4\xd4R\xd4\xd4\xd4\xee\x1f", "\t\x1f"},
      {"x\x1b[1 qy", "xy"},                            // an intermediate byte: no key
      {"\xc3(\xc3\xa9", "(\x82"},                      // broken UTF-8, then e acute
      {"\x1b[1;3H", "#"},                              // Alt + Home still decodes
  };
  for (const Case& c : cases)
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut)
      EXPECT_EQ(Chars(Keys(c.bytes, cut)), c.chars) << "cut " << cut << " of " << c.bytes;
}

TEST(KeyDecoderRobustness, ALoneEscAndEscThenAKeyAreTold) {
  EXPECT_EQ(Chars(Keys("\x1b", 1)), "\x1b");
  std::vector<terminal::KeyEvent> alt = Keys("\x1bx", 1);
  ASSERT_EQ(alt.size(), 1u);
  EXPECT_EQ(alt[0].Shift & 0x08, 0x08);
}

// Hostile input pushed whole, and in pieces of 1 and 7 bytes: the keys it gives are exactly its
// own, and after it (and the wait) a typed key and Esc decode as ever.
TEST(KeyDecoderRobustness, HostileInputGivesOnlyItsOwnKeysAndTheDecoderRecovers) {
  for (const testing_support::HostileInput& hostile : testing_support::HostileInputs()) {
    for (size_t piece : {size_t{1}, size_t{7}, hostile.Bytes.size()}) {
      terminal::KeyDecoder decoder("xterm-256color");
      std::vector<terminal::KeyEvent> keys;
      auto drain = [&] {
        terminal::KeyEvent key;
        while (decoder.Next(key) == terminal::DecodeResult::Key) keys.push_back(key);
      };
      for (size_t at = 0; at < hostile.Bytes.size(); at += piece) {
        decoder.Push(std::string_view(hostile.Bytes).substr(at, piece));
        drain();
      }
      terminal::KeyEvent key;
      while (decoder.NextAfterWait(key) == terminal::DecodeResult::Key) keys.push_back(key);
      EXPECT_EQ(keys, hostile.Keys) << hostile.Name << ", pieces of " << piece;
      keys.clear();
      decoder.Push("x\x1b");
      drain();
      while (decoder.NextAfterWait(key) == terminal::DecodeResult::Key) keys.push_back(key);
      EXPECT_EQ(keys, (std::vector<terminal::KeyEvent>{{'x', 0x2D, 0}, {27, 0x01, 0}}))
          << "after " << hostile.Name << ", pieces of " << piece;
    }
  }
}
