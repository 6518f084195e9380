#include "search_index_builder.h"

#include <xapian.h>

#include <system_error>

#include "topics/key_table.h"
#include "topics/search_document.h"
#include "topics/search_terms.h"
#include "topics/search_tools.h"
#include "topics/subject_catalog.h"
#include "topics/topic_reader.h"
#include "topics/topic_text.h"

namespace fs = std::filesystem;

namespace topic_tools {

namespace {

using topics::IndexedDocument;
using topics::SearchWord;

constexpr size_t MinSpellingWord = 4;

std::string WithoutSubTopic(const std::string& name) {
  const std::string note = " (sub-topic)";
  size_t at = name.find(note);
  return at == std::string::npos ? name : name.substr(0, at);
}

// The terms of the words at positions from first on; a hyphenated pair also as one word.
unsigned IndexWords(Xapian::Document& doc, Xapian::WritableDatabase& db,
                    const std::vector<SearchWord>& words, unsigned first, const std::string& prefix) {
  unsigned position = first;
  for (size_t i = 0; i < words.size(); ++i, ++position) {
    const SearchWord& w = words[i];
    doc.add_posting(prefix + topics::TermOfWord(w.Text), position);
    if (w.HyphenToNext && i + 1 < words.size())
      doc.add_posting(prefix + topics::JoinedTerm(w.Text, words[i + 1].Text), position);
    if (topics::IsAlphabetic(w.Text) && w.Text.size() >= MinSpellingWord) db.add_spelling(w.Text);
  }
  return position;
}

void AddDocument(Xapian::WritableDatabase& db, IndexedDocument d, const std::vector<std::string>& lines) {
  Xapian::Document doc;
  unsigned position = 1;
  for (const std::string& line : lines) {
    d.Lines.push_back({position, line});
    position = IndexWords(doc, db, topics::WordsOfText(line), position, "");
  }
  unsigned namePosition = topics::NamePositionBase;
  std::vector<std::string> names = d.Names;
  d.Names.clear();
  for (const std::string& name : names) {
    std::string folded = topics::FoldName(name);
    bool known = false;
    for (const std::string& n : d.Names) known = known || n == folded;
    if (known) continue;
    d.Names.push_back(folded);
    namePosition = IndexWords(doc, db, topics::WordsOfText(name), namePosition, topics::NameTermPrefix) +
                   topics::NamePositionGap;
  }
  doc.add_boolean_term(topics::KindTerm(d.Kind));
  doc.set_data(topics::EncodeDocument(d));
  db.add_document(doc);
}

// The phrase stands in a text or a name.
bool Occurs(Xapian::Database& db, const std::string& phrase) {
  for (const std::string prefix : {"", topics::NameTermPrefix}) {
    std::vector<std::string> terms;
    for (const SearchWord& w : topics::WordsOfText(phrase)) terms.push_back(prefix + topics::TermOfWord(w.Text));
    if (terms.empty()) return false;
    Xapian::Query query = terms.size() == 1 ? Xapian::Query(terms[0])
                                            : Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end());
    Xapian::Enquire enquire(db);
    enquire.set_query(query);
    if (!enquire.get_mset(0, 1).empty()) return true;
  }
  return false;
}

bool AddTexts(Xapian::WritableDatabase& db, TopicLinesSource topicLines, std::vector<Problem>& problems) {
  std::string loadedFile;
  std::vector<std::string> fileLines, section;
  auto sectionOf = [&](const std::string& code) {
    std::string file = topics::NameOfTopic(code).File;
    if (file != loadedFile) fileLines = topicLines(loadedFile = file);
    return topics::SectionOf(fileLines, code, section);
  };
  for (const topics::Subject& s : topics::Subjects()) {
    if (!sectionOf(s.Code)) {
      problems.push_back({0, "the section of " + s.Code + " (" + s.Name + ") is missing"});
      return false;
    }
    IndexedDocument d{topics::HitKind::Subject, s.Code, s.Name, s.Area, -1, 0, {s.Name}, {}};
    for (const std::string& n : s.MenuNames) d.Names.push_back(n);
    for (const std::string& n : s.IndexNames) d.Names.push_back(WithoutSubTopic(n));
    AddDocument(db, d, section);
  }
  for (size_t i = 0; i < std::size(topics::SearchTools); ++i) {
    const topics::SearchTool& tool = topics::SearchTools[i];
    AddDocument(db, IndexedDocument{topics::HitKind::Tool, "", tool.Name, "", static_cast<int>(i), 0, {tool.Name}, {}},
                {tool.Name, tool.Text});
  }
  if (!sectionOf(topics::GlossaryCode)) {
    problems.push_back({0, "the glossary's section is missing"});
    return false;
  }
  for (const topics::GlossaryTerm& term : topics::GlossaryTerms(section)) {
    std::vector<std::string> lines(section.begin() + term.FirstLine,
                                   section.begin() + term.FirstLine + term.LineCount);
    AddDocument(db, IndexedDocument{topics::HitKind::Term, topics::GlossaryCode, term.Name, "Glossary", -1,
                                    term.FirstLine, {term.Name}, {}},
                lines);
  }
  return true;
}

}  // namespace

bool BuildSearchIndex(TopicLinesSource topicLines, const std::vector<SynonymRule>& synonyms,
                      const fs::path& output, std::vector<Problem>& problems) {
  fs::path work = output.string() + ".build";
  fs::path written = output.string() + ".new";
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::remove(written, ec);
  try {
    {
      Xapian::WritableDatabase db(work.string(), Xapian::DB_CREATE_OR_OVERWRITE | Xapian::DB_BACKEND_GLASS);
      if (!AddTexts(db, topicLines, problems)) {
        fs::remove_all(work, ec);
        return false;
      }
      db.commit();
      for (const Problem& p : CheckSynonymTargets(synonyms, [&](const std::string& t) { return Occurs(db, t); }))
        problems.push_back(p);
      if (!problems.empty()) {
        fs::remove_all(work, ec);
        return false;
      }
      for (const auto& [key, target] : SynonymPairs(synonyms)) {
        // A query's stop words are left out before its words are looked up: so are the key's.
        std::vector<std::string> keyWords, targetWords;
        for (const SearchWord& w : topics::WordsOfText(key))
          if (!topics::IsStopWord(w.Text)) keyWords.push_back(w.Text);
        if (keyWords.empty())
          for (const SearchWord& w : topics::WordsOfText(key)) keyWords.push_back(w.Text);
        for (const SearchWord& w : topics::WordsOfText(target)) targetWords.push_back(w.Text);
        db.add_synonym(topics::PhraseKey(keyWords), topics::PhraseKey(targetWords));
      }
      db.commit();
      db.compact(written.string(), Xapian::DBCOMPACT_SINGLE_FILE | Xapian::DBCOMPACT_NO_RENUMBER);
    }
    fs::rename(written, output);
    fs::remove_all(work, ec);
  } catch (const Xapian::Error& e) {
    problems.push_back({0, "the index cannot be written: " + e.get_msg()});
    return false;
  } catch (const fs::filesystem_error& e) {
    problems.push_back({0, std::string("the index cannot be written: ") + e.what()});
    return false;
  }
  return true;
}

}  // namespace topic_tools
