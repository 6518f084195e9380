// The kits' key table and the reading of keys into commands.
#include "screen/key_commands.h"

#include "screen/keyboard.h"

namespace screen {

namespace {

constexpr uint8_t CtrlC = 3, CtrlD = 4, CtrlE = 5, CtrlQ = 17, CtrlR = 18, CtrlS = 19,
                  CtrlW = 23, CtrlX = 24, CtrlZ = 26;

struct KeyCommand {
  uint8_t Prefix;  // 0: a key by itself; else the ordinary key that starts the pair
  KitKey Key;
  int Command;
};

// clang-format off
constexpr KeyCommand KeyCommands[] = {
    // prefix  key                        command
    {0,        ExtendedKey(scan::Up),     CmdUp},
    {0,        CharKey(CtrlE),            CmdUp},
    {0,        CharKey(CtrlW),            CmdUp},
    {0,        ExtendedKey(scan::Down),   CmdDown},
    {0,        CharKey(CtrlX),            CmdDown},
    {0,        CharKey(CtrlZ),            CmdDown},
    {0,        ExtendedKey(scan::PgUp),   CmdPageUp},
    {0,        CharKey(CtrlR),            CmdPageUp},
    {0,        ExtendedKey(scan::PgDn),   CmdPageDown},
    {0,        CharKey(CtrlC),            CmdPageDown},
    {0,        ExtendedKey(scan::Left),   CmdLeft},
    {0,        CharKey(CtrlS),            CmdLeft},
    {0,        ExtendedKey(scan::Right),  CmdRight},
    {0,        CharKey(CtrlD),            CmdRight},
    {0,        CharKey(KeyEsc),           CmdQuit},
    {0,        CharKey(KeyEnter),         CmdSelect},
    {0,        ExtendedKey(scan::F1),     CmdHelp},
    {0,        ExtendedKey(scan::Home),   CmdFirst},
    {CtrlQ,    CharKey('R'),              CmdFirst},
    {CtrlQ,    CharKey('r'),              CmdFirst},
    {CtrlQ,    CharKey(CtrlR),            CmdFirst},
    {0,        ExtendedKey(scan::End),    CmdLast},
    {CtrlQ,    CharKey('C'),              CmdLast},
    {CtrlQ,    CharKey('c'),              CmdLast},
    {CtrlQ,    CharKey(CtrlC),            CmdLast},
};
// clang-format on

}  // namespace

KitKey ReadKitKey() {
  uint8_t ch = ReadKeyChar();
  if (ch != 0) return CharKey(ch);
  return ExtendedKey(ReadKeyChar());
}

int CommandOfKey(KitKey key) {
  for (const KeyCommand& row : KeyCommands) {
    if (row.Prefix == 0 && row.Key == key) return row.Command;
    if (row.Prefix != 0 && CharKey(row.Prefix) == key) return CmdPrefix;
  }
  if (!key.Extended && key.Code >= ' ') return CmdChar;
  return CmdNone;
}

int CommandOfPair(KitKey prefix, KitKey second) {
  for (const KeyCommand& row : KeyCommands)
    if (row.Prefix != 0 && CharKey(row.Prefix) == prefix && row.Key == second)
      return row.Command;
  return CmdNone;
}

int ReadCommand(KitKey& key) {
  key = ReadKitKey();
  int command = CommandOfKey(key);
  if (command != CmdPrefix) return command;
  KitKey prefix = key;
  key = ReadKitKey();
  return CommandOfPair(prefix, key);
}

}  // namespace screen
