// What the record keeps of the strings and sequences of the output beyond their effects: the
// piece the output broke off in, to be begun again after a pop-up, and the hyperlink left open.
#include "pty/output_strings.h"

namespace pty {

// Keeps the piece the output broke off in, once the bytes are taken. A sequence or string begins
// at the last Esc of the bytes (an Esc inside one ends it or begins another), a UTF-8 character
// at its last lead byte; where the bytes hold none, the piece began before them.
void KeepUnfinished(OutputState& s, std::string_view bytes) {
  bool sequence = !InGround(s.P.Tokens) || s.String != OpenString::None;
  if (!sequence && s.P.Continuation == 0) {
    if (!s.Unfinished.empty() || s.UnfinishedCut) {
      s.Unfinished.clear();
      s.UnfinishedCut = false;
    }
    return;
  }
  size_t from = std::string_view::npos;
  if (sequence) {
    from = bytes.rfind('\x1b');
  } else {
    // A character is its lead byte and the continuation bytes after it, nothing between.
    auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    size_t i = bytes.size();
    while (i > 0 && bytes.size() - i < 3 && (byte(i - 1) & 0xC0) == 0x80) --i;
    if (i > 0 && byte(i - 1) >= 0xC0) {
      from = i - 1;
    } else if (i > 0 || s.Unfinished.empty() || static_cast<unsigned char>(s.Unfinished[0]) < 0xC0) {
      s.Unfinished.clear();  // a sequence came between: the character is not sent again
      s.UnfinishedCut = false;
      return;
    }
  }
  if (from != std::string_view::npos) {
    s.Unfinished.clear();
    s.UnfinishedCut = false;
    bytes.remove_prefix(from);
  } else if (s.Unfinished.empty()) {
    s.UnfinishedCut = true;  // its beginning is not known
  }
  size_t room = UnfinishedBound - s.Unfinished.size();
  if (bytes.size() > room) s.UnfinishedCut = true;
  s.Unfinished.append(bytes.substr(0, room));
}

// OSC 8 opens a hyperlink (a URI) or ends it (none): the record keeps the one open, from the
// pieces of the string as they came.
void FollowLink(OutputState& s, const OutputToken& t) {
  if (t.Begins) {
    s.LinkBytes.clear();
    s.LinkCollecting = true;
  }
  if (!s.LinkCollecting) return;
  constexpr std::string_view Opening = "\x1b]8;";
  s.LinkBytes += t.Bytes;
  std::string_view bytes = s.LinkBytes;
  bool fits = bytes.size() <= LinkBound + Opening.size() + 2;
  if (!fits || (bytes.size() >= Opening.size() && !bytes.starts_with(Opening)) ||
      t.End != SequenceEnd::Open) {
    s.LinkCollecting = false;
    if (fits && t.End == SequenceEnd::Dispatched && bytes.starts_with(Opening)) {
      bytes.remove_prefix(2);
      bytes.remove_suffix(t.Final == 0x07 ? 1 : 2);
      size_t uri = bytes.find(';', 2);
      bool open = uri != std::string_view::npos && uri + 1 < bytes.size();
      s.Link = open ? std::string(bytes) : std::string();
    }
    std::string().swap(s.LinkBytes);
  }
}

std::string_view EndAnyStringBytes() { return "\x18\x1b\\"; }

std::string UnfinishedBytes(const OutputState& state) {
  if (!state.UnfinishedCut) return state.Unfinished;
  switch (state.String) {
    case OpenString::Osc: return "\x1b]x";  // no number: ignored
    case OpenString::Dcs: return "\x1bPx";
    case OpenString::Apc: return "\x1b_";
    case OpenString::Pm: return "\x1b^";
    case OpenString::Sos: return "\x1bX";
    case OpenString::None: break;
  }
  // A sequence's first bytes: what is left of it only adds parameters past what terminals keep.
  return state.Unfinished;
}

}  // namespace pty
