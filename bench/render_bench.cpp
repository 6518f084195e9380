// The renderer: time and bytes for a frame in which every cell changed, and for a frame in
// which one cell changed, in each colour support. The "bytes" counter is the figure to read:
// a one-cell change must cost a few dozen bytes, not the screen.
#include <benchmark/benchmark.h>

#include "terminal/terminal_output.h"

namespace {

using terminal::ColourSupport;
using terminal::Frame;

constexpr ColourSupport Supports[] = {ColourSupport::TrueColour, ColourSupport::Palette256,
                                      ColourSupport::Ansi16, ColourSupport::Ansi8,
                                      ColourSupport::Monochrome};

// A busy screen: box lines, text and several attribute runs on every row.
Frame BusyFrame(int seed) {
  Frame frame;
  for (int row = 0; row < terminal::ScreenHeight; ++row)
    for (int column = 0; column < terminal::ScreenWidth; ++column) {
      uint8_t ch = static_cast<uint8_t>(column % 7 == 0 ? 0xB3 : 'A' + (row + column + seed) % 26);
      int attr = column < 20 ? 0x1E : column < 60 ? 0x70 + seed % 2 : 0x4F;
      frame.Cells[row][column] = terminal::Cell{ch, static_cast<uint8_t>(attr)};
    }
  return frame;
}

void FullChangedFrame(benchmark::State& state) {
  terminal::TerminalCaps caps{Supports[state.range(0)], true};
  Frame frames[2] = {BusyFrame(0), BusyFrame(1)};
  size_t bytes = 0;
  int which = 0;
  for (auto _ : state) {
    std::string out = terminal::RenderFrame(&frames[which], frames[1 - which], caps);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
    which = 1 - which;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FullChangedFrame)->DenseRange(0, 4)->ArgName("colours");

void OneCellChanged(benchmark::State& state) {
  terminal::TerminalCaps caps{Supports[state.range(0)], true};
  Frame before = BusyFrame(0);
  before.CursorColumn = 12;
  before.CursorRow = 3;
  Frame after = before;
  after.Cells[17][44] = terminal::Cell{0xDB, 0x4F};
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = terminal::RenderFrame(&before, after, caps);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(OneCellChanged)->DenseRange(0, 4)->ArgName("colours");

void WholeFrameFromNothing(benchmark::State& state) {
  terminal::TerminalCaps caps{Supports[state.range(0)], true};
  Frame frame = BusyFrame(0);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = terminal::RenderFrame(nullptr, frame, caps);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WholeFrameFromNothing)->DenseRange(0, 4)->ArgName("colours");

}  // namespace

BENCHMARK_MAIN();
