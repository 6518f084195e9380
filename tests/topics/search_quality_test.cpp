// The search measured as users ask: everyday queries of an accountant, each with the subjects
// (or glossary terms, tools) that answer it. The one meant must come first for nine queries in
// ten and among the first three for nearly all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search_shipped.h"

namespace {

struct AskedQuery {
  const char* Text;
  std::vector<std::string> Answers;  // any of them answers it; "(glossary)" marks a term
};

std::string Named(const topics::SearchHit& hit) {
  if (hit.Kind == topics::HitKind::Term) return hit.Name + " (glossary)";
  if (hit.Kind == topics::HitKind::Tool) return hit.Name + " (tool)";
  return hit.Name;
}

// clang-format off
const std::vector<AskedQuery> Queries = {
    // single words
    {"depreciation", {"Depreciation"}},
    {"payroll", {"Payroll Introduction"}},
    {"dividends", {"Dividends"}},
    {"goodwill", {"Intangible Assets", "Business Purchase", "Goodwill (glossary)"}},
    {"pensions", {"Pensions Accounting"}},
    {"leases", {"Lease - Lessee", "Lease - Lessor"}},
    {"consolidation", {"Business Consolidation Introduction"}},
    {"inflation", {"Effect of Inflation on NPV"}},
    {"franchise", {"Franchise Fees"}},
    {"warrants", {"Stock Warrants"}},
    {"overtime", {"Payroll Overtime & Shift Premium"}},
    {"vouchers", {"Voucher System"}},
    {"regression", {"Regression Analysis"}},
    // plurals and other endings
    {"bad debts", {"Bad Debt Allowance", "Uncollectible Account Receivables"}},
    {"sinking funds", {"Sinking fund"}},
    {"special journals", {"Special Journals"}},
    {"reversing entry", {"Reversing Entries"}},
    {"closing entries", {"Closing - End of Period"}},
    {"adjusting entries", {"Adjusting - End of Period"}},
    {"retained earning", {"Retained Earnings", "Retained Earning Statement"}},
    {"intangibles", {"Intangible Assets"}},
    {"stock splits", {"Stock Split"}},
    // abbreviations
    {"A/R", {"Accounting Receivable"}},
    {"AR", {"Accounting Receivable"}},
    {"A/P", {"Account Payable"}},
    {"COGS", {"Cost of Goods", "Cost of goods sold (glossary)"}},
    {"NOL", {"Income Losses", "Net operating loss (glossary)"}},
    {"EPS", {"Earnings Per Share"}},
    {"WACC", {"Cost of capital"}},
    {"LIFO", {"Average Cost, FIFO, LIFO Comparison", "Average Cost, FIFO, LIFO Example", "Dollar Value Pool LIFO"}},
    {"FIFO", {"Average Cost, FIFO, LIFO Comparison", "Average Cost, FIFO, LIFO Example"}},
    {"EOQ", {"Economic Order Point"}},
    {"R&D", {"Research and Development"}},
    {"PP&E", {"Property, Plant, & Equipment"}},
    {"NPV", {"Net Present Value"}},
    {"IRR", {"Internal Rate of Return"}},
    {"ROI", {"Return on Investment"}},
    {"LCM", {"Inventory Value Loss (market/cost)"}},
    // synonyms
    {"allowance for doubtful accounts", {"Bad Debt Allowance"}},
    {"doubtful accounts", {"Bad Debt Allowance", "Uncollectible Account Receivables"}},
    {"gross profit method", {"Gross Margin Inventory Estimate", "Gross profit method (glossary)"}},
    {"capital lease", {"Lease - Lessee", "Lease - Lessor"}},
    {"foreign exchange", {"Foreign Currency Transactions"}},
    {"net operating loss", {"Income Losses", "Net operating loss (glossary)"}},
    {"make or buy", {"Buy or Make Decision"}},
    {"accounts receivable", {"Accounting Receivable"}},
    {"accounts payable", {"Account Payable"}},
    // misspellings
    {"deprecation", {"Depreciation"}},
    {"amortisation", {"Long-Term Discount & Premium Amort.", "Intangible Assets", "Amortization (glossary)"}},
    {"reconcilation", {"Bank Reconciliation"}},
    {"liabilty", {"Long-Term Liability Introduction", "Contingencies"}},
    {"inventroy", {"Inventory Introduction"}},
    {"recievable", {"Accounting Receivable"}},
    // joined, hyphenated or spaced
    {"breakeven", {"Break-Even Analysis"}},
    {"break even", {"Break-Even Analysis"}},
    {"break-even", {"Break-Even Analysis"}},
    {"long term debt", {"Long-Term Liability Introduction", "Long-Term Notes Payable"}},
    {"payback", {"Payback Period on Investment"}},
    // phrases from inside a text, two or three words
    {"\"bank statement\"", {"Bank Reconciliation"}},
    {"trial balance", {"Trial Balance"}},
    {"petty cash", {"Petty Cash"}},
    {"treasury stock", {"Treasury Stock"}},
    {"deferred tax", {"Deferred Income Taxes"}},
    {"present value", {"Net Present Value", "Time value of money"}},
    {"sales tax", {"Sales Tax"}},
    {"trade discount", {"Trade Discount"}},
    {"standard cost variances", {"Budget, Standard Cost Variances"}},
    {"cash budget", {"Budget, Cash"}},
    {"job order costing", {"Job-Order Cost vs. Process Cost"}},
    {"partnership liquidation", {"Liquidation of Partnership"}},
    {"stock dividends", {"Dividends"}},
    {"bond premium amortization", {"Long-Term Discount & Premium Amort.", "Long-Term Discount and Premium"}},
    {"sick pay", {"Sick and Vacation Pay"}},
    {"current ratio", {"Financial Ratios"}},
    // the tools
    {"tape calculator", {"Tape calculator (tool)"}},
    {"calendar", {"Calendar (tool)"}},
    {"hot key", {"Utilities (tool)"}},
};
// clang-format on

TEST(SearchQuality, TheSubjectMeantComesFirstForNineInTenAndInTheFirstThreeForNearlyAll) {
  testing_support::ShippedSearch s;
  ASSERT_GE(Queries.size(), 60u);
  size_t first = 0, topThree = 0;
  for (const AskedQuery& q : Queries) {
    topics::SearchResult result = topics::Search(q.Text);
    ASSERT_TRUE(result.Problem.empty()) << result.Problem;
    size_t place = result.Hits.size();
    for (size_t i = 0; i < result.Hits.size() && place == result.Hits.size(); ++i)
      if (std::find(q.Answers.begin(), q.Answers.end(), Named(result.Hits[i])) != q.Answers.end()) place = i;
    first += place == 0;
    topThree += place < 3;
    if (place != 0) {
      std::string shown;
      for (size_t i = 0; i < result.Hits.size() && i < 3; ++i) shown += " [" + Named(result.Hits[i]) + "]";
      std::printf("  \"%s\": the answer at %zu of%s\n", q.Text, place + 1, shown.c_str());
    }
  }
  double n = static_cast<double>(Queries.size());
  std::printf("  %zu queries: %zu first, %zu in the first three\n", Queries.size(), first, topThree);
  EXPECT_GE(first / n, 0.90);
  EXPECT_GE(topThree / n, 0.97);
}

}  // namespace
