// The menu and pick-list kits: time per key in MenuChoose (moving in a level, moving along the bar
// with levels closing and opening) and in PickFromList over 269 items (moving, type-ahead search),
// and the bytes the real console's renderer writes per key for each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/menu.h"
#include "screen/pick_list.h"
#include "screen/surface.h"
#include "terminal/console.h"
#include "terminal/terminal_output.h"

namespace {

using terminal::KeyEvent;

// Plays its keys over and over; while Render is on, each frame shown goes through the real
// renderer and the bytes written before each key read are kept.
class BenchConsole : public terminal::Console {
 public:
  std::vector<KeyEvent> Keys;
  bool Render = false;
  std::vector<size_t> BytesBeforeRead;  // bytes shown since the previous read, per read

  terminal::VideoState DetectVideo() override { return {}; }
  uint8_t AttributeAtStart() override { return 0x07; }
  void Present(const terminal::Frame& frame) override { Show(frame); }
  bool PollKey(const terminal::Frame&, KeyEvent&) override { return false; }
  KeyEvent WaitKey(const terminal::Frame& frame) override {
    Show(frame);
    if (Render) BytesBeforeRead.push_back(std::exchange(pending_, 0));
    return Keys[next_++ % Keys.size()];
  }
  void Sleep(const terminal::Frame& frame, int) override { Show(frame); }
  void ToneOn(int) override {}
  void ToneOff() override {}
  os::DosDate Today() override { return {}; }

  void Restart() { next_ = 0; }

 private:
  void Show(const terminal::Frame& frame) {
    if (!Render) return;
    const terminal::TerminalCaps caps{terminal::ColourSupport::TrueColour, true};
    std::string out = terminal::RenderFrame(shown_.get(), frame, caps);
    if (!shown_) shown_ = std::make_unique<terminal::Frame>();
    pending_ += out.size();
    *shown_ = frame;
  }
  std::unique_ptr<terminal::Frame> shown_;
  size_t pending_ = 0;
  size_t next_ = 0;
};

KeyEvent Ext(uint8_t scan) { return {0, scan, 0}; }
KeyEvent Ch(uint8_t ch) { return {ch, 0, 0}; }

constexpr int MeasuredKeys = 1000;

// A bar of twelve items like the topic menu's, each opening a vertical level of 13 items.
screen::Menu BuildBenchMenu() {
  screen::Menu m = screen::MenuCreate({187, 188, 189, 190, 191, 195}, nullptr);
  screen::MenuBeginLevel(m, 1, 2, 1, screen::MenuOrientation::Horizontal,
                         screen::SingleLineFrame, screen::TopicMenuColors, "");
  screen::MenuSetEffects(m, true, false, false);
  for (int bar = 0; bar < 12; ++bar) {
    screen::MenuAddItem(m, "Area" + std::to_string(bar), 1 + 6 * bar, 1, bar,
                        "Help line of area " + std::to_string(bar));
    screen::MenuBeginLevel(m, 1 + 5 * bar, 4, 1, screen::MenuOrientation::Vertical,
                           screen::SingleLineFrame, screen::TopicMenuColors, "");
    screen::MenuSetEffects(m, true, false, false);
    for (int row = 1; row <= 13; ++row)
      screen::MenuAddItem(m, "Subject number " + std::to_string(row) + " here", row, 1,
                          100 * bar + row, row % 2 ? "A help text for this subject" : "");
    screen::MenuEndLevel(m);
  }
  screen::MenuEndLevel(m);
  screen::MenuResetSelection(m);
  screen::MenuSetExplodeDelay(m, 0);
  return m;
}

std::string BenchItem(int index) {
  char text[40];
  std::snprintf(text, sizeof text, " %c%c subject %03d", 'A' + (index - 1) / 11,
                'a' + (index - 1) % 11, index);
  return text;
}

// The keys of one run: the opening keys, MeasuredKeys keys from the cycle, the closing keys.
std::vector<KeyEvent> Script(const std::vector<KeyEvent>& open, const std::vector<KeyEvent>& cycle,
                             const std::vector<KeyEvent>& close) {
  std::vector<KeyEvent> keys = open;
  for (int i = 0; i < MeasuredKeys; ++i) keys.push_back(cycle[i % cycle.size()]);
  keys.insert(keys.end(), close.begin(), close.end());
  return keys;
}

// Bytes written per measured key: what the frames before reads open+1 .. open+MeasuredKeys held.
double BytesPerKey(const BenchConsole& console, size_t open) {
  size_t total = 0;
  for (size_t i = open + 1; i <= open + MeasuredKeys; ++i) total += console.BytesBeforeRead[i];
  return static_cast<double>(total) / MeasuredKeys;
}

void RunMenu(screen::Menu menu) {
  int selectKey;
  screen::MenuChoose(menu, selectKey);
  screen::MenuErase(menu, false);
}

void MenuKeys(benchmark::State& state, const std::vector<KeyEvent>& open,
              const std::vector<KeyEvent>& cycle) {
  BenchConsole console;
  console.Keys = Script(open, cycle, {Ch(27), Ch(27)});
  screen::ScreenInit(console);
  screen::Menu menu = BuildBenchMenu();
  console.Render = true;
  RunMenu(menu);
  state.counters["bytes_per_key"] = BytesPerKey(console, open.size());
  console.Render = false;
  for (auto _ : state) {
    console.Restart();
    RunMenu(menu);
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(console.Keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  screen::MenuDispose(menu);
}

void BM_MenuDownInALevel(benchmark::State& state) {
  MenuKeys(state, {Ch(13)}, {Ext(screen::scan::Down)});
}
BENCHMARK(BM_MenuDownInALevel);

void BM_MenuRightAlongTheBarOpeningLevels(benchmark::State& state) {
  MenuKeys(state, {Ch(13)}, {Ext(screen::scan::Right)});
}
BENCHMARK(BM_MenuRightAlongTheBarOpeningLevels);

void PickKeys(benchmark::State& state, const std::vector<KeyEvent>& cycle) {
  BenchConsole console;
  console.Keys = Script({}, cycle, {Ch(27)});
  screen::ScreenInit(console);
  screen::SetPickSearchMode(1);
  auto run = [] {
    int choice = 1;
    screen::PickFromList(BenchItem, 269, 21, 2, 59, 23, true, screen::IndexListColors,
                         "SELECTION LIST", choice);
  };
  console.Render = true;
  run();
  state.counters["bytes_per_key"] = BytesPerKey(console, 0);
  console.Render = false;
  for (auto _ : state) {
    console.Restart();
    run();
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(console.Keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PickHighlightMove(benchmark::State& state) {
  PickKeys(state, {Ext(screen::scan::Down), Ext(screen::scan::Up)});
}
BENCHMARK(BM_PickHighlightMove);

void BM_PickPageDown(benchmark::State& state) {
  PickKeys(state, {Ext(screen::scan::PgDn), Ext(screen::scan::PgDn), Ext(screen::scan::Home)});
}
BENCHMARK(BM_PickPageDown);

// Type-ahead over 269 items: finds off the page, on the page, and a failed search that tests
// every item.
void BM_PickSearch(benchmark::State& state) {
  PickKeys(state, {Ch('x'), Ch('b'), Ch('c'), Ch('q'), Ch('z'), Ch('a')});
}
BENCHMARK(BM_PickSearch);

}  // namespace

BENCHMARK_MAIN();
