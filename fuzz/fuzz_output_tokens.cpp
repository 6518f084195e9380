// The tokenizer of the shell's output on any bytes, cut in three pieces, and what reads its
// tokens fed with the same pieces (the output record, the condenser, and the mirror guard on what
// the condenser lets through): every byte lands in exactly one token, a piece of a sequence that
// ends says how, the bounds hold, the pieces end as the whole does, and none of the readers
// crashes or grows without bound.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pty/mirror_guard.h"
#include "pty/output_condenser.h"
#include "pty/output_state.h"
#include "pty/output_tokens.h"

namespace {

using pty::OutputToken;
using pty::OutputTokenKind;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Feeds the piece; returns the bytes of its tokens joined.
std::string Tokenize(pty::OutputTokenizer& tokenizer, std::string_view piece) {
  std::string joined;
  OutputToken token;
  for (size_t at = 0; pty::NextOutputToken(tokenizer, piece, at, token);) {
    Check(token.Bytes.data() >= piece.data() && token.Bytes.data() + token.Bytes.size() <= piece.data() + piece.size());
    joined += token.Bytes;
    if (token.Kind == OutputTokenKind::Control) Check(token.Bytes.size() == 1);
    if (token.Kind == OutputTokenKind::Ascii || token.Kind == OutputTokenKind::Utf8)
      Check(!token.Bytes.empty());
    if (token.Kind != OutputTokenKind::Sequence) continue;
    Check(token.Params.size() <= pty::MaxTokenParams);
    Check(token.Intermediates.size() <= pty::MaxTokenIntermediates);
    Check(token.ExcessFrom <= token.ExcessTo && token.ExcessTo <= token.Bytes.size());
    if (token.End == pty::SequenceEnd::Open) Check(at == piece.size() || token.Bytes.size() > 0);
  }
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t first = data[0] % (bytes.size() + 1);
  size_t second = first + data[1] % (bytes.size() - first + 1);
  std::string_view pieces[] = {bytes.substr(0, first), bytes.substr(first, second - first),
                               bytes.substr(second)};
  pty::OutputTokenizer whole, cut;
  Check(Tokenize(whole, bytes) == bytes);
  std::string joined;
  for (std::string_view piece : pieces) joined += Tokenize(cut, piece);
  Check(joined == bytes);
  Check(whole == cut);

  pty::OutputState state;
  pty::MirrorGuard guard;
  pty::OutputCondenser condenser;
  condenser.Rows = 1 + data[0] % 30;
  std::string marked, guarded, feed;
  for (std::string_view piece : pieces) {
    pty::TrackOutput(state, piece, marked);
    Check(state.Column >= -1 && state.Column < state.Columns);
    // As the mirror has them: the condenser first, the guard on what it lets through.
    pty::CondenseOutput(condenser, marked.empty() ? piece : std::string_view(marked), feed);
    Check(condenser.Sequence.size() <= 64);
    (void)pty::GuardMirrorInput(guard, feed, guarded);
    feed.clear();
  }
  pty::FlushCondensed(condenser, feed);
  (void)pty::GuardMirrorInput(guard, feed, guarded);
  Check(state.Unfinished.size() <= pty::UnfinishedBound);
  return 0;
}
