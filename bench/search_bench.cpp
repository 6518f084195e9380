// Searching every text: the search helper started (its library loaded and the index opened, as
// the topic menu does while the words are typed), the first search of a run with the start
// included (as --search does), and a search of one, two and three words, an abbreviation, a
// misspelling and a phrase with the helper running. Wall-clock time: the work is the helper's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../tests/topics/search_shipped.h"
#include "topics/search_engine.h"

namespace {

void BM_StartHelper(benchmark::State& state) {
  testing_support::ShippedSearch s;
  for (auto _ : state) {
    topics::FreeSearchEngine();
    topics::PrepareSearch();
  }
  topics::FreeSearchEngine();
}
BENCHMARK(BM_StartHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstSearch(benchmark::State& state) {
  testing_support::ShippedSearch s;
  for (auto _ : state) {
    topics::FreeSearchEngine();
    auto result = topics::Search("depreciation");
    benchmark::DoNotOptimize(result.Hits.data());
  }
  topics::FreeSearchEngine();
}
BENCHMARK(BM_FirstSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Search(benchmark::State& state, const char* words) {
  testing_support::ShippedSearch s;
  topics::Search("warm");
  size_t found = 0;
  for (auto _ : state) {
    auto result = topics::Search(words);
    found = result.Hits.size();
    benchmark::DoNotOptimize(result.Hits.data());
  }
  state.counters["hits"] = static_cast<double>(found);
  topics::FreeSearchEngine();
}
BENCHMARK_CAPTURE(BM_Search, one_word, "depreciation")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, two_words, "deferred tax")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, three_words, "sinking fund bonds")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, abbreviation, "A/R")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, misspelling, "deprecation")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, phrase, "\"bank statement\"")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, no_match, "xyzzyplugh")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
