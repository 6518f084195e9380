// Ctrl+P under the investment report: the whole report written to an export file, the note on
// row 25 until the next key, the command row naming the key; Ctrl+P in a field does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "investment_fixture.h"
#include "support/files.h"
#include "support/scoped_export_dir.h"
#include "tools/investment.h"

using investment_testing::InvestmentSession;
namespace fs = std::filesystem;

namespace {

constexpr uint8_t CtrlP = 0x10;

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

// The export directory of the session, set for the test's length.
struct Exporting : InvestmentSession {
  Exporting() : Dir(Root / "exports"), Env((fs::create_directories(Dir), Dir)) {}
  fs::path Dir;
  testing_support::ScopedExportDir Env;
};

}  // namespace

TEST(InvestmentExport, CtrlPAtTheCommandKeysWritesTheReport) {
  Exporting s;
  s.Entries({"Plant", "10000", "5", "10", "0", "0", "5"});
  s.Entry("3000", 5).Check("report").Char(CtrlP).Check("exported").Char('x').Check("after").Esc();
  auto result = s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(result.Returned);
  auto files = FilesIn(s.Dir);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("brixley-investment-report-", 0), 0u);
  std::string text = testing_support::ReadFile(files[0]);
  // Rows 1 to 24 as the screen shows them, trailing blanks dropped; the command row is not part.
  std::string expected;
  for (int row = 1; row <= 24; ++row) expected += s.RowText("report", row) + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("INVESTMENT DECISION ANALYSIS"), std::string::npos);
  EXPECT_NE(text.find(" Net PV         : $"), std::string::npos);
  EXPECT_EQ(text.find("Esc-Exit"), std::string::npos);
  EXPECT_EQ(s.RowText("exported", 25).rfind(" Written to ", 0), 0u) << s.RowText("exported", 25);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(s.Row("exported", row), s.Row("report", row));
  // The next key gives the command row back.
  EXPECT_EQ(s.Row("after", 25), s.Row("report", 25));
  EXPECT_NE(s.RowText("report", 25).find("Ctrl+P-Print to file"), std::string::npos);
}

TEST(InvestmentExport, CtrlPInAFieldIsNeitherTypedNorActedOn) {
  Exporting s;
  s.Check("form").Type("Pl").Char(CtrlP).Check("typing").Type("ant").Enter().Check("named").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(FilesIn(s.Dir).empty());
  // The field shows what was typed around it, and stores it whole.
  EXPECT_EQ(s.Text("typing", 20, 2, 9), "Pl       ");
  EXPECT_EQ(s.RowText("named", 2).substr(0, 24), "Investment - Name: Plant");
  EXPECT_STREQ(investment_testing::Record().FieldText[1], "Plant");
  // The entry keys' row does not offer it.
  EXPECT_EQ(s.RowText("form", 25).find("Ctrl+P"), std::string::npos);
  EXPECT_EQ(s.Row("typing", 25), s.Row("form", 25));
}
