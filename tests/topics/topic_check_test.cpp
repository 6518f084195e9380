// The checks a topic source must pass before it is packed: each broken rule is found and named
// at its line; a good source passes and packs back to itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "topic_check.h"
#include "topic_links.h"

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

namespace {

// Section 1 of BRIXT03 with n lines: filler up to the given row of the section's text, then the
// given lines, then filler; section 2 plain.
Lines At(size_t row, Lines lines, int n = 44) {
  Lines first;
  for (size_t i = 0; i < row; ++i) first.push_back("text line " + std::to_string(i));
  for (const std::string& line : lines) first.push_back(line);
  Lines file = Section(1, first, n);
  for (const std::string& line : Section(2, {})) file.push_back(line);
  file.push_back("SS03");
  return file;
}

}  // namespace

TEST(TopicCheck, SeeAlsoNamesAreIndexNames) {
  struct Case {
    const char* name;
    std::string why;  // a part of the reason, empty when the name is good
  } cases[] = {
      {"Trial Balance", ""},                   // an index name
      {"  trial   BALANCE ", ""},              // case and blanks aside
      {"Chart of Accounts", ""},               // an index sub-topic without its note
      {"Chart of Accounts (sub-topic)", "is no name of the index"},  // the note is no part
      {"Cash Basis vs. Accrual Basis", ""},    // the index's two blanks are one
      {"Sales Tax", ""},                       // two menu items, one index entry
      {"Time Value of Money", ""},             // a subject the menu alone reached before
      {"3. Trial balance", "a menu name, not an index name: use \"Trial Balance\""},
      {"Tax depreciation", ""},                // the index has this name too
      {"Change in principle/est.",
       "a menu name, not an index name: use \"Change of Principle/Estimate\""},
      {"Adjusting, end of period", "use \"Accrued Entries\" or \"Adjusting - End of Period\""},
      {"Budgets", "is no name of the index"},  // a menu of its own
      {"Capital model calcu.", "is no name of the index"},  // a tool
      {"Introduction", "the menu name of several subjects"},
      {"Introduction (Corporate Taxes)", "is no name of the index"},
      {"Retained earnings statement", "is no name of the index"},
      {"Make Your Selection", "is no name of the index"},  // the heading
      {"", "an empty name"},
  };
  for (const Case& c : cases) {
    std::string why = topic_tools::WhyNoSubject(c.name);
    if (c.why.empty())
      EXPECT_EQ(why, "") << c.name;
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

TEST(TopicCheck, SeeAlsoListsAreReadToTheirEmptyLine) {
  // A list over two lines, its names separated by semicolons, a name broken at a blank.
  EXPECT_EQ(Problems("BRIXT03", File({"TITLE", "", "See also: Trial balance; Posting to",
                                      "ledger; Work sheet", ""})),
            "");
  // A menu name that is no index name fails the file, at the list's first line.
  EXPECT_NE(Problems("BRIXT03", File({"TITLE", "", "See also: Trial balance; Reversing",
                                      "entry", ""}))
                .find("4: See also: \"Reversing entry\" is a menu name, not an index name: use "
                      "\"Reversing Entries\""),
            std::string::npos);
  // A semicolon at the end leaves an empty name.
  EXPECT_NE(Problems("BRIXT03", File({"TITLE", "", "See also: Trial balance;", ""}))
                .find("4: See also: \"\" an empty name"),
            std::string::npos);
  // Commas do not separate names: the whole text is one name that names nothing.
  EXPECT_NE(Problems("BRIXT03", File({"TITLE", "", "See also: Trial balance, Work sheet", ""}))
                .find("4: See also: \"Trial balance, Work sheet\" is no name"),
            std::string::npos);
  // Each bad name is reported at the list's first line.
  std::string report =
      Problems("BRIXT03", File({"TITLE", "", "See also: Work sheet; Budgets;", "Introduction", ""}));
  EXPECT_NE(report.find("4: See also: \"Budgets\""), std::string::npos) << report;
  EXPECT_NE(report.find("4: See also: \"Introduction\""), std::string::npos) << report;
  EXPECT_EQ(report.find("Work sheet"), std::string::npos) << report;
}

TEST(TopicCheck, PagesNeverEndOnAHeadingOrATableHeader) {
  // Row 21 of the section's text is the last line of page 1 (source line 23); row 43 of page 2.
  struct Case {
    const char* name;
    Lines lines;
    std::string expected;  // a part of the report, empty for none
  } cases[] = {
      {"heading at the page end", At(20, {"", "Example - a heading", "  its first line"}),
       "23: a heading ends page 1 of the section"},
      {"heading before a journal", At(20, {"", "Entries", Header, Debit("Cash (a)", "5"),
                                           Credit("    Sales (r)", "5"), ""}),
       "23: a heading ends page 1"},
      {"heading on page 2", At(42, {"", "Example - a heading", "  its first line"}),
       "45: a heading ends page 2 of the section"},
      {"heading one line higher", At(19, {"", "Example - a heading", "  its first line"}), ""},
      {"heading at the next page's top", At(21, {"", "Example - a heading", "  its first line"}), ""},
      {"paragraph line is no heading", At(20, {"", "A sentence runs on", "to the next line."}), ""},
      {"section's last line", At(20, {"", "Example - a heading"}, 22), ""},
      {"journal header at the page end",
       At(20, {"", Header, Debit("Cash (a)", "5"), Credit("    Sales (r)", "5"), ""}),
       "23: a table header ends page 1 of the section"},
      {"journal header on the next page",
       At(21, {"", Header, Debit("Cash (a)", "5"), Credit("    Sales (r)", "5"), ""}), ""},
      {"second header line of a table",
       At(19, {"", "{table 2}", "Caption", "  Year  Amount", "  2026     100", ""}),
       "24: a table header ends page 1 of the section"},
      {"a table split in two",
       At(18, {"", "{table}", "  Year  Amount", "  2025      90", "  2026     100", "  Sum      190", ""}),
       "22: a table or figure of 4 lines is split between pages 1 and 2; it fits in one page"},
      {"a figure split in two", At(20, {"", "{figure}", "  *", "  +----", ""}),
       "24: a table or figure of 2 lines is split between pages 1 and 2"},
      {"a table on the next page",
       At(21, {"", "{table}", "  Year  Amount", "  2025      90", "  2026     100", ""}), ""},
      // Journal blocks and unmarked tables are kept together as marked ones are.
      {"a journal block split in two",
       At(19, {"", Header, Debit("Cash (a)", "5"), Credit("    Sales (r)", "5"), ""}),
       "22: a journal block of 3 lines is split between pages 1 and 2; it fits in one page"},
      {"a journal block on one page",
       At(18, {"", Header, Debit("Cash (a)", "5"), Credit("    Sales (r)", "5"), ""}), ""},
      {"figures in columns split in two",
       At(19, {"", "  Year      Amount", "  2025          90", "  2026         100", ""}),
       "22: a table or figure of 3 lines is split between pages 1 and 2"},
      {"terms with their text beside them",
       At(18, {"", "  Cost center     Manager controls costs", "                  only: a department.",
               "  Profit center   Manager controls", "                  revenue and costs.", ""}),
       "21: a table or figure of 4 lines is split between pages 1 and 2"},
      {"a line between two column lines",
       At(19, {"", "  Sales          100", "  less the returns", "  Net             90", ""}),
       "22: a table or figure of 3 lines is split between pages 1 and 2"},
      {"a drawing with | and ---", At(20, {"", "  ------+------", "   100  |  50", ""}),
       "23: a table or figure of 2 lines is split between pages 1 and 2"},
      {"a caption above a table is a heading",
       At(20, {"", "  Figures by year", "  Year      Amount", "  2026         100", ""}),
       "23: a heading ends page 1 of the section"},
      {"a sentence above a table may end a page",
       At(20, {"", "  The figures follow.", "  Year      Amount", "  2026         100", ""}), ""},
      {"so may one in parentheses",
       At(20, {"", "  (The figures follow.)", Header, Debit("Cash (a)", "5"), Credit("    Sales (r)", "5"), ""}),
       ""},
      // Empty rows that end a page follow a finished sentence or a table.
      {"a caption before empty rows",
       At(19, {"", "Entries for the sale:", "", "", Header, Debit("Cash (a)", "5"), Credit("    Sales (r)", "5"), ""}),
       "22: empty rows end page 1 after a heading or inside a sentence"},
      {"a title before empty rows", At(19, {"", "Example - a title", "", "", "  its first line", ""}),
       "22: empty rows end page 1 after a heading or inside a sentence"},
      {"half a sentence before empty rows",
       At(19, {"", "  A sentence that runs", "", "", "  on to the next page.", ""}),
       "22: empty rows end page 1 after a heading or inside a sentence"},
      {"a sentence before empty rows", At(19, {"", "  A whole sentence.", "", "", "  The next one.", ""}), ""},
      {"a table before empty rows",
       At(18, {"", "  Year      Amount", "  2026         100", "", "", "Next title", "  its line", ""}), ""},
      {"prose is no table",
       At(19, {"", "A paragraph of prose runs", "on over the end of the page", "and on.", ""}), ""},
      {"one column line is no table",
       At(19, {"", "  Total        100", "  and a plain line", "  and another", ""}), ""},
      {"a table ends at its paragraph",
       At(19, {"", "  Year      Amount", "  2025          90", "", "  2026         100", ""}), ""},
      // A page that has another after it ends with three empty rows at most.
      {"four empty rows end a page",
       At(17, {"  A whole sentence.", "", "", "", "", "Next title", "  its line", ""}),
       "23: 4 empty rows end page 1 of the section; at most 3 may"},
      {"eight empty rows end page 2",
       At(35, {"  A whole sentence.", "", "", "", "", "", "", "", "", "Next title", "  its line", ""}),
       "45: 8 empty rows end page 2 of the section; at most 3 may"},
      {"three empty rows may", At(18, {"  A whole sentence.", "", "", "", "Next title", "  its line", ""}), ""},
      {"the section's last page may end emptier", At(15, {"  A whole sentence.", "", "", "", "", "", ""}, 22),
       ""},
      {"a journal header before empty rows", At(19, {"", Header, "", "  The next page."}),
       "22: empty rows end page 1 after a journal header"},
  };
  for (const Case& c : cases) {
    std::string report = Problems("BRIXT03", c.lines);
    if (c.expected.empty())
      EXPECT_EQ(report, "") << c.name;
    else
      EXPECT_NE(report.find(c.expected), std::string::npos) << c.name << ":\n" << report;
  }
  // A table longer than a page may be split; its header may still not end a page.
  Lines tall = {"", "{table}", "  Year  Amount"};
  for (int i = 0; i < 24; ++i) tall.push_back("  " + std::to_string(2000 + i) + "     100");
  tall.push_back("");
  EXPECT_EQ(Problems("BRIXT03", At(2, tall, 66)), "");
  EXPECT_NE(Problems("BRIXT03", At(20, tall, 66)).find("24: a table header ends page 1"),
            std::string::npos);
  // So may an unmarked one.
  Lines tallColumns = {""};
  for (int i = 0; i < 24; ++i) tallColumns.push_back("  " + std::to_string(2000 + i) + "     100");
  tallColumns.push_back("");
  EXPECT_EQ(Problems("BRIXT03", At(2, tallColumns, 66)), "");
}

TEST(TopicCheck, IndexedAmountsCarryTheirYearAndLoseTheirBraces) {
  struct Case {
    const char* line;
    std::string expected;  // a part of the report, empty for none
  } cases[] = {
      {"The limit is {$2,560,000 for 2026}.", ""},
      {"{184,500 for 2026} and {176,100 for 2025}", ""},
      {"a threshold of {150,000 (the 2026 threshold)}", ""},
      {"The limit is {2,560,000}.", "2: an indexed amount needs its year"},
      {"The year {2026} alone.", "2: an indexed amount needs its year"},
      {"A short year {184,500 for 26}.", "2: an indexed amount needs its year"},
      {"A grouped number is no year {1,999 and 2,026}.", "2: an indexed amount needs its year"},
      {"An open {$32 million for 2026", "2: an opening brace that does not close on its line"},
      {"A stray } here", "2: a closing brace with no opening one"},
      {"Nested {a {2026} 5}", "2: a mark opens inside another"},
      {"{tabel}", "2: unknown mark line"},
  };
  for (const Case& c : cases) {
    std::string report = Problems("BRIXT03", File({c.line}));
    if (c.expected.empty())
      EXPECT_EQ(report, "") << c.line;
    else
      EXPECT_NE(report.find(c.expected), std::string::npos) << c.line << ":\n" << report;
  }
  // The reader sees the text without its marks; the 76 characters count without the braces.
  std::string wide = std::string(55, 'x') + " {$2,560,000 for 2026}";
  ASSERT_EQ(wide.size(), 77u);
  Lines source = At(0, {"{figure}", "  *", "", wide}, 23);
  EXPECT_EQ(Problems("BRIXT03", source), "");
  Lines shown = topic_tools::UnpackTopic(topic_tools::PackTopic(source));
  EXPECT_EQ(shown.size(), source.size() - 1);
  EXPECT_EQ(shown[1], "  *");
  EXPECT_EQ(shown[3], std::string(55, 'x') + " $2,560,000 for 2026");
  // Problems name the source line, mark lines counted.
  EXPECT_NE(Problems("BRIXT03", At(0, {"{figure}", "  *", "", std::string(77, 'x')}, 23))
                .find("5: longer than 76 characters"),
            std::string::npos);
  // A mark needs the lines it opens.
  EXPECT_NE(Problems("BRIXT03", File({"{table}", ""})).find("2: a table or figure mark with no lines"),
            std::string::npos);
}
