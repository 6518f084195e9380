// The key decoder: bytes from the terminal in, PC keys out. Bytes are pushed as they are read
// and cut into tokens by the escape parser, so that a key split across reads or merged with
// other input is decoded whole; tokens that are no key (mouse reports, the terminal's reports,
// strings, broken sequences) are dropped. A lone Esc is told from the start of a sequence by a
// short wait.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "terminal/console.h"
#include "terminal/escape_parser.h"
#include "terminal/key_names.h"

namespace terminal {

enum class DecodeResult {
  Key,      // a key was decoded
  None,     // nothing is waiting
  Pending,  // the bytes so far may be the start of a longer sequence: push more, or once
            // KeyDecoder::WaitTimeMs has passed without more, call NextAfterWait
};

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence before it counts as the Esc key.
  static constexpr int WaitTimeMs = EscapeWaitMs;

  // term: the terminal type (nullptr or unknown: the common sequences only).
  explicit KeyDecoder(const char* term);
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  void Push(std::string_view bytes);
  DecodeResult Next(KeyEvent& key);
  // After the wait: the pending bytes are taken as they stand (a lone Esc is the Esc key).
  DecodeResult NextAfterWait(KeyEvent& key);
  // The bytes pushed and not yet decoded.
  size_t Backlog() const { return backlog_.size() - start_; }

 private:
  DecodeResult Take(KeyEvent& key, bool force);

  EscapeParser parser_;
  TokenSink sink_;
  std::string backlog_;  // bytes pushed; those before start_ have been parsed
  size_t start_ = 0;
  std::deque<KeyEvent> keys_;  // keys of the last byte parsed (one byte can end two tokens)
};

// The bytes that ask a terminal speaking the kitty keyboard protocol to report every key as an
// escape code (disambiguated, all keys: the only way the lock keys reach a program), and to stop
// doing so. In that mode a key comes as its unshifted character and the shift keys held; the
// decoder gives the shifted character of the US layout.
inline constexpr std::string_view KittyReportAllKeys = "\x1b[>9u";
inline constexpr std::string_view KittyReportEnd = "\x1b[<u";

}  // namespace terminal
