#include "pty/mirror_guard.h"

#include "pty/output_numbers.h"

namespace pty {

namespace {

constexpr unsigned char Lead = 0xC2;

// The bytes that go on, copied into out from the first byte dropped.
struct Kept {
  std::string_view Bytes;
  std::string& Out;
  bool Copying = false;
  size_t Length = 0;  // of the prefix of Bytes kept while not copying

  void Keep(size_t i) { KeepRun(i, 1); }
  void KeepRun(size_t i, size_t count) {
    if (Copying)
      Out.append(Bytes.substr(i, count));
    else
      Length = i + count;
  }
  void Drop(size_t i) {
    if (!Copying) {
      Out.assign(Bytes.substr(0, i));
      Copying = true;
    }
  }
  void Insert(char ch) {  // Pre: at the first byte
    Drop(0);
    Out.push_back(ch);
  }
  void Replace(size_t i, char ch) {
    Drop(i);
    Out.push_back(ch);
  }
  std::string_view Result() const {
    return Copying ? std::string_view(Out) : Bytes.substr(0, Length);
  }
};

// Notes whether the text's last character may be repeated: printable ASCII, or a
// box-drawing character (U+2500-U+259F) once its three bytes are in.
void NoteText(MirrorGuard& guard, unsigned char byte) {
  if (guard.BoxBytes == 1 && byte >= 0x94 && byte <= 0x96) {
    guard.BoxBytes = 2;
    return;
  }
  if (guard.BoxBytes == 2 && byte >= 0x80 && byte <= 0xBF) {
    guard.BoxBytes = 0;
    guard.Repeatable = true;
    return;
  }
  guard.BoxBytes = byte == 0xE2 ? 1 : 0;
  guard.Repeatable = byte >= 0x20 && byte <= 0x7E;
}

// Text from 80h up: a C2h goes on only before A0h-BFh, and with a C1 control after it both go;
// one at the end of the bytes waits for the next write. end: the token is the last of the bytes.
void TakeHighText(MirrorGuard& guard, Kept& kept, std::string_view bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte != Lead) {
      kept.Keep(i);
      NoteText(guard, byte);
      continue;
    }
    if (i + 1 == bytes.size()) {
      guard.HeldLead = true;  // while not copying, what was kept is the bytes before it
      return;
    }
    unsigned char next = static_cast<unsigned char>(bytes[i + 1]);
    if (next >= 0xA0 && next <= 0xBF) {
      kept.Keep(i);
    } else {
      kept.Drop(i);
      if (next >= 0x80 && next <= 0x9F) ++i;
    }
  }
}

// A private mode set (the parameters after '?') that names one of the alternate screen's modes.
bool NamesAlternateScreen(std::string_view params) {
  for (int mode : Numbers(params.substr(1)))
    if (mode == 47 || mode == 1047 || mode == 1049) return true;
  return false;
}

// A piece of a sequence: parameters past libvterm's arguments dropped, a repeat with nothing to
// repeat neutralised (libvterm ignores '~').
void TakeSequence(MirrorGuard& guard, Kept& kept, const OutputToken& token, size_t from) {
  // libvterm may print a byte above 7Fh met inside an escape, a sequence or a string as a
  // character of its own, which then is the one a repeat would repeat.
  if (token.High) guard.Repeatable = false;
  size_t size = token.Bytes.size();
  bool neutralise = token.Sequence == SequenceKind::Csi && token.End == SequenceEnd::Dispatched &&
                    token.Final == 'b' && !guard.Repeatable;
  size_t last = neutralise ? size - 1 : size;
  if (token.Sequence == SequenceKind::Csi && token.End == SequenceEnd::Dispatched &&
      token.Final == 'h' && !token.Params.empty() && token.Params[0] == '?' &&
      token.Intermediates.empty() && NamesAlternateScreen(token.Params)) [[unlikely]]
    guard.AlternateAsked = true;
  if (token.ExcessFrom < token.ExcessTo) {
    kept.KeepRun(from, token.ExcessFrom);
    kept.Drop(from + token.ExcessFrom);
    kept.KeepRun(from + token.ExcessTo, last - token.ExcessTo);
  } else {
    kept.KeepRun(from, last);
  }
  if (neutralise) kept.Replace(from + last, '~');
}

}  // namespace

std::string_view GuardMirrorInput(MirrorGuard& guard, std::string_view bytes, std::string& out) {
  Kept kept{bytes, out};
  size_t at = 0;
  if (guard.HeldLead && !bytes.empty()) {
    guard.HeldLead = false;
    unsigned char next = static_cast<unsigned char>(bytes[0]);
    if (next >= 0xA0 && next <= 0xBF) {
      kept.Insert(static_cast<char>(Lead));
    } else {
      kept.Drop(0);
      if (next >= 0x80 && next <= 0x9F) at = 1;  // a C1 control: both bytes go
    }
  }
  OutputToken token;
  while (NextOutputToken(guard.Tokens, bytes, at, token)) {
    size_t from = static_cast<size_t>(token.Bytes.data() - bytes.data());
    size_t size = token.Bytes.size();
    switch (token.Kind) {
      case OutputTokenKind::Ascii:
        // Whether its last character may be repeated depends on its last three bytes alone.
        kept.KeepRun(from, size);
        for (size_t j = size > 3 ? size - 3 : 0; j < size; ++j)
          NoteText(guard, static_cast<unsigned char>(token.Bytes[j]));
        break;
      case OutputTokenKind::Utf8: TakeHighText(guard, kept, bytes, from, from + size); break;
      case OutputTokenKind::Control: {
        kept.Keep(from);
        unsigned char byte = static_cast<unsigned char>(token.Bytes[0]);
        // A control of the text leaves nothing to repeat; CAN and SUB are nothing to libvterm.
        if (InGround(guard.Tokens) && byte != 0x18 && byte != 0x1A)
          NoteText(guard, byte);
        break;
      }
      case OutputTokenKind::Sequence: TakeSequence(guard, kept, token, from); break;
    }
  }
  return kept.Result();
}

}  // namespace pty
