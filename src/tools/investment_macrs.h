// The MACRS depreciation table: the fraction of an investment's amount depreciated in each year
// of its recovery period, by class, under the half-year convention.
#pragma once

namespace tools {

constexpr int MacrsYears = 21;

struct MacrsRow {
  int Year;
  double Class3, Class5, Class7, Class10, Class15, Class20;
};

// Each column adds up to the whole amount.
constexpr MacrsRow MacrsTable[MacrsYears] = {
    //  year   3       5       7       10      15      20
    {1,  0.3333, 0.2000, 0.1429, 0.1000, 0.0500, 0.0375},
    {2,  0.4445, 0.3200, 0.2449, 0.1800, 0.0950, 0.07219},
    {3,  0.1481, 0.1920, 0.1749, 0.1440, 0.0855, 0.06677},
    {4,  0.0741, 0.1152, 0.1249, 0.1152, 0.0770, 0.06177},
    {5,  0,      0.1152, 0.0893, 0.0922, 0.0693, 0.05713},
    {6,  0,      0.0576, 0.0892, 0.0737, 0.0623, 0.05285},
    {7,  0,      0,      0.0893, 0.0655, 0.0590, 0.04888},
    {8,  0,      0,      0.0446, 0.0655, 0.0590, 0.04522},
    {9,  0,      0,      0,      0.0656, 0.0591, 0.04462},
    {10, 0,      0,      0,      0.0655, 0.0590, 0.04461},
    {11, 0,      0,      0,      0.0328, 0.0591, 0.04462},
    {12, 0,      0,      0,      0,      0.0590, 0.04461},
    {13, 0,      0,      0,      0,      0.0591, 0.04462},
    {14, 0,      0,      0,      0,      0.0590, 0.04461},
    {15, 0,      0,      0,      0,      0.0591, 0.04462},
    {16, 0,      0,      0,      0,      0.0295, 0.04461},
    {17, 0,      0,      0,      0,      0,      0.04462},
    {18, 0,      0,      0,      0,      0,      0.04461},
    {19, 0,      0,      0,      0,      0,      0.04462},
    {20, 0,      0,      0,      0,      0,      0.04461},
    {21, 0,      0,      0,      0,      0,      0.02231},
};

constexpr bool IsMacrsClass(int depreciationClass) {
  return depreciationClass == 3 || depreciationClass == 5 || depreciationClass == 7 ||
         depreciationClass == 10 || depreciationClass == 15 || depreciationClass == 20;
}

// The fraction for year 1-21 of the class; 0 for any year or class the table does not list.
constexpr double MacrsFraction(int year, int depreciationClass) {
  if (year < 1 || year > MacrsYears) return 0;
  const MacrsRow& row = MacrsTable[year - 1];
  switch (depreciationClass) {
    case 3: return row.Class3;
    case 5: return row.Class5;
    case 7: return row.Class7;
    case 10: return row.Class10;
    case 15: return row.Class15;
    case 20: return row.Class20;
    default: return 0;
  }
}

}  // namespace tools
