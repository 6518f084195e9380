#include "app/invest_command.h"

#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/plain_output.h"
#include "screen/text_util.h"
#include "state/program_image.h"
#include "tools/investment.h"
#include "tools/investment_compute.h"
#include "tools/investment_form.h"
#include "tools/numbers.h"

namespace app {

namespace {

// The options of the form's first seven fields, in the form's order.
struct FieldOption {
  const char* Name;
  int Field;
};
constexpr FieldOption FieldOptions[] = {
    {"--name", state::field::Name},         {"--amount", state::field::Amount},
    {"--life", state::field::Life},         {"--rate", state::field::DiscountRate},
    {"--tax", state::field::TaxRate},       {"--residual", state::field::ResidualValue},
    {"--class", state::field::DepreciationClass},
};
constexpr const char* FlowsOption = "--flows";

struct Given {
  std::optional<std::string> Values[state::FirstCashFlowField];  // by field 1-7
  std::optional<std::string> Flows;
};

std::string Trimmed(const std::string& text) { return screen::TrimBlanks(text); }

// The options into the values given; false with the refusal when they cannot be read.
bool ReadOptions(const std::vector<std::string>& rest, Given& given, std::string& refusal) {
  for (size_t i = 0; i < rest.size(); ++i) {
    std::string option = rest[i], value;
    size_t equals = option.find('=');
    bool valueAttached = equals != std::string::npos && option.rfind("--", 0) == 0;
    if (valueAttached) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    std::optional<std::string>* slot = nullptr;
    if (option == FlowsOption) slot = &given.Flows;
    for (const FieldOption& f : FieldOptions)
      if (option == f.Name) slot = &given.Values[f.Field];
    if (!slot) {
      refusal = "--invest: unknown option " + option + " (see brixl --help)";
      return false;
    }
    if (!valueAttached) {
      if (i + 1 >= rest.size()) {
        refusal = "--invest: " + option + " needs a value";
        return false;
      }
      value = rest[++i];
    }
    *slot = value;
  }
  return true;
}

std::vector<std::string> SplitFlows(const std::string& text) {
  std::vector<std::string> flows;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    flows.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return flows;
}

// Takes each field as the form does, in its order; an option not given is an empty entry.
bool TakeFields(const Given& given, std::string& refusal) {
  state::InvestmentCase& c = state::Image().Investment;
  tools::ResetInvestment();
  for (const FieldOption& f : FieldOptions) {
    c.CurrentField = f.Field;
    if (!tools::AcceptEntry(c, given.Values[f.Field].value_or(""))) {
      refusal = std::string(f.Name) + ": " + Trimmed(tools::ErrorMessage(f.Field));
      return false;
    }
    ++c.EntriesAccepted;
  }
  std::vector<std::string> flows = given.Flows ? SplitFlows(*given.Flows) : std::vector<std::string>();
  if (static_cast<int>(flows.size()) > c.LifeYears) {
    refusal = std::string(FlowsOption) + ": " + std::to_string(flows.size()) +
              " cash flows for a life of " + std::to_string(c.LifeYears) + " years";
    return false;
  }
  for (int year = 1; year <= c.LifeYears; ++year) {
    c.CurrentField = state::field::DepreciationClass + year;
    std::string flow = year <= static_cast<int>(flows.size()) ? flows[static_cast<size_t>(year - 1)] : "";
    if (!tools::AcceptEntry(c, flow)) {
      refusal = std::string(FlowsOption) + ": year " + std::to_string(year) + ": " +
                Trimmed(tools::ErrorMessage(c.CurrentField));
      return false;
    }
    ++c.EntriesAccepted;
  }
  c.ResultsReady = true;
  return true;
}

std::string Line(const char* label, const std::string& value) {
  std::string line = label;
  line.resize(32, ' ');
  return line + value + "\n";
}

std::string Whole(double value) { return tools::FormatFixed(value, 0, 0); }

}  // namespace

std::string InvestmentReportText() {
  const state::InvestmentCase& c = state::Image().Investment;
  namespace f = state::field;
  std::string text;
  text += Line("Investment:", c.FieldText[f::Name]);
  text += Line("Amount $:", c.FieldText[f::Amount]);
  text += Line("Life (yrs):", c.FieldText[f::Life]);
  text += Line("Discount rate %:", c.FieldText[f::DiscountRate]);
  text += Line("Tax rate %:", c.FieldText[f::TaxRate]);
  text += Line("Residual value $:", c.FieldText[f::ResidualValue]);
  text += Line("MACRS depreciation class (yrs):", c.FieldText[f::DepreciationClass]);
  text += "\nYear   Net cash flow   After-tax cash flow   Present value\n";
  for (int year = 1; year <= c.LifeYears; ++year) {
    char row[128];
    std::snprintf(row, sizeof row, "%4d %15s %21s %15s\n", year, c.FieldText[f::DepreciationClass + year],
                  Whole(c.AfterTaxCashFlow[year]).c_str(), Whole(c.PresentValue[year]).c_str());
    text += row;
  }
  text += "\n";
  text += Line("Total cash flow $:", Whole(c.TotalCashFlow));
  text += Line("Total after-tax cash flow $:", Whole(c.TotalAfterTaxCashFlow));
  text += Line("Total PV of cash flow $:", Whole(c.TotalPresentValue));
  text += Line("Payback period (years):", tools::FormatFixed(c.PaybackYears, 0, 1));
  text += Line("Present value payback (years):", tools::FormatFixed(c.PvPaybackYears, 0, 1));
  text += Line("Return on investment (% / yr):", tools::FormatFixed(c.ReturnOnInvestment, 0, 1));
  text += Line("Modified IRR (% / yr):", tools::FormatFixed(c.ModifiedIrr, 0, 1));
  text += Line("Net PV $:", Whole(c.NetPresentValue));
  text += Line("Profitability index:", tools::FormatFixed(c.ProfitabilityIndex, 0, 2));
  return text;
}

bool ComputeInvestmentFromOptions(const std::vector<std::string>& rest, std::string& refusal) {
  Given given;
  if (!ReadOptions(rest, given, refusal) || !TakeFields(given, refusal)) return false;
  state::InvestmentCase& c = state::Image().Investment;
  tools::ComputeCashFlows(c);
  tools::ComputeResults(c);
  return true;
}

void RunInvestCommand(const std::vector<std::string>& rest, const StartLinks& links) {
  std::string refusal;
  if (!ComputeInvestmentFromOptions(rest, refusal)) EndRefused(links, ExitUsage, refusal);
  PrintOut(InvestmentReportText());
  EndPrinted(links);
}

}  // namespace app
