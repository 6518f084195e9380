#include "pty/output_condenser.h"

#include <algorithm>

namespace pty {

namespace {

constexpr size_t SequenceBound = 64;    // longer sequences go to the screen as they came
constexpr size_t RunBound = 1u << 20;   // a run without enough line ends to cut goes on whole
constexpr size_t PenBound = 4096;       // colour changes without a reset are replayed this far
constexpr size_t KeptCapacity = 65536;  // what the run's buffer keeps between bursts

// The controls the run takes as they are (CR, LF, tab, backspace, bell, the controls the decoder
// ignores); any other goes on as a sequence of its own (the character-set shifts and the controls
// libvterm would act on some other way).
constexpr auto RunControls = [] {
  struct Table {
    bool Takes[128];
  } table{};
  for (int ch : {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x18, 0x1A, 0x7F}) table.Takes[ch] = true;
  return table;
}();

void DropRunBuffer(OutputCondenser& c) {
  if (c.Run.capacity() > KeptCapacity) std::string().swap(c.Run);
  if (c.LineEnds.capacity() > 4096) std::vector<size_t>().swap(c.LineEnds);
  if (c.Colours.capacity() > 4096) std::vector<OutputCondenser::Place>().swap(c.Colours);
}

// Moves the run to the feed: whole, or after lines were dropped, led by what stands for them
// (a blank that ends any partial character, as many line ends as rows, the pen).
void EmitRun(OutputCondenser& c, std::string& feed) {
  if (c.Cut) {
    feed += ' ';
    for (int row = 0; row < c.Rows; ++row) feed += "\r\n";
    feed += c.Pen;
  }
  feed += c.Run;
  c.Run.clear();
  c.LineEnds.clear();
  c.Colours.clear();
  c.Cut = false;
  c.Pen.clear();
  DropRunBuffer(c);
}

// An SGR whose first parameter is 0 (or missing) resets the pen before it sets anything.
bool ResetsPen(std::string_view params) {
  size_t end = 0;
  while (end < params.size() && params[end] == '0') ++end;
  return end == params.size() || params[end] == ';';
}

// Drops the lines before the run's last screenful, keeping the colour sequences they hold.
void Cut(OutputCondenser& c, std::string& feed) {
  size_t count = c.LineEnds.size();
  size_t keep = c.LineEnds[count - static_cast<size_t>(c.Rows) - 1];
  auto dropped = std::partition_point(c.Colours.begin(), c.Colours.end(),
                                       [keep](const OutputCondenser::Place& sgr) { return sgr.At < keep; });
  size_t colours = static_cast<size_t>(dropped - c.Colours.begin());
  // Of the dropped lines' colours, those from the last that resets the pen on still count.
  auto resets = [&c](const OutputCondenser::Place& sgr) {
    return ResetsPen(std::string_view(c.Run).substr(sgr.At + 2, sgr.Size - 3));
  };
  size_t from = colours;
  while (from > 0 && !resets(c.Colours[from - 1])) --from;
  if (from > 0) {
    --from;
    c.Pen.clear();
  }
  for (size_t i = from; i < colours; ++i) c.Pen.append(c.Run, c.Colours[i].At, c.Colours[i].Size);
  c.Colours.erase(c.Colours.begin(), c.Colours.begin() + static_cast<long>(colours));
  for (OutputCondenser::Place& sgr : c.Colours) sgr.At -= static_cast<uint32_t>(keep);
  c.Run.erase(0, keep);
  size_t droppedEnds = count - static_cast<size_t>(c.Rows);
  c.LineEnds.erase(c.LineEnds.begin(), c.LineEnds.begin() + static_cast<long>(droppedEnds));
  for (size_t& end : c.LineEnds) end -= keep;
  c.Cut = true;
  if (c.Pen.size() > PenBound) EmitRun(c, feed);
}

// A sequence the run takes: a colour is noted, for the cut.
void RunTakes(OutputCondenser& c, std::string_view sequence, unsigned char final) {
  if (final == 'm')
    c.Colours.push_back({static_cast<uint32_t>(c.Run.size()), static_cast<uint32_t>(sequence.size())});
  c.Run += sequence;
}

bool MayCut(const OutputCondenser& c) { return !c.Region && !c.Margins && !c.Insert && c.Rows > 0; }

// Enough line ends to cut: before the kept screenful, enough to bring the cursor to the bottom
// (or a cut before them already did).
bool CanCut(const OutputCondenser& c, size_t least) {
  size_t rows = static_cast<size_t>(c.Rows);
  return MayCut(c) && c.LineEnds.size() >= (c.Cut ? rows + 1 : 2 * rows + 1) &&
         c.LineEnds.size() >= least;
}

// A CR LF has just been added to the run.
void LineEnded(OutputCondenser& c, std::string& feed) {
  if (!c.Utf8Unknown) c.LineEnds.push_back(c.Run.size());
  // Cutting once per two screenfuls keeps the copying small.
  if (CanCut(c, 3 * static_cast<size_t>(c.Rows) + 1)) Cut(c, feed);
  else if (c.Run.size() > RunBound) EmitRun(c, feed);
}

// A byte of text above 0x7F. libvterm's decoder takes a character cut short, or a stray byte,
// in ways that depend on where its writes and pieces of text begin, until a whole character of
// several bytes has come: until then its state counts as unknown.
void TextByte(OutputCondenser& c, unsigned char ch) {
  if (ch < 0xC0) {
    if (c.Utf8Left > 0) {
      ++c.CharBytes;
      if (--c.Utf8Left == 0) c.Utf8Unknown = false;
    } else {
      c.Utf8Unknown = true;
    }
    return;
  }
  if (c.Utf8Left > 0 || ch >= 0xFE) c.Utf8Unknown = true;
  c.CharBytes = 1;
  c.Utf8Left = ch < 0xE0 ? 1 : ch < 0xF0 ? 2 : ch < 0xF8 ? 3 : ch < 0xFC ? 4 : ch < 0xFE ? 5 : 0;
}

// Anything but a continuation byte ends the character in progress.
void EndCharacter(OutputCondenser& c) {
  if (c.Utf8Left > 0) {
    c.Utf8Unknown = true;
    c.Utf8Left = 0;
  }
}

// The parameters of a CSI as numbers (missing ones as 0), at most a few.
int CsiNumbers(std::string_view params, int* numbers, int most) {
  int count = 0, value = 0;
  bool any = false;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      value = value > 100000 ? value : value * 10 + (ch - '0');
      any = true;
    } else if (count < most) {
      numbers[count++] = value;
      value = 0;
    }
  }
  if ((any || !params.empty()) && count < most) numbers[count++] = value;
  return count;
}

// A complete CSI: whether the run may take it, and what it sets that the cutting depends on.
// clean: its bytes came without a control among them.
bool TakeCsi(OutputCondenser& c, const OutputToken& t, bool clean) {
  char final = static_cast<char>(t.Final);
  bool truncated = t.Overflow || c.Sequence.size() >= SequenceBound;
  if (t.OddIntroducer) {
    // Esc, intermediates, then '[': whatever it sets is taken as the worst.
    if (final == 'r' || final == 'h' || final == 'l') c.Region = c.Margins = c.Insert = true;
    return false;
  }
  std::string_view params = t.Params;
  char leader = !params.empty() && params[0] >= 0x3C && params[0] <= 0x3F ? params[0] : 0;
  if (leader) params.remove_prefix(1);
  bool intermediate = !t.Intermediates.empty();
  // Only a region and the modes need the numbers; colours and moves along the line do not.
  int numbers[16];
  int count = final == 'r' || final == 'h' || final == 'l' ? CsiNumbers(params, numbers, 16) : 0;
  if (final == 'r' && !intermediate) {
    int top = count > 0 && numbers[0] > 0 ? numbers[0] : 1;
    int bottom = count > 1 && numbers[1] > 0 ? numbers[1] : c.Rows;
    c.Region = leader || truncated || count > 2 || !(top == 1 && bottom >= c.Rows);
  } else if ((final == 'h' || final == 'l') && !intermediate) {
    for (int i = 0; i < count; ++i) {
      if (!leader && numbers[i] == 4) c.Insert = final == 'h';
      if (leader == '?' && numbers[i] == 69) c.Margins = final == 'h';
    }
    if (truncated) c.Insert = c.Margins = true;
  }
  // A soft reset is not taken as ending the region or the modes: libvterm keeps some of them.
  return clean && !truncated && !leader && !intermediate &&
         (final == 'm' || final == 'K' || final == 'C' || final == 'D' || final == 'G');
}

// The sequence goes to the screen as it came: the run before it first.
void StartPassing(OutputCondenser& c, std::string& feed) {
  if (c.Passing) return;
  EmitRun(c, feed);
  feed += c.Sequence;
  c.Passing = true;
}

// A piece of the sequence in progress: kept (its first bytes) until the sequence is known, or
// fed as it comes once it goes to the screen as it came.
void AddPiece(OutputCondenser& c, std::string_view bytes, std::string& feed) {
  size_t room = SequenceBound - std::min(SequenceBound, c.Sequence.size());
  size_t take = std::min(room, bytes.size());
  c.Sequence.append(bytes.substr(0, take));
  if (c.Passing) {
    feed += bytes;
  } else if (c.Sequence.size() >= SequenceBound) {
    StartPassing(c, feed);
    feed += bytes.substr(take);
  }
}

// The sequence in progress has ended. simple: the run may take it.
void EndSequence(OutputCondenser& c, bool simple, unsigned char final, std::string& feed) {
  if (simple && !c.Passing) {
    RunTakes(c, c.Sequence, final);
  } else if (!c.Passing) {
    EmitRun(c, feed);
    feed += c.Sequence;
  }
  c.Sequence.clear();
  c.Passing = false;
}

void TakeSequence(OutputCondenser& c, const OutputToken& t, std::string& feed) {
  if (t.Begins) {
    EndCharacter(c);
    c.Sequence.clear();
    c.Passing = false;
    // Its Esc went on with the string before: the rest goes on as it comes.
    if (t.SharedEsc) c.Sequence.assign(1, '\x1b');
    c.Passing = t.SharedEsc;
  }
  AddPiece(c, t.Bytes, feed);
  if (t.Sequence == SequenceKind::Osc || t.Sequence == SequenceKind::Dcs) StartPassing(c, feed);
  if (t.End == SequenceEnd::Open) return;
  bool simple = false;
  if (t.End == SequenceEnd::Dispatched && t.Sequence == SequenceKind::Csi)
    simple = TakeCsi(c, t, !c.Passing);
  if (t.End == SequenceEnd::Dispatched && t.Sequence == SequenceKind::Escape && t.Final == 'c' &&
      c.Sequence.size() == 2)
    c.Region = c.Margins = c.Insert = false;
  EndSequence(c, simple, t.Final, feed);
}

}  // namespace

void CondenseOutput(OutputCondenser& c, std::string_view bytes, std::string& feed) {
  // What the run takes goes to it a stretch at a time: the bytes from span to spanEnd.
  size_t span = 0, spanEnd = 0;
  auto flush = [&] {
    c.Run.append(bytes.data() + span, spanEnd - span);
    span = spanEnd;
  };
  // A colour the run takes, its bytes from `from` on: noted for the cut.
  auto colour = [&](size_t from, size_t size) {
    c.Colours.push_back({static_cast<uint32_t>(c.Run.size() + (from - span)), static_cast<uint32_t>(size)});
  };
  OutputToken t;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes[at] == '\x1b' ? WholeColourAt(c.Tokens, bytes, at) : 0;
    if (end != 0) {  // as a whole colour below, at once
      if (span == spanEnd) span = spanEnd = at;
      c.PrevCr = false;
      EndCharacter(c);
      colour(at, end - at);
      spanEnd = at = end;
      continue;
    }
    NextOutputToken(c.Tokens, bytes, at, t);
    size_t from = static_cast<size_t>(t.Bytes.data() - bytes.data());
    if (span == spanEnd) span = spanEnd = from;
    bool afterCr = c.PrevCr;
    c.PrevCr = false;
    switch (t.Kind) {
      case OutputTokenKind::Ascii:
        if (c.Utf8Left > 0) EndCharacter(c);
        spanEnd = at;
        break;
      case OutputTokenKind::Utf8:
        for (char ch : t.Bytes) TextByte(c, static_cast<unsigned char>(ch));
        spanEnd = at;
        break;
      case OutputTokenKind::Control: {
        auto ch = static_cast<unsigned char>(t.Bytes[0]);
        flush();
        if (!InGround(c.Tokens)) {
          // A control within a sequence acts on the screen: the sequence goes on as it came.
          StartPassing(c, feed);
          AddPiece(c, t.Bytes, feed);
          break;
        }
        EndCharacter(c);
        if (!RunControls.Takes[ch]) {  // a control of its own: the run before it, then it
          EmitRun(c, feed);
          feed += t.Bytes;
          break;
        }
        spanEnd = at;
        c.PrevCr = ch == '\r';
        if (ch == '\n' && afterCr) {
          flush();
          LineEnded(c, feed);
        }
        break;
      }
      case OutputTokenKind::Sequence:
        if (t.Begins && !t.SharedEsc && t.End == SequenceEnd::Dispatched &&
            t.Sequence == SequenceKind::Csi && t.Bytes.size() < SequenceBound) {
          // Whole at once, as most are: taken by the run, or on its own.
          EndCharacter(c);
          if (TakeCsi(c, t, true)) {
            if (t.Final == 'm') colour(from, t.Bytes.size());
            spanEnd = at;
            break;
          }
          flush();
          EmitRun(c, feed);
          feed += t.Bytes;
          break;
        }
        flush();
        TakeSequence(c, t, feed);
        break;
    }
  }
  flush();
}

void FlushCondensed(OutputCondenser& c, std::string& feed) {
  if (PlaceOf(c.Tokens) == TokenizerPlace::Ground) {
    if (CanCut(c, 0)) Cut(c, feed);
    // libvterm takes a character split between two writes as two bad ones: the first bytes of
    // one stay held back, as the terminal has not shown it yet either.
    // Anything after a character's first bytes ends it: they are the run's last.
    std::string partial;
    if (c.Utf8Left > 0 && !c.Utf8Unknown && c.CharBytes <= c.Run.size()) {
      partial = c.Run.substr(c.Run.size() - c.CharBytes);
      c.Run.resize(c.Run.size() - c.CharBytes);
    }
    EmitRun(c, feed);
    c.Run = partial;
  } else {
    // A sequence is in progress: the run and its first bytes go on; the rest follows as it comes.
    StartPassing(c, feed);
  }
}

void ReleaseCondenserRoom(OutputCondenser& c) {
  c.Run.shrink_to_fit();
  c.Sequence.shrink_to_fit();
  c.Pen.shrink_to_fit();
  c.LineEnds.shrink_to_fit();
  c.Colours.shrink_to_fit();
}

}  // namespace pty
