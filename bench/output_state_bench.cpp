// The output record's cost per byte of the shell's output: plain text, coloured listings, and
// the copy for the mirror that the coloured output needs.
#include <benchmark/benchmark.h>

#include <string>

#include "pty/output_state.h"
#include "pty/screen_mirror.h"

namespace {

std::string PlainText() {
  std::string text;
  for (int line = 0; text.size() < (1 << 20); ++line)
    text += "line " + std::to_string(line) + " of plain text as cat writes it, to the end\r\n";
  return text;
}

std::string ColouredListing() {
  std::string text;
  for (int line = 0; text.size() < (1 << 20); ++line)
    text += "\x1b[0m\x1b[01;34mdirectory" + std::to_string(line) + "\x1b[0m  \x1b[01;32mprogram\x1b[0m  file.txt\r\n";
  return text;
}

// As the peers benchmark's colour-heavy text: an SGR before and after each word.
std::string ColourHeavy() {
  const char* const words[] = {"debit", "credit", "balance", "ledger", "journal", "accrual"};
  std::string text;
  for (unsigned line = 0; text.size() < (1 << 20); ++line) {
    for (unsigned i = 0; i < 9; ++i)
      text += "\x1b[" + std::to_string(31 + (line + i) % 7) + "m" + words[(line * 7 + i) % 6] +
              "\x1b[0m ";
    text += "\r\n";
  }
  return text;
}

void TrackPlain(benchmark::State& state) {
  std::string text = PlainText();
  pty::OutputState output;
  for (auto _ : state) pty::TrackOutput(output, text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(TrackPlain);

void TrackColouredForTheMirror(benchmark::State& state) {
  std::string text = ColouredListing();
  pty::OutputState output;
  std::string marked;
  for (auto _ : state) {
    pty::TrackOutput(output, text, marked);
    benchmark::DoNotOptimize(marked.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(TrackColouredForTheMirror);

// What the books' thread does with the shell's output: the record, then the mirror (its guard,
// condenser and libvterm), a batch of 32 KB at a time.
void Keep(benchmark::State& state, const std::string& text, bool backColourErase = true) {
  pty::OutputState output;
  output.BackColourErase = backColourErase;
  pty::ScreenMirror mirror(25, 80);
  std::string marked;
  std::string_view bytes = text;
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += 32768) {
      std::string_view batch = bytes.substr(at, 32768);
      pty::TrackOutput(output, batch, marked);
      mirror.Feed(marked.empty() ? batch : std::string_view(marked));
    }
    benchmark::DoNotOptimize(mirror.Fed());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void KeepPlain(benchmark::State& state) { Keep(state, PlainText()); }
BENCHMARK(KeepPlain);
void KeepColoured(benchmark::State& state) { Keep(state, ColouredListing()); }
BENCHMARK(KeepColoured);
void KeepColourHeavy(benchmark::State& state) { Keep(state, ColourHeavy()); }
BENCHMARK(KeepColourHeavy);
// On a terminal without bce (tmux's): the same text, then long lines with a background colour,
// each wrapping over two rows, which the mirror is given as line feeds in the default colour.
void KeepColourHeavyWithoutBce(benchmark::State& state) { Keep(state, ColourHeavy(), false); }
BENCHMARK(KeepColourHeavyWithoutBce);
void KeepBackgroundWrapsWithoutBce(benchmark::State& state) {
  std::string text;
  for (int line = 0; text.size() < (1 << 20); ++line)
    text += "\x1b[44m" + std::string(120, static_cast<char>('a' + line % 26)) + "\x1b[0m\r\n";
  Keep(state, text, false);
}
BENCHMARK(KeepBackgroundWrapsWithoutBce);

}  // namespace

BENCHMARK_MAIN();
