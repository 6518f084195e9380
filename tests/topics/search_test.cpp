// Searching every text: the catalog of subjects and glossary terms, the ranking of the hits on
// the shipped topic files, and the search from the topic menu: the prompt, the list, a subject
// opened at its line with the matches marked, Esc back to the list, the index freed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/main_loop.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topics/key_table.h"
#include "topics/subject_catalog.h"
#include "search_shipped.h"
#include "support/files.h"
#include "topics/search_words.h"
#include "topics/viewer_find.h"
#include "topics/viewer_marks.h"
#include "screen/keyboard.h"

using testing_support::Session;

namespace {

using Shipped = testing_support::ShippedSearch;

std::vector<topics::SearchHit> Search(const std::string& text) { return topics::Search(text).Hits; }

}  // namespace

TEST(SubjectCatalog, EverySubjectKeyOnceWithItsNames) {
  const auto& subjects = topics::Subjects();
  EXPECT_EQ(subjects.size(), 218u);
  std::set<std::string> codes;
  for (const topics::Subject& s : subjects) {
    codes.insert(s.Code);
    EXPECT_FALSE(s.Name.empty());
    EXPECT_FALSE(s.MenuNames.empty()) << s.Key;
  }
  EXPECT_EQ(codes.size(), 218u);
  const topics::Subject* trial = topics::SubjectOfCode("B010910");
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->Key, 9u);
  EXPECT_EQ(trial->Name, "Trial Balance");
  EXPECT_EQ(trial->MenuNames, std::vector<std::string>{"Trial balance"});  // "3. " dropped
  EXPECT_EQ(trial->Area, "Basic");
  // The shown name is an index name that is not a sub-topic.
  EXPECT_EQ(topics::SubjectOfCode(*topics::TopicCodeForKey(10))->Name, "Adjusting - End of Period");
  EXPECT_EQ(topics::SubjectOfCode(*topics::TopicCodeForKey(223))->Name, "Controller's Functions");
  EXPECT_EQ(topics::SubjectOfCode(topics::GlossaryCode), nullptr);
}

TEST(SubjectCatalog, GlossaryTermsAndTheirLines) {
  std::vector<std::string> section = {"GLOSSARY", "Terms - in order", "Account - a record",
                                      "    of one item.", "", "Accrual basis - when earned",
                                      "Zero-based budget - from nothing", "    each period", "    again"};
  auto terms = topics::GlossaryTerms(section);
  // "Terms - in order" reads like a term too: the heading lines are the caller's to skip.
  ASSERT_EQ(terms.size(), 4u);
  EXPECT_EQ(terms[1].Name, "Account");
  EXPECT_EQ(terms[1].FirstLine, 2);
  EXPECT_EQ(terms[1].LineCount, 2);
  EXPECT_EQ(terms[2].Name, "Accrual basis");
  EXPECT_EQ(terms[2].LineCount, 1);
  EXPECT_EQ(terms[3].Name, "Zero-based budget");
  EXPECT_EQ(terms[3].LineCount, 3);
}

TEST(SearchWords, WordsAbbreviationsHyphensAndQuotedPhrases) {
  auto words = topics::WordsOfText("Break-even for A/R, R&D and PP&E; the owner's debit/credit");
  std::vector<std::string> texts;
  for (const auto& w : words) texts.push_back(w.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"break", "even", "for", "a/r", "r&d", "and", "pp&e", "the",
                                             "owner's", "debit", "credit"}));
  EXPECT_TRUE(words[0].HyphenToNext);
  EXPECT_FALSE(words[1].HyphenToNext);
  auto parts = topics::PartsOfQuery("deferred \"sales  tax\" AR \"open");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_FALSE(parts[0].Quoted);
  EXPECT_TRUE(parts[1].Quoted);
  EXPECT_EQ(parts[1].Words.size(), 2u);
  EXPECT_EQ(parts[2].Words[0].Text, "ar");
  EXPECT_TRUE(parts[3].Quoted);  // a quote left open runs to the end
  EXPECT_TRUE(topics::IsStopWord("of"));
  EXPECT_FALSE(topics::IsStopWord("tax"));
}

TEST(TextSearch, NamesFirstThenByHitsEveryHitHoldingAllWords) {
  Shipped s;
  EXPECT_FALSE(topics::SearchEngineLoaded());
  auto hits = Search("sinking fund");
  EXPECT_TRUE(topics::SearchEngineLoaded());
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(hits[0].Code, *topics::TopicCodeForKey(139));
  EXPECT_TRUE(hits[0].InName);
  bool namesOver = false;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (!hits[i].InName) namesOver = true;
    EXPECT_FALSE(namesOver && hits[i].InName) << i;  // every name hit comes first
    // The line shown holds the words or, failing that, one of them.
    std::string line = topics::FoldCase(hits[i].LineText);
    EXPECT_TRUE(hits[i].InName || line.find("sinking") != std::string::npos ||
                line.find("fund") != std::string::npos) << hits[i].Name;
  }
  // The glossary's own term is found, with its line.
  bool term = false;
  for (const auto& h : hits)
    if (h.Kind == topics::HitKind::Term && h.Name == "Sinking fund") {
      term = true;
      EXPECT_EQ(h.Code, topics::GlossaryCode);
      EXPECT_EQ(h.LineText.rfind("Sinking fund - ", 0), 0u);
    }
  EXPECT_TRUE(term);
  // A word nothing holds leaves the others to answer; words that nothing holds find nothing.
  for (const auto& h : Search("sinking xyzzyplugh")) EXPECT_FALSE(h.Lines.empty() && !h.InName) << h.Name;
  EXPECT_TRUE(Search("xyzzyplugh qwzzkq").empty());
  EXPECT_TRUE(Search("").empty());
}

namespace {

bool Mapped(const std::string& name) {
  std::string maps = testing_support::ReadFile("/proc/self/maps");
  return maps.find(name) != std::string::npos;
}

}  // namespace

// The full-text library is the search helper's: the program never maps it, and the helper runs
// from the first search until the search is let go.
TEST(TextSearch, TheHelperRunsOnlyWhileTheSearchIsLoadedAndTheProgramNeverMapsTheLibrary) {
  Shipped s;
  EXPECT_FALSE(topics::SearchEngineLoaded());
  EXPECT_FALSE(Search("depreciation").empty());
  EXPECT_TRUE(topics::SearchEngineLoaded());
  EXPECT_FALSE(Mapped("libxapian"));
  topics::FreeSearchEngine();
  EXPECT_FALSE(topics::SearchEngineLoaded());
  EXPECT_FALSE(Mapped("libxapian"));
  // A helper that cannot be started is said so, and nothing is found.
  topics::SetSearchHelperPath(s.DataDir / "no-such-helper");
  topics::SearchResult missing = topics::Search("depreciation");
  EXPECT_TRUE(missing.Hits.empty());
  EXPECT_NE(missing.Problem.find("no-such-helper"), std::string::npos) << missing.Problem;
  EXPECT_FALSE(topics::SearchEngineLoaded());
}

TEST(TextSearch, TheFirstMatchingLineOpensTheSubjectThere) {
  Shipped s;
  auto hits = Search("deferred tax");
  ASSERT_FALSE(hits.empty());
  bool deferredTaxes = false;
  for (const auto& h : hits)
    if (h.Code == *topics::TopicCodeForKey(158)) deferredTaxes = h.InName;
  EXPECT_TRUE(deferredTaxes);
}

TEST(TextSearch, FromTheMenuToTheSubjectAndBackToTheList) {
  Shipped s;
  s.Char('/').Type("Sinking Fund").Check("prompt").Enter().Check("list");
  s.Enter().Check("subject").Type("nnnnnnn").Check("next").Esc().Check("back to list");
  s.Press(screen::scan::Down).Enter().Check("term").Char('/').Type("retire").Enter().Check("own find");
  s.Esc().Check("own find cleared").Esc().Check("list again").Esc().Check("menu").Esc();
  auto result = s.Run(app::RunMainLoop);
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.RowText("prompt", 25), "Search all subjects for: Sinking Fund");
  EXPECT_NE(s.RowText("list", 2).find("\"Sinking Fund\": "), std::string::npos);
  EXPECT_EQ(s.Text("list", 3, 3, 14), " Sinking fund ");
  EXPECT_NE(s.RowText("list", 25).find("Exit - Esc."), std::string::npos);
  // The subject opens at its first matching line, the heading, with the matches marked.
  EXPECT_EQ(s.RowText("subject", 2), "  SINKING FUND");
  uint8_t normal = s.Attr("subject", 1, 2);
  // The first match is the current one, the others are marked as matches; row 25 counts them.
  EXPECT_EQ(s.Attr("subject", 3, 2), topics::MarkedAttr(normal, topics::MarkLook::CurrentMatch));
  EXPECT_EQ(s.Attr("subject", 11, 2), static_cast<uint8_t>(((normal & 7) << 4) | ((normal >> 4) & 7)));
  EXPECT_EQ(s.Attr("subject", 10, 2), normal);  // the blank between the words is not marked
  EXPECT_EQ(s.RowText("subject", 25).rfind("match 1 of ", 0), 0u) << s.RowText("subject", 25);
  // n goes on match by match through the words.
  EXPECT_EQ(s.RowText("next", 25).rfind("match 8 of ", 0), 0u) << s.RowText("next", 25);
  // One Esc from the subject: back to the list as it was.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.Row("back to list", r), s.Row("list", r)) << r;
  // The glossary term opens in the glossary, at the term.
  EXPECT_EQ(s.RowText("term", 2).rfind("  Sinking fund - ", 0), 0u) << s.RowText("term", 2);
  EXPECT_EQ(s.RowText("term", 25).rfind("match ", 0), 0u) << s.RowText("term", 25);
  EXPECT_EQ(s.Attr("term", 3, 2), topics::MarkedAttr(s.Attr("term", 1, 2), topics::MarkLook::CurrentMatch));
  // A find of one's own in the viewer: its first Esc clears it, the next goes back to the list.
  EXPECT_NE(s.RowText("own find", 2).find("retire"), std::string::npos);
  EXPECT_NE(s.RowText("own find cleared", 25).find("Push Esc Key"), std::string::npos);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.Row("list again", r), s.Row("list", r)) << r;
  EXPECT_NE(s.RowText("menu", 25).find("Glossary-F2"), std::string::npos);
  // The reference is closed: its index is gone.
  EXPECT_FALSE(topics::SearchEngineLoaded());
  EXPECT_EQ(state::Image().Settings.ViewerMode, 'M');
}

TEST(TextSearch, NothingFoundSaysSoAndAPromptLeftWithEscDoesNothing) {
  Shipped s;
  s.Check("menu").Char('/').Type("xyzzyplugh").Enter().Check("none").Char(' ').Check("after");
  s.Char('/').Type("trial").Esc().Check("left").Esc();
  s.Run(app::RunMainLoop);
  EXPECT_EQ(s.RowText("none", 25), "Nothing holds \"xyzzyplugh\".  Press a key.");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(s.Row("after", row), s.Row("menu", row)) << row;
    EXPECT_EQ(s.Row("left", row), s.Row("menu", row)) << row;
  }
}

TEST(TextSearch, SlashAsksForWordsFromAnyLevelOfTheMenu) {
  Shipped s;
  // Basic, then Accounting cycle: two levels open; / ends the menu there and asks.
  s.Type("ba").Check("level").Char('/').Check("prompt").Esc().Check("back").Esc().Esc().Esc();
  auto result = s.Run(app::RunMainLoop);
  EXPECT_TRUE(result.Returned);
  EXPECT_NE(s.RowText("level", 8).find("Accounting cycle introduction"), std::string::npos);
  EXPECT_EQ(s.RowText("prompt", 25), "Search all subjects for:");
  EXPECT_NE(s.RowText("back", 25).find("Glossary-F2"), std::string::npos);
}

TEST(TextSearch, ACorrectedWordIsSaidAToolOpensAndTheListKeepsItsPlace) {
  Shipped s;
  // A misspelling: the list says what it shows, for what was typed.
  s.Char('/').Type("deprecation").Enter().Check("corrected").Esc();
  // A tool is a result under its own name; Enter opens it, Esc comes back to the list.
  s.Char('/').Type("tape calculator").Enter().Check("tools").Enter().Check("calculator").Char('q').Check("back");
  s.Esc();
  // Further down a long list, a subject read and left: the list is where it was.
  s.Char('/').Type("depreciation").Enter();
  for (int i = 0; i < 30; ++i) s.Press(screen::scan::Down);
  s.Check("moved").Enter().Check("read").Esc().Check("returned").Esc().Esc();
  auto result = s.Run(app::RunMainLoop);
  EXPECT_TRUE(result.Returned);
  EXPECT_NE(s.RowText("corrected", 2).find("Showing depreciation, for deprecation: "), std::string::npos)
      << s.RowText("corrected", 2);
  EXPECT_NE(s.RowText("corrected", 3).find(" Depreciation  "), std::string::npos) << s.RowText("corrected", 3);
  EXPECT_NE(s.RowText("tools", 3).find(" Tape calculator (tool)"), std::string::npos) << s.RowText("tools", 3);
  bool same = true;
  for (int r = 1; r <= 25; ++r) same = same && s.Row("calculator", r) == s.Row("tools", r);
  EXPECT_FALSE(same);  // the calculator was on the screen
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.Row("back", r), s.Row("tools", r)) << r;
  EXPECT_NE(s.RowText("read", 25), s.RowText("moved", 25));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.Row("returned", r), s.Row("moved", r)) << r;
}

TEST(TextSearch, ShortWordsAreWholeWordsStemsPhrasesAndJoinedWordsAlike) {
  Shipped s;
  // "AR" is a word of its own or what it stands for, never two letters inside another word.
  for (const auto& hit : Search("AR")) {
    bool whole = false;
    for (const auto& line : hit.Lines)
      for (const auto& w : topics::WordsOfText(line.Text))
        whole = whole || w.Text == "ar" || w.Text == "receivable" || w.Text == "receivables" ||
                w.Text == "accounts" || w.Text == "account";
    EXPECT_TRUE(whole || hit.InName) << hit.Name;
  }
  // A plural finds what the singular finds.
  auto names = [](const std::vector<topics::SearchHit>& hits) {
    std::set<std::string> out;
    for (const auto& h : hits) out.insert(h.Name);
    return out;
  };
  EXPECT_EQ(names(Search("sinking funds")), names(Search("sinking fund")));
  // Joined, hyphenated and spaced: the same subject first.
  for (const char* text : {"breakeven", "break-even", "break even"})
    EXPECT_EQ(Search(text).front().Name, "Break-Even Analysis") << text;
  // A quoted phrase holds its words side by side; the words alone are found apart as well.
  auto phrase = Search("\"statement of cash flows\"");
  ASSERT_FALSE(phrase.empty());
  for (const auto& hit : phrase) {
    bool together = hit.InName;
    for (const auto& line : hit.Lines)
      together = together || topics::FoldCase(line.Text).find("statement of cash flow") != std::string::npos;
    EXPECT_TRUE(together) << hit.Name;
  }
  EXPECT_GT(Search("statement of cash flows").size(), phrase.size());
  // A last word of four letters or more is also the start of a word; a shorter one is not.
  EXPECT_FALSE(Search("amortiz").empty());
  EXPECT_TRUE(Search("amo").empty());
}
