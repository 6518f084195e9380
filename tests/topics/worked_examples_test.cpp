// The worked examples of the subjects added to the reference: each result is computed again from
// the example's inputs and must stand, as printed, in the subject's own text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "topics/key_table.h"

namespace {

// The text of the section a subject key names, in its source file, on one line: braces taken
// away and every run of blanks and line ends made one blank, so that columns read as words.
std::string SubjectText(uint32_t key) {
  auto code = topics::TopicCodeForKey(key);
  if (!code) return "";
  std::ifstream in(std::string(SOURCE_DIR) + "/data/topics/" + topics::TopicFileName((*code)[0], std::stoi(code->substr(1, 2))) + ".txt");
  std::string marker = "SS" + code->substr(3, 2), next = "SS" + code->substr(5, 2), line, text;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == marker) inside = true;
    else if (line == next) break;
    else if (inside) text += " " + line;
  }
  std::string flat;
  for (char c : text) {
    if (c == '{' || c == '}') continue;
    if (c == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat += c;
  }
  return flat + " ";
}

// The amount as the texts print it: thousands commas, the given number of decimals.
std::string Figure(double value, int decimals) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
  std::string whole = digits, fraction;
  if (size_t point = whole.find('.'); point != std::string::npos) {
    fraction = whole.substr(point);
    whole.resize(point);
  }
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  return (value < 0 ? "-" : "") + whole + fraction;
}

double PresentValueOfAnnuity(double rate, int years) {
  double sum = 0;
  for (int t = 1; t <= years; ++t) sum += 1 / std::pow(1 + rate, t);
  return sum;
}

struct Case {
  uint32_t Key;
  const char* What;
  double Value;    // computed from the example's inputs
  int Decimals;
  const char* Printed;  // how the text prints it: '#' stands for the figure
};

// Self-employment tax base and plan figures of the retirement example (2026, net profit 150,000).
const double SeTax = std::round(150000 * 0.9235 * 0.153 * 100) / 100;
const double HalfSeTax = std::floor(SeTax / 2 * 100) / 100;
const double PlanBase = 150000 - HalfSeTax;
const double Sep = std::round(PlanBase * 0.20 * 100) / 100;

const Case Cases[] = {
    // Tax figures by year
    {148, "2025 Social Security tax at most", 176100 * 0.062, 2, "most 10,918.20"},
    {148, "2026 Social Security tax", 184500 * 0.062, 2, "x 6.2% = #"},
    {148, "wages above the base", 200000 - 184500, 0, "base, #, pay"},
    {148, "Medicare", 200000 * 0.0145, 2, "x 1.45% = #"},
    {148, "employer's share", 184500 * 0.062 + 200000 * 0.0145, 2, "= #."},
    {148, "Section 179 after the phase-out", 2560000 - (4200000 - 4090000), 0, "= # may"},
    // Comprehensive income
    {38, "tax on the AFS gain", 50000 * 0.21, 0, "less tax # "},
    {38, "AFS gain net of tax", 50000 * 0.79, 0, "10,500 # "},
    {38, "reclassification net of tax", 10000 * 0.79, 0, "2,100 (#)"},
    {38, "translation loss net of tax", 12000 * 0.79, 0, "2,520 (#)"},
    {38, "other comprehensive income", 50000 * 0.79 - 10000 * 0.79 - 12000 * 0.79, 0, "Other comprehensive income # "},
    {38, "comprehensive income", 500000 + 22120, 0, "Comprehensive income # "},
    {38, "closing AOCI", 30000 + 22120, 0, "= # closing"},
    {38, "closing retained earnings", 900000 + 500000 - 100000, 0, "Closing balance 200,000 # "},
    {38, "closing equity", 1130000 + 500000 + 22120 - 100000, 0, "52,120 # "},
    // Segment and interim reporting
    {55, "revenue test", 0.10 * (600000 + 250000 + 90000 + 60000), 0, "= #. Result"},
    {55, "result test", 0.10 * (80000 + 25000 + 5000), 0, "= #. Asset"},
    {55, "asset test", 0.10 * (700000 + 300000 + 160000 + 40000), 0, "Asset test #."},
    {55, "share of the reportable segments", 100.0 * (600000 + 250000 + 90000) / 1000000, 0, "940,000 of revenue, # percent"},
    {55, "first-quarter tax", 200000 * 0.24, 0, "24% = #."},
    {55, "tax to date", 450000 * 0.25, 0, "25%: # to"},
    {55, "second-quarter tax", 450000 * 0.25 - 200000 * 0.24, 0, "48,000 = #."},
    {55, "bonus a quarter", 120000 / 4.0, 0, "accrued at # a quarter"},
    // Fair value measurement
    {62, "East's net", 48 - 4 - 3, 0, "East 48 4 3 # "},
    {62, "West's net", 46 - 1 - 3, 0, "West 46 1 3 # "},
    {62, "fair value a unit", 46 - 3, 0, "46 - 3 = # a unit"},
    {62, "fair value of 1,000 units", (46 - 3) * 1000, 0, "# for 1,000 units"},
    {62, "annuity factor", PresentValueOfAnnuity(0.08, 3), 4, "10,000 x # ="},
    {62, "Level 3 value", std::round(10000 * PresentValueOfAnnuity(0.08, 3)), 0, "= #."},
    // S corporations and owner basis
    {79, "stock basis before the loss", 20000 + 1000 - 4000 - 500, 0, "= # before the loss"},
    {79, "loss allowed", 16500 + 15000, 0, "15,000: # allowed"},
    {79, "loss suspended", 50000 - 16500 - 15000, 0, "# suspended"},
    {79, "FICA on the salary", 80000 * 0.153, 0, "x 15.3% = #"},
    {79, "distributed", 180000 - 80000, 0, "the # left"},
    {79, "net salary paid", 80000 - 80000 * 0.0765, 0, "Cash (a) # "},
    // Small employer retirement plans
    {89, "self-employment tax", SeTax, 2, "x 15.3% = #."},
    {89, "half of it", HalfSeTax, 2, "(#) ="},
    {89, "plan base", PlanBase, 2, "= #."},
    {89, "SEP at 20 percent", Sep, 2, "x 20% = #."},
    {89, "solo 401(k) in all", 24500 + Sep, 2, "= #, under"},
    // Information returns and penalties
    {114, "filed within 30 days", 40 * 60, 0, "40 x 60 = #."},
    {114, "filed after August 1", 10 * 340, 0, "10 x 340 = #."},
    {114, "penalty in all", 40 * 60 + 10 * 340, 0, "3,400 = #"},
    // Travel, meals and vehicles
    {122, "capped depreciation", 20200 * 0.80, 0, "x 80% = #."},
    {122, "standard mileage", 12000 * 0.725, 0, "x 0.725 = #."},
    {122, "half of the client dinner", 400 * 0.5, 0, "deductible #;"},
    {122, "expense report", 450 + 700 + 240, 0, "Cash (a) # "},
    // Activity-based costing
    {131, "setup rate", 120000 / 300.0, 2, "300 setups # "},
    {131, "machine-hour rate", 300000 / 15000.0, 2, "15,000 hours # "},
    {131, "inspection rate", 80000 / 1000.0, 2, "1,000 checks # "},
    {131, "Standard's overhead", 50 * 400 + 12000 * 20 + 200 * 80, 0, "= # for 10,000"},
    {131, "Standard a unit", (50 * 400 + 12000 * 20 + 200 * 80) / 10000.0, 2, "units, # a unit"},
    {131, "Custom's overhead", 250 * 400 + 3000 * 20 + 800 * 80, 0, "= # for 1,000"},
    {131, "Custom a unit", (250 * 400 + 3000 * 20 + 800 * 80) / 1000.0, 2, "224,000 for 1,000 units, # a unit"},
    {131, "plant-wide rate", 500000 / 15000.0, 2, "= # an hour"},
    {131, "Standard at one rate", 12000 * (500000 / 15000.0) / 10000, 2, "(# a unit) and"},
    {131, "Custom at one rate", 3000 * (500000 / 15000.0) / 1000, 2, "(# a unit)."},
    {131, "X's throughput a minute", (100 - 40) / 2.0, 0, "minutes: # a minute. Product Y"},
    {131, "Y's throughput a minute", (80 - 20) / 4.0, 0, "4 minutes: # a minute"},
    {131, "cost of quality", 20000 + 30000 + 50000 + 100000, 0, "100,000: #, or"},
    {131, "its share of sales", 100.0 * 200000 / 2000000, 0, "or # percent"},
    // Crypto assets at fair value
    {140, "fair value at year end", 10 * 70000, 0, "fair value #:"},
    {140, "gain", 10 * 70000 - 600000, 0, "gain # in net income"},
    {140, "deferred tax", (10 * 70000 - 600000) * 0.21, 0, "x 21% = #."},
    {140, "carrying amount sold", 4 * 70000, 0, "4 x 70,000 = #:"},
    {140, "book gain", 290000 - 4 * 70000, 0, "book gain #;"},
    {140, "tax gain", 290000 - 4 * 60000, 0, "= #, and"},
    // Derivatives and hedge accounting
    {141, "loan interest", 1000000 * 0.065, 0, "x 6.5% = #."},
    {141, "swap settlement", (0.045 - 0.04) * 1000000, 0, "x 1,000,000 = #."},
    {141, "net interest", 1000000 * 0.065 - (0.045 - 0.04) * 1000000, 0, "Net interest #,"},
};

}  // namespace

TEST(WorkedExamples, EachResultRecomputesToTheFigureItsTextPrints) {
  for (const Case& c : Cases) {
    std::string text = SubjectText(c.Key);
    ASSERT_FALSE(text.empty()) << "no text for key " << c.Key;
    std::string printed = c.Printed;
    std::string figure = Figure(c.Value, c.Decimals);
    size_t mark = printed.find('#');
    if (mark != std::string::npos) printed.replace(mark, 1, figure);
    EXPECT_NE(text.find(printed), std::string::npos)
        << c.Key << " " << c.What << ": \"" << printed << "\" (computed " << figure << ") not in the text";
  }
}
