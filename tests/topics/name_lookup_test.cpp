// Finding a subject by a name as typed: exact names of the menu and the index in any case, a
// unique beginning, several subjects under one name, and the closest names offered.
#include <gtest/gtest.h>

#include "topics/key_table.h"
#include "topics/name_lookup.h"
#include "topics/subject_catalog.h"

namespace {

uint32_t KeyOf(const topics::LookupResult& r) {
  return r.Item < 0 ? 0 : topics::Subjects()[static_cast<size_t>(r.Item)].Key;
}

}  // namespace

TEST(NameLookup, NamesAndBeginningsInAnyCase) {
  struct Case {
    const char* Text;
    uint32_t Key;
  } cases[] = {
      {"Trial Balance", 9},          // the index's name
      {"trial   balance", 9},        // blanks do not count
      {"TRIAL BAL", 9},              // a unique beginning
      {"Sinking fund", 139},         // the menu's " 7. Sinking fund" without its number
      {"accrued entries", 10},       // an index name without "(sub-topic)"
      {"Accrued Entries (sub-topic)", 10},
      {"Controller's functions", 223},  // only in the menu
      {"cash basis", 17},            // nor in the name: the index has "Cash  Basis vs. ..."
      // An index name opens its subject though a menu item of another carries it too.
      {"Sales Tax", 66},
      {"Trade Discount", 67},
      {"Transportation Costs", 68},
      {"Retained Earnings", 48},
  };
  auto names = topics::SubjectNames();
  for (const Case& c : cases) {
    auto result = topics::LookUpName(c.Text, names);
    EXPECT_EQ(KeyOf(result), c.Key) << c.Text;
  }
}

TEST(NameLookup, SeveralSubjectsUnderOneNameAreOfferedByTheirOwnNames) {
  auto result = topics::LookUpName("introduction", topics::SubjectNames());
  EXPECT_TRUE(result.Ambiguous);
  EXPECT_EQ(result.Item, -1);
  ASSERT_GE(result.Offered.size(), 4u);
  // Each with its area of the menu bar.
  EXPECT_EQ(result.Offered[0], "Inventory Introduction (Inv)");
  for (const std::string& name : result.Offered) EXPECT_EQ(name.rfind("Introduction", 0), std::string::npos);
  auto prefix = topics::LookUpName("budget,", topics::SubjectNames());
  EXPECT_TRUE(prefix.Ambiguous);
  EXPECT_GE(prefix.Offered.size(), 5u);
}

TEST(NameLookup, NothingFitsTheClosestNamesAreOffered) {
  auto names = topics::SubjectNames();
  auto typo = topics::LookUpName("trail balance", names);
  EXPECT_EQ(typo.Item, -1);
  EXPECT_FALSE(typo.Ambiguous);
  ASSERT_FALSE(typo.Offered.empty());
  EXPECT_EQ(typo.Offered[0], "Trial Balance (Basic)");
  auto inside = topics::LookUpName("reconciliation", names);
  ASSERT_FALSE(inside.Offered.empty());
  EXPECT_EQ(inside.Offered[0], "Bank Reconciliation (Basic)");  // a name holding the text comes first
  EXPECT_TRUE(topics::LookUpName("", names).Offered.empty());
}
