// The topic viewer: the time from the key to the first page of a 660-line topic file, and the
// bytes the real console writes when one Down moves the page by a line.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "terminal/terminal_output.h"
#include "topic_check.h"
#include "topics/topic_viewer.h"

namespace {

std::vector<std::string> LongTopic() {
  std::vector<std::string> lines = {"SS01"};
  for (int i = 1; i <= 658; ++i)
    lines.push_back("  Line " + std::to_string(i) + " of a long section: debits, credits, 12,345.67");
  lines.push_back("SS02");
  return lines;
}

struct ViewerSession : testing_support::Session {
  ViewerSession() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    WriteDataFile("BRIXB01", topic_tools::PackTopic(LongTopic()));
  }
};

void BM_ShowTopicFirstPage(benchmark::State& state) {
  ViewerSession s;
  for (auto _ : state) {
    s.Check("first").Esc();
    s.Run([] { (void)topics::ShowTopic("B010102"); });
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShowTopicFirstPage);

std::vector<std::string> ShippedTopic() {
  std::ifstream in(std::string(SOURCE_DIR) + "/data/topics/BRIXB01.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// range(0): 0 the long synthetic section, 1 the shipped trial balance section.
void BM_BytesForOneDown(benchmark::State& state) {
  ViewerSession s;
  const char* code = "B010102";
  if (state.range(0) == 1) {
    s.WriteDataFile("BRIXB01", topic_tools::PackTopic(ShippedTopic()));
    code = "B010910";
  }
  s.Check("before").Press(screen::scan::Down).Check("after").Esc();
  s.Run([code] { (void)topics::ShowTopic(code); });
  const terminal::TerminalCaps caps{terminal::ColourSupport::TrueColour, true};
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = terminal::RenderFrame(&s.FrameAt("before"), s.FrameAt("after"), caps);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_down"] = static_cast<double>(bytes);
  std::string full = terminal::RenderFrame(nullptr, s.FrameAt("after"), caps);
  state.counters["bytes_full_frame"] = static_cast<double>(full.size());
}
BENCHMARK(BM_BytesForOneDown)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
