// The checks a topic source must pass before it is packed: each broken rule is found and named
// at its line; a good source passes and packs back to itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "topic_check.h"

namespace {

using Lines = std::vector<std::string>;

std::string Pad(std::string text, size_t column) {
  text.resize(column, ' ');
  return text;
}

// A journal line: the account in columns 1-38, a debit ending in column 50 or a credit in 65.
std::string Debit(const std::string& account, const std::string& amount) {
  return Pad(account, 50 - amount.size()) + amount;
}
std::string Credit(const std::string& account, const std::string& amount) {
  return Pad(account, 65 - amount.size()) + amount;
}
const std::string Header = Pad("Account", 45) + "Debit" + std::string(9, ' ') + "Credit";

// A section of n filler lines with the given lines first.
Lines Section(int number, Lines first, int n = 22) {
  char marker[16];
  std::snprintf(marker, sizeof marker, "SS%02d", number % 100);
  Lines lines = {marker};
  for (const std::string& line : first) lines.push_back(line);
  for (int i = static_cast<int>(first.size()); i < n; ++i) lines.push_back("text line " + std::to_string(i));
  return lines;
}

// A file of BRIXT03 (two sections): the given first section, a plain second, the closing marker.
Lines File(Lines first) {
  Lines lines = Section(1, first);
  for (const std::string& line : Section(2, {})) lines.push_back(line);
  lines.push_back("SS03");
  return lines;
}

std::string Problems(const std::string& name, const Lines& lines) {
  std::string all;
  for (const auto& p : topic_tools::CheckTopicSource(name, lines))
    all += std::to_string(p.Line) + ": " + p.What + "\n";
  return all;
}

}  // namespace

TEST(TopicCheck, AGoodSourcePassesAndPacksBackToItself) {
  Lines good = File({"TITLE", "", Header, Debit("Cash (a)", "1,200.50"),
                     Credit("    Sales (r)", "1,200.50"), "(To record a sale)", ""});
  EXPECT_EQ(Problems("BRIXT03", good), "");
  std::string packed = topic_tools::PackTopic(good);
  EXPECT_NE(packed.find("\r\n"), std::string::npos);
  EXPECT_EQ(packed.find("Cash (a)"), std::string::npos);  // scrambled
  EXPECT_EQ(topic_tools::UnpackTopic(packed), good);
}

TEST(TopicCheck, EachBrokenRuleIsFoundAtItsLine) {
  struct Case {
    const char* name;
    Lines lines;
    std::string expected;  // a part of the report
  } cases[] = {
      {"long line", File({std::string(77, 'x')}), "2: longer than 76 characters"},
      {"character", File({"caf\xc3\xa9"}), "2: a character the topic files cannot carry"},
      {"tab", File({"a\tb"}), "2: a character the topic files cannot carry"},
      {"trailing blank", File({"word "}), "2: trailing blank"},
      {"short section", [] {
         Lines l = Section(1, {}, 21);
         for (const auto& x : Section(2, {})) l.push_back(x);
         l.push_back("SS03");
         return l;
       }(), "section 1 has fewer than 22 lines"},
      {"unbalanced", File({Header, Debit("Cash (a)", "100"), Credit("    Sales (r)", "90")}),
       "journal entry does not balance"},
      {"no letter", File({Header, Debit("Cash", "100"), Credit("    Sales (r)", "100")}),
       "lacks its letter"},
      {"misplaced header", File({Pad("Account", 44) + "Debit" + std::string(9, ' ') + "Credit"}),
       "Debit must end in column 50"},
      {"amount format", File({Header, Debit("Cash (a)", "1,00"), Credit("    Sales (r)", "100")}),
       "not laid out as 1,234.56"},
      {"both columns", File({Header, Pad(Debit("Cash (a)", "100"), 65 - 3) + "100"}),
       "one amount in its column"},
  };
  for (const Case& c : cases) {
    std::string report = Problems("BRIXT03", c.lines);
    EXPECT_NE(report.find(c.expected), std::string::npos) << c.name << ":\n" << report;
  }
}

TEST(TopicCheck, MarkersSectionCountsAndSize) {
  Lines good = File({});
  Lines outOfOrder = good;
  outOfOrder[23] = "SS05";
  EXPECT_NE(Problems("BRIXT03", outOfOrder).find("marker out of order, expected SS02"), std::string::npos);
  Lines noClosing(good.begin(), good.end() - 1);
  EXPECT_NE(Problems("BRIXT03", noClosing).find("must end with its closing marker"), std::string::npos);
  Lines text(good);
  text.insert(text.begin(), "before the first marker");
  EXPECT_NE(Problems("BRIXT03", text).find("must begin with SS01"), std::string::npos);
  // BRIXT04 has one section in the key table, BRIXT03 two.
  EXPECT_NE(Problems("BRIXT04", good).find("2 sections, the key table names 1"), std::string::npos);
  EXPECT_NE(Problems("BRIXZ99", good).find("no topic file of this name"), std::string::npos);
  Lines big = Section(1, {}, 700);
  for (const auto& x : Section(2, {})) big.push_back(x);
  big.push_back("SS03");
  EXPECT_NE(Problems("BRIXT03", big).find("more than 660 lines"), std::string::npos);
  EXPECT_EQ(topic_tools::ExpectedSections("BRIXG01"), 1);
  EXPECT_EQ(topic_tools::ExpectedSections("BRIXN03"), 11);
}

TEST(TopicCheck, SubTopicsOfTheIndexNeedTheirHeadings) {
  // BRIXB01 section 8 (key 8) has the sub-topic "Chart of Accounts", section 10 three more.
  Lines lines;
  for (int s = 1; s <= 10; ++s) {
    Lines first = s == 8    ? Lines{"POSTING TO LEDGER", "Chart of Accounts - how accounts are numbered"}
                  : s == 10 ? Lines{"Accrued Entries", "DEFERRED ENTRIES", "Depreciation, Adjusting"}
                            : Lines{};
    for (const auto& x : Section(s, first)) lines.push_back(x);
  }
  lines.push_back("SS11");
  EXPECT_EQ(Problems("BRIXB01", lines), "");
  lines[23 * 7 + 2] = "Accounts are numbered";  // the heading line of section 8
  EXPECT_NE(Problems("BRIXB01", lines).find("lacks a heading for \"Chart of Accounts\""), std::string::npos);
}
