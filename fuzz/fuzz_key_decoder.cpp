// Terminal bytes to keys, pushed in two pieces: the escape parser gives back every byte in its
// tokens, in order, none longer than its cap, however the bytes are cut, and only a key's
// sequence takes the Esc before it; the key decoder never crashes and every key it gives is a
// PC key (a character, or 0 with a scan code).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/escape_parser.h"
#include "terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = size ? data[0] % (size + 1) : 0;

  terminal::EscapeParser parser(size > 1 && (data[1] & 1) ? "rxvt-unicode" : "xterm");
  std::string joined;
  auto sink = [&joined](const terminal::InputToken& token) {
    if (token.Bytes.empty() || token.Bytes.size() > terminal::MaxTokenBytes) std::abort();
    // Only a key's sequence takes the Esc before it, and its bytes begin with both.
    bool keySequence = token.Kind == terminal::TokenKind::Csi ||
                       token.Kind == terminal::TokenKind::Ss3 ||
                       token.Kind == terminal::TokenKind::LinuxKey;
    if (token.EscBefore && (!keySequence || !token.Bytes.starts_with("\x1b\x1b"))) std::abort();
    joined.append(token.Bytes);
  };
  terminal::ParseInput(parser, bytes.substr(0, cut), sink);
  terminal::ParseInput(parser, bytes.substr(cut), sink);
  terminal::FinishHeldInput(parser, sink);
  if (joined != bytes || parser.Holding()) std::abort();

  static terminal::KeyDecoder decoder("xterm-256color");
  terminal::KeyEvent key;
  decoder.Push(bytes.substr(0, cut));
  while (decoder.Next(key) == terminal::DecodeResult::Key) {
    if (key.Char == 0 && key.Scan == 0) std::abort();
  }
  decoder.Push(bytes.substr(cut));
  for (;;) {
    terminal::DecodeResult result = decoder.Next(key);
    if (result == terminal::DecodeResult::Pending) result = decoder.NextAfterWait(key);
    if (result != terminal::DecodeResult::Key) break;
    if (key.Char == 0 && key.Scan == 0) std::abort();
  }
  return 0;
}
