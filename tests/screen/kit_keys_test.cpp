// The kits' keys: reading a key as a kit key code and the key -> command table, single keys and
// the Ctrl-Q pairs.
#include <gtest/gtest.h>

#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "support/session.h"

using screen::CharKey;
using screen::ExtendedKey;
using screen::KitKey;
using testing_support::Session;
namespace scan = screen::scan;

TEST(KitKeys, AnExtendedKeyIsEightyHexPlusItsScanCode) {
  Session s;
  s.Press(scan::F1).Press(scan::F2).Press(scan::F5).Press(scan::F9).Char('A').Char(0xBC);
  const KitKey expected[] = {{187, true}, {188, true}, {191, true}, {195, true}, {'A', false},
                             {0xBC, false}};
  s.Run([&] {
    for (const KitKey& key : expected) EXPECT_EQ(screen::ReadKitKey(), key);
  });
  EXPECT_EQ(s.Console.KeysLeft(), 0u);
}

TEST(KitKeys, EveryKeyOfTheTableGivesItsCommand) {
  struct Case {
    const char* Name;
    KitKey Key;
    int Command;
  };
  const Case cases[] = {
      {"Up", ExtendedKey(scan::Up), screen::CmdUp},
      {"Ctrl-E", CharKey(5), screen::CmdUp},
      {"Ctrl-W", CharKey(23), screen::CmdUp},
      {"Down", ExtendedKey(scan::Down), screen::CmdDown},
      {"Ctrl-X", CharKey(24), screen::CmdDown},
      {"Ctrl-Z", CharKey(26), screen::CmdDown},
      {"PgUp", ExtendedKey(scan::PgUp), screen::CmdPageUp},
      {"Ctrl-R", CharKey(18), screen::CmdPageUp},
      {"PgDn", ExtendedKey(scan::PgDn), screen::CmdPageDown},
      {"Ctrl-C", CharKey(3), screen::CmdPageDown},
      {"Left", ExtendedKey(scan::Left), screen::CmdLeft},
      {"Ctrl-S", CharKey(19), screen::CmdLeft},
      {"Right", ExtendedKey(scan::Right), screen::CmdRight},
      {"Ctrl-D", CharKey(4), screen::CmdRight},
      {"Esc", CharKey(27), screen::CmdQuit},
      {"Enter", CharKey(13), screen::CmdSelect},
      {"F1", ExtendedKey(scan::F1), screen::CmdHelp},
      {"Home", ExtendedKey(scan::Home), screen::CmdFirst},
      {"End", ExtendedKey(scan::End), screen::CmdLast},
      {"Ctrl-Q", CharKey(17), screen::CmdPrefix},
      {"a letter", CharKey('x'), screen::CmdChar},
      {"a blank", CharKey(' '), screen::CmdChar},
      {"H, the character of Up's scan code", CharKey('H'), screen::CmdChar},
      {"; the character of F1's scan code", CharKey(';'), screen::CmdChar},
      {"a typed character with Up's kit code", CharKey(0x80 + scan::Up), screen::CmdChar},
      {"an accented letter", CharKey(0x82), screen::CmdChar},
      {"another control character", CharKey(1), screen::CmdNone},
      {"Backspace", CharKey(8), screen::CmdNone},
      {"F2", ExtendedKey(scan::F2), screen::CmdNone},
      {"Ins", ExtendedKey(scan::Ins), screen::CmdNone},
  };
  for (const Case& c : cases) EXPECT_EQ(screen::CommandOfKey(c.Key), c.Command) << c.Name;
}

TEST(KitKeys, CtrlQPairsGoToTheFirstOrLastItem) {
  struct Case {
    KitKey Second;
    int Command;
  };
  const Case cases[] = {
      {CharKey('R'), screen::CmdFirst}, {CharKey('r'), screen::CmdFirst},
      {CharKey(18), screen::CmdFirst},  {CharKey('C'), screen::CmdLast},
      {CharKey('c'), screen::CmdLast},  {CharKey(3), screen::CmdLast},
      {CharKey('X'), screen::CmdNone},  {CharKey(27), screen::CmdNone},
      {ExtendedKey(scan::Home), screen::CmdNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen::CommandOfPair(CharKey(17), c.Second), c.Command) << c.Second.Code;
  EXPECT_EQ(screen::CommandOfPair(CharKey(5), CharKey('R')), screen::CmdNone);
}

TEST(KitKeys, ReadCommandTakesTheSecondKeyOfAPair) {
  Session s;
  s.Char(17).Char('c').Char(17).Esc().Press(scan::Home);
  s.Run([&] {
    KitKey key;
    EXPECT_EQ(screen::ReadCommand(key), screen::CmdLast);
    EXPECT_EQ(key, CharKey('c'));
    EXPECT_EQ(screen::ReadCommand(key), screen::CmdNone);  // the Esc is used up by the pair
    EXPECT_EQ(screen::ReadCommand(key), screen::CmdFirst);
    EXPECT_EQ(key, ExtendedKey(scan::Home));
  });
}
