// The output record on any bytes the shell may write, fed in two pieces and with the copy for
// the mirror: it never crashes, its memory stays bounded, its column stays on the screen, the
// copy for the mirror holds the output in order, and the piece the output broke off in is
// bounded and kept only inside one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pty/output_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = size ? data[0] % (size + 1) : 0;
  pty::OutputState state;
  pty::ResizeOutput(state, 1 + (size % 40), 1 + (size % 130));
  state.BackColourErase = size == 0 || (data[size - 1] & 1) == 0;  // else the wraps are marked
  std::string marked;
  for (std::string_view piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
    pty::TrackOutput(state, piece, marked);
    if (!marked.empty() && marked.size() < piece.size()) std::abort();
    if (state.Column < -1 || state.Column >= state.Columns) std::abort();
    if (state.P.Tokens.ParamCount > 64 || state.P.Tokens.IntermediateCount > 4) std::abort();
  }
  // The piece the output broke off in is bounded, and none is kept outside one.
  if (state.Unfinished.size() > pty::UnfinishedBound) std::abort();
  bool open = pty::PlaceOf(state.P.Tokens) != pty::TokenizerPlace::Ground ||
              state.String != pty::OpenString::None || state.P.Continuation > 0;
  if (!open && !pty::UnfinishedBytes(state).empty()) std::abort();
  return 0;
}
