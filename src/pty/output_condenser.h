// The condensed feed of the screen mirror. The shell's output is cut into runs that only write
// and move down (text, CR, LF, tab, backspace, and the CSI sequences of colours, erasing in the
// line and moving along it) and everything else, which goes to the screen as it came and in
// order. A run is held back until something else comes or the screen is read. Once a run holds
// more line ends than twice the screen's height, the lines before its last screenful are
// dropped: the cursor stood at the bottom before them and as many line ends as rows follow, so
// nothing they wrote is left on the screen; what remains of them is the pen they set. Never
// while a scroll region, left and right margins or the insert mode are in force. The output is
// read as tokens (pty/output_tokens), cut where libvterm cuts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pty/output_tokens.h"

namespace pty {

struct OutputCondenser {
  int Rows = 25;
  // The tokens, the sequence in progress (its first bytes), and whether that sequence is known
  // to be one that goes to the screen as it came (its bytes then go on as they come).
  OutputTokenizer Tokens;
  std::string Sequence;
  bool Passing = false;
  bool PrevCr = false;  // the last token was a CR outside any sequence
  // What the screen's scrolling and the text decoder depend on.
  bool Region = false;
  bool Margins = false;
  bool Insert = false;
  int Utf8Left = 0;          // continuation bytes the text decoder still expects
  bool Utf8Unknown = false;  // the decoder's state is not known (see TextByte)
  size_t CharBytes = 0;      // of the character in progress, the run's last
  // The run held back, the places in it just past each CR LF, and whether lines were dropped
  // before it (Pen: the colour sequences they set since their last reset).
  std::string Run;
  std::vector<size_t> LineEnds;
  struct Place {
    uint32_t At, Size;
  };
  std::vector<Place> Colours;  // the colour sequences in the run
  bool Cut = false;
  std::string Pen;
};

// Takes output; appends to feed what the screen must take now.
void CondenseOutput(OutputCondenser& c, std::string_view bytes, std::string& feed);
// Appends to feed what is held back, condensed: for when the screen is read or resized.
void FlushCondensed(OutputCondenser& c, std::string& feed);
// Gives back the room its buffers hold beyond what they hold now (after a flush: for a rest).
void ReleaseCondenserRoom(OutputCondenser& c);

}  // namespace pty
