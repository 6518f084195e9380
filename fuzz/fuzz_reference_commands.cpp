// The printing commands' arguments on any bytes: the investment options (split at NUL bytes into
// arguments) are either refused with a message or computed into finite figures, and a name
// looked up among the subjects names one subject, several, or offers at most five names.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/invest_command.h"
#include "state/program_image.h"
#include "topics/name_lookup.h"
#include "topics/subject_catalog.h"
#include "topics/search_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  size_t start = 0;
  for (size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
    arguments.push_back(bytes.substr(start, nul - start));
  arguments.push_back(bytes.substr(start));

  std::string refusal;
  if (app::ComputeInvestmentFromOptions(arguments, refusal)) {
    const state::InvestmentCase& c = state::Image().Investment;
    if (!refusal.empty()) std::abort();
    for (double figure : {c.TotalCashFlow, c.TotalAfterTaxCashFlow, c.TotalPresentValue,
                          c.NetPresentValue, c.ProfitabilityIndex, c.ModifiedIrr})
      if (!std::isfinite(figure)) std::abort();
    if (app::InvestmentReportText().empty()) std::abort();
  } else if (refusal.empty()) {
    std::abort();
  }

  static const std::vector<topics::NameChoice> names = topics::SubjectNames();
  topics::LookupResult found = topics::LookUpName(bytes, names);
  if (found.Item >= static_cast<int>(topics::Subjects().size())) std::abort();
  if (found.Item >= 0 && (found.Ambiguous || !found.Offered.empty())) std::abort();
  if (!found.Ambiguous && found.Offered.size() > 5) std::abort();
  // The query's parts: every word non-empty, within the text, without a blank or a quote.
  for (const topics::QueryPart& part : topics::PartsOfQuery(bytes))
    for (const topics::SearchWord& w : part.Words)
      if (w.Text.empty() || w.End > bytes.size() || w.Begin >= w.End ||
          w.Text.find_first_of(" \"") != std::string::npos)
        std::abort();
  return 0;
}
