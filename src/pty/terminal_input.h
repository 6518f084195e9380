// The terminal's input on its way into the host machine: the bytes as they were read are cut
// into tokens by the escape parser; a token that names a key raises 09h with the token's bytes,
// which the lowest handler passes on to the shell unless a handler above it takes the key (the
// hot key); any other token (a mouse report, a terminal's report, a string, bytes of no token)
// goes to the shell as it is. Between the marks of a bracketed paste (Esc [ 200 ~ ... Esc [ 201 ~)
// the bytes are pasted text, keys or not (the hot key too): they go to the shell as they are,
// marks included, and raise nothing. While a pop-up runs nothing goes to the shell: what is no
// key is dropped.
#pragma once

#include <functional>
#include <string_view>

#include "terminal/escape_parser.h"

namespace host {
class HostMachine;
}  // namespace host

namespace pty {

struct TerminalInput {
  explicit TerminalInput(const char* term) : Tokens(term) {}
  terminal::EscapeParser Tokens;
  // Inside a bracketed paste since the time given (monotonic milliseconds). A paste whose end
  // mark has not come after PasteIdleMs without input counts as ended, so that a lost mark
  // cannot disable the hot key.
  bool InPaste = false;
  long LastPasteMs = 0;
  long PasteIdleMs = 2000;
};

using ShellSink = std::function<void(std::string_view)>;

// Bytes as they were read from the terminal. A token that may still grow is held back.
void RouteTerminalInput(TerminalInput& input, host::HostMachine& m, std::string_view bytes,
                        const ShellSink& toShell);
// The wait for the rest of a held token is over: what was held counts as complete.
void RouteHeldInput(TerminalInput& input, host::HostMachine& m, const ShellSink& toShell);

}  // namespace pty
