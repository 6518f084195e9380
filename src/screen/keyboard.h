// Keys in the PC model: an ordinary key is its character; an extended key is 0, then its scan
// code on the next read.
#pragma once

#include <cstdint>

namespace screen {

// Scan codes of the extended keys the program acts on.
namespace scan {
constexpr uint8_t ShiftTab = 15;
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                  F9 = 67, F10 = 68;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Ins = 82, Del = 83;
}  // namespace scan

// The shift keys as the BIOS keeps them (0040:0017).
namespace shift {
constexpr uint8_t RightShift = 0x01, LeftShift = 0x02, Ctrl = 0x04, Alt = 0x08;
}  // namespace shift

constexpr uint8_t KeyEsc = 27;
constexpr uint8_t KeyTab = 9;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyBackspace = 8;

// A key, or the second half of an extended key, is waiting; never blocks.
bool KeyWaiting();
// Blocks until a key comes; an extended key gives 0 and then its scan code.
uint8_t ReadKeyChar();
// Waits for one whole key: an extended key's scan code is taken too, so that it is not read later
// as a character. Gives the first half (0 for an extended key).
uint8_t WaitAnyKey();
// The shift keys that were held with the key read last (its first half, for an extended key).
uint8_t LastKeyShift();
// Drops every key that is waiting.
void FlushKeys();

}  // namespace screen
