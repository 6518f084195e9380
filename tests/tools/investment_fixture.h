// Scripted sessions of the investment analysis: the shipped settings loaded, entries typed into
// the form one after another, and the places and texts of the form the checks read.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "state/investment_case.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "support/session.h"

namespace investment_testing {

class InvestmentSession : public testing_support::Session {
 public:
  InvestmentSession() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    Console.RecordSleeps = true;
  }
  // The session's keys, chained on this session.
  InvestmentSession& Type(std::string_view characters) { Session::Type(characters); return *this; }
  InvestmentSession& Char(uint8_t ch) { Session::Char(ch); return *this; }
  InvestmentSession& Press(uint8_t scan) { Session::Press(scan); return *this; }
  InvestmentSession& Enter() { Session::Enter(); return *this; }
  InvestmentSession& Esc() { Session::Esc(); return *this; }
  InvestmentSession& Check(const std::string& name) { Session::Check(name); return *this; }
  // Each entry typed and ended with Enter.
  InvestmentSession& Entries(std::initializer_list<std::string_view> entries) {
    for (std::string_view e : entries) Type(e).Enter();
    return *this;
  }
  InvestmentSession& Entry(std::string_view e, int times = 1) {
    for (int i = 0; i < times; ++i) Type(e).Enter();
    return *this;
  }
};

inline const state::InvestmentCase& Record() { return state::Image().Investment; }

// Where the form shows field f: column and row.
struct Place {
  int Column, Row;
};
inline Place FieldPlace(int f) {
  if (f <= 7) {
    constexpr Place head[] = {{0, 0}, {20, 2}, {44, 2}, {71, 2}, {20, 3}, {44, 3}, {71, 3}, {71, 4}};
    return head[f];
  }
  const int year = f - 7;
  return {9 + 10 * ((year - 1) % 7), 8 + 2 * ((year - 1) / 7)};
}

// A row of the layout with figures written over it at their columns.
inline std::string Overlay(std::string row, std::initializer_list<std::pair<int, std::string>> figures) {
  for (const auto& [column, text] : figures) {
    size_t at = static_cast<size_t>(column - 1);
    if (row.size() < at + text.size()) row.resize(at + text.size(), ' ');
    row.replace(at, text.size(), text);
  }
  row.resize(80, ' ');
  return row;
}

// The report's rows as the layout writes them, before any figure.
constexpr const char* TotalRow = " Total Cash Flow: $ ----------------------------------------------------------";
constexpr const char* AfterTaxRow = " Tot Ater Tax CF: $                   Total PV of Cash Flow: $                ";
constexpr const char* PaybackRow = " Payback Period :      years          Present Value Payback:      years       ";
constexpr const char* ReturnRow = " Return on Inv  :      % / yr         Modified IRR         :      % / yr      ";
constexpr const char* NetPvRow = " Net PV         : $                   Profitability Index  :                  ";
constexpr const char* EntryKeys = " Esc-Exit                    <-Left Move      F1-Help    Shift+Print Scr-Print";
constexpr const char* ReportKeys = " Esc-Exit    S-Start Over    C-Change Data    F1-Help    Ctrl+P-Print to file";
constexpr const char* YearsOneToSeven = " Year     1         2         3         4         5         6         7     ";
constexpr const char* YearsEightToFourteen = "          8         9        10        11        12        13        14";
constexpr const char* YearsFifteenToTwenty = "         15        16        17        18        19        20        ";

}  // namespace investment_testing
