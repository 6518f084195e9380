// What the mirror's libvterm must not be fed, found by fuzzing it with the shell's output:
// - a C1 control encoded in UTF-8 (U+0080-U+009F, C2h and a byte 80h-9Fh) makes it write
//   through a null pointer when it lands on the screen's first cell and a sequence follows.
//   libvterm keeps the C2h waiting across controls and whole escape sequences, so a C2h goes
//   on only when the byte right after it completes a printable character (A0h-BFh); C2h and a
//   byte 80h-9Fh go together. Such characters show nothing on a terminal.
// - a control sequence with more than 16 parameters or sub-parameters makes it write past its
//   array: the separators (';', ':') after the 15th, and the parameter bytes after them, are
//   dropped up to the sequence's final byte (the tokenizer marks them).
// - a repeat (Esc [ n b) of a character without width (a combining mark that began the
//   screen) loops for ever: a repeat goes on only right after a printable ASCII character or a
//   box-drawing character (what ncurses repeats); else its final byte becomes '~', which
//   libvterm ignores.
// Any of these would let a program in the shell end or freeze the host with one printf. The
// guard reads the output's tokens (pty/output_tokens), which libvterm cuts as they do. Seeing
// every byte libvterm takes, it also notes when the output first asks for the alternate screen
// (?47, ?1047, ?1049): the mirror makes libvterm's second screen only then, as its cells take
// as much memory as the first's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pty/output_tokens.h"

namespace pty {

struct MirrorGuard {
  OutputTokenizer Tokens;
  bool HeldLead = false;   // the last write ended in C2h
  bool Repeatable = false; // the last character of the text may be repeated
  uint8_t BoxBytes = 0;    // bytes so far of a box-drawing character (E2h 94h-96h xx)
  bool AlternateAsked = false;  // a mode set has named the alternate screen
};

// The bytes as libvterm may take them: a part of bytes itself when nothing is dropped (out is
// left alone), else out, filled with what may go on.
std::string_view GuardMirrorInput(MirrorGuard& guard, std::string_view bytes, std::string& out);

}  // namespace pty
