// Naming keys: a token of terminal input as the PC key it stands for (an ordinary key as its
// code page 437 character, an extended key as 0 and its scan code, with the BIOS shift state).
// The sequences of xterm and its followers, the Linux console, rxvt, and the kitty and
// modifyOtherKeys reports are named from tables; anything else is no key.
#pragma once

#include <cstdint>

#include "terminal/console.h"
#include "terminal/escape_parser.h"

namespace terminal {

// The BIOS shift-state bits of the keys named.
namespace shift {
constexpr uint8_t Shift = 0x02;  // a terminal cannot tell the two Shift keys apart: left Shift
constexpr uint8_t Ctrl = 0x04;
constexpr uint8_t Alt = 0x08;
}  // namespace shift

// False for a token that is no key the PC has: mouse reports, terminal reports, strings,
// unknown sequences, characters outside code page 437. A key's sequence sent with an Esc before
// it is that key with Alt; an Esc before a sequence that names no key is the Esc key.
bool NameKey(const InputToken& token, KeyEvent& key);

}  // namespace terminal
