// The shipped topic files: every subject key of the key table and every index entry opens a
// section of real text in the viewer, and the glossary opens too; every "See also" name is a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "state/program_image.h"
#include "support/session.h"
#include "topics/key_table.h"
#include "topics/subject_index_table.h"
#include "topics/see_also.h"
#include "topics/topic_viewer.h"
#include "topics/viewer_links.h"

using testing_support::Session;

namespace {

// A session whose data directory holds the built topic files.
struct Shipped : Session {
  Shipped() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    for (const auto& entry : std::filesystem::directory_iterator(BRIXDESK_DIR))
      if (entry.path().filename().string().rfind("BRIX", 0) == 0)
        std::filesystem::copy_file(entry.path(), DataDir / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  // Shows the topic; true when its first page is mostly text (a heading first) and the viewer
  // returned on Esc.
  bool Opens(const std::string& code) {
    Check("page").Esc();
    auto result = Run([&] { (void)topics::ShowTopic(code); });
    int lines = 0;
    for (int row = 2; row <= 23; ++row) lines += RowText("page", row).size() > 2;
    return result.Returned && RowText("page", 2).size() > 2 && lines >= 15;
  }
};

}  // namespace

TEST(ShippedTopics, EverySubjectOfTheKeyTableAndTheGlossaryOpenRealText) {
  Shipped s;
  int subjects = 0;
  for (const topics::TopicFileKeys& file : topics::KeyTable)
    for (int i = 0; i < file.Count; ++i) {
      std::string code = *topics::TopicCodeForKey(static_cast<uint32_t>(file.Keys[i]));
      EXPECT_TRUE(s.Opens(code)) << code;
      const state::TopicBuffer& b = state::Image().Topic;
      EXPECT_GE(b.SectionLast - b.SectionFirst + 1, 22) << code;
      ++subjects;
    }
  EXPECT_EQ(subjects, 218);
  EXPECT_TRUE(s.Opens(topics::GlossaryCode));
}

TEST(ShippedTopics, EveryIndexEntryLeadsToASubjectThatOpens) {
  Shipped s;
  std::set<uint32_t> keys;
  for (int i = 1; i < topics::SubjectIndexCount; ++i) keys.insert(topics::SubjectIndex[i].Key);
  for (uint32_t key : keys) {
    auto code = topics::TopicCodeForKey(key);
    ASSERT_TRUE(code.has_value()) << key;
    EXPECT_TRUE(s.Opens(*code)) << key;
  }
}

TEST(ShippedTopics, EveryNameOfASeeAlsoListIsALinkToAnotherSubject) {
  Shipped s;
  int lists = 0, links = 0;
  for (const topics::TopicFileKeys& file : topics::KeyTable)
    for (int i = 0; i < file.Count; ++i) {
      std::string code = *topics::TopicCodeForKey(static_cast<uint32_t>(file.Keys[i]));
      ASSERT_TRUE(s.Opens(code)) << code;
      const state::TopicBuffer& b = state::Image().Topic;
      std::vector<std::string_view> lines;
      for (int line = b.SectionFirst; line <= b.SectionLast; ++line) lines.emplace_back(b.Lines[line]);
      std::vector<topics::SeeAlsoName> names = topics::SeeAlsoNames(lines);
      std::vector<topics::ViewerLink> found = topics::SectionLinks();
      EXPECT_EQ(found.size(), names.size()) << code;
      for (const topics::ViewerLink& link : found) EXPECT_NE(link.Code, code) << code << ": " << link.Name;
      for (const std::string_view line : lines) lists += line.rfind(topics::SeeAlsoOpening, 0) == 0;
      links += static_cast<int>(found.size());
    }
  EXPECT_EQ(lists, 218);
  EXPECT_GT(links, 600);
}
