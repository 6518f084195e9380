// The menu and pick-list kits' keys and commands: a key read as a kit key code (an ordinary key
// is its character, an extended key 0x80 + its scan code) and the one table that turns keys,
// single or WordStar pairs (Ctrl-Q R, Ctrl-Q C), into commands.
#pragma once

#include <cstdint>

namespace screen {

// Commands; the program tests CmdChar, CmdQuit and CmdSelect.
constexpr int CmdNone = 0;
constexpr int CmdChar = 1;
constexpr int CmdUp = 2;
constexpr int CmdDown = 3;
constexpr int CmdPageUp = 4;  // lists only
constexpr int CmdPageDown = 5;
constexpr int CmdLeft = 6;
constexpr int CmdRight = 7;
constexpr int CmdQuit = 8;
constexpr int CmdSelect = 9;
constexpr int CmdHelp = 10;  // no help routine is installed: no effect
constexpr int CmdFirst = 11;
constexpr int CmdLast = 12;
// Not a command: the key waits for a second one (Ctrl-Q).
constexpr int CmdPrefix = -1;

// A key as the kits see it. Code is what the kits report: the character, or 0x80 + the scan
// code when Extended. Extended keeps a typed character 128-255 apart from an extended key.
struct KitKey {
  int Code = 0;
  bool Extended = false;
  bool operator==(const KitKey&) const = default;
};

constexpr KitKey CharKey(uint8_t ch) { return {ch, false}; }
constexpr KitKey ExtendedKey(uint8_t scan) { return {0x80 + scan, true}; }

// Reads one key with ReadKeyChar: 0 and then the scan code for an extended key.
KitKey ReadKitKey();

// The command of a key by itself: CmdPrefix when it starts a pair, CmdChar for an ordinary
// character from the blank up, CmdNone for a key the table does not know.
int CommandOfKey(KitKey key);
// The command of a pair; CmdNone when the second key completes no pair.
int CommandOfPair(KitKey prefix, KitKey second);

// Reads a key and, after a prefix, its second key; gives the command. key is the last key read.
int ReadCommand(KitKey& key);

}  // namespace screen
