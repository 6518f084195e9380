// The synonym table of the search: its lines read as rules or refused, each key paired with
// what it stands for, and a target that no text holds reported at its line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "search_synonyms.h"

TEST(SearchSynonyms, RulesGroupsCommentsAndBrokenLines) {
  std::vector<topic_tools::Problem> problems;
  auto rules = topic_tools::ReadSynonyms({"# a comment", "", "A/R, AR -> accounts receivable",
                                          "bad debt = doubtful accounts", "nothing here",
                                          "COGS ->", " = x"},
                                         problems);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].Line, 3);
  EXPECT_EQ(rules[0].Keys, (std::vector<std::string>{"A/R", "AR"}));
  EXPECT_EQ(rules[0].Targets, (std::vector<std::string>{"accounts receivable"}));
  EXPECT_TRUE(rules[1].Group);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].Line, 5);
  EXPECT_EQ(problems[1].Line, 6);
  EXPECT_EQ(problems[2].Line, 7);
  auto pairs = topic_tools::SynonymPairs(rules);
  std::set<std::pair<std::string, std::string>> got(pairs.begin(), pairs.end());
  EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{{"A/R", "accounts receivable"},
                                                                {"AR", "accounts receivable"},
                                                                {"bad debt", "doubtful accounts"},
                                                                {"doubtful accounts", "bad debt"}}));
}

TEST(SearchSynonyms, ATargetNoTextHoldsIsReportedAtItsLine) {
  std::vector<topic_tools::Problem> problems;
  auto rules = topic_tools::ReadSynonyms({"NOL -> net operating loss, tax loss carryforward",
                                          "x = bad debt"},
                                         problems);
  auto found = topic_tools::CheckSynonymTargets(
      rules, [](const std::string& t) { return t == "net operating loss" || t == "bad debt"; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Line, 1);
  EXPECT_NE(found[0].What.find("\"tax loss carryforward\""), std::string::npos) << found[0].What;
  EXPECT_EQ(found[1].Line, 2);
  EXPECT_NE(found[1].What.find("\"x\""), std::string::npos);
}
