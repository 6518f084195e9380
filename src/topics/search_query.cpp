#include "topics/search_query.h"

#include <algorithm>

#include "topics/search_document.h"
#include "topics/search_terms.h"
#include "topics/search_words.h"

namespace topics {

namespace {

constexpr size_t MinPrefixLetters = 4;   // a shorter last word matches whole words only
constexpr size_t MaxPrefixWords = 40;
constexpr size_t MinSplitLetters = 6;    // "breakeven" is also looked for as "break even"
constexpr size_t MinSplitPart = 4;
constexpr size_t MaxSynonymWords = 4;
constexpr unsigned SpellingDistance = 2;
constexpr double NameWeight = 4.0;

using Terms = std::vector<std::string>;

Xapian::Query FormQuery(const Terms& terms, const std::string& prefix) {
  std::vector<Xapian::Query> parts;
  for (const std::string& t : terms) parts.emplace_back(prefix + t);
  if (parts.size() == 1) return parts[0];
  return Xapian::Query(Xapian::Query::OP_PHRASE, parts.begin(), parts.end(), static_cast<unsigned>(parts.size()));
}

// A word of the reference's texts, as its spelling list holds them.
bool IsReferenceWord(const Xapian::Database& db, const std::string& word) {
  Xapian::TermIterator it = db.spellings_begin();
  it.skip_to(word);
  return it != db.spellings_end() && *it == word;
}

// A concept found by any of its forms, in the body or in the names.
QueryConcept ConceptOf(std::vector<Terms> forms) {
  std::vector<Xapian::Query> body, names;
  for (const Terms& f : forms) {
    body.push_back(FormQuery(f, ""));
    names.push_back(FormQuery(f, NameTermPrefix));
  }
  Xapian::Query inNames(Xapian::Query::OP_OR, names.begin(), names.end());
  Xapian::Query query(Xapian::Query::OP_OR, Xapian::Query(Xapian::Query::OP_OR, body.begin(), body.end()),
                      Xapian::Query(Xapian::Query::OP_SCALE_WEIGHT, inNames, NameWeight));
  return QueryConcept{std::move(forms), std::move(query)};
}

void AddSynonyms(const Xapian::Database& db, const std::string& key, std::vector<Terms>& forms) {
  for (auto it = db.synonyms_begin(key); it != db.synonyms_end(key); ++it) {
    Terms form;
    std::string target = *it;
    for (size_t at = 0; at <= target.size();) {
      size_t space = target.find(' ', at);
      if (space == std::string::npos) space = target.size();
      form.push_back(target.substr(at, space - at));
      at = space + 1;
    }
    forms.push_back(std::move(form));
  }
}

// Some word of the reference's texts begins with the text and is longer.
bool WordBegins(const Xapian::Database& db, const std::string& text) {
  Xapian::TermIterator it = db.spellings_begin();
  it.skip_to(text);
  if (it != db.spellings_end() && *it == text) ++it;
  return it != db.spellings_end() && (*it).compare(0, text.size(), text) == 0;
}

// The words of the reference that begin with the text, as terms.
void AddPrefixForms(const Xapian::Database& db, const std::string& word, std::vector<Terms>& forms) {
  Xapian::TermIterator it = db.spellings_begin();
  it.skip_to(word);
  size_t taken = 0;
  for (; it != db.spellings_end() && taken < MaxPrefixWords; ++it) {
    std::string found = *it;
    if (found.compare(0, word.size(), word) != 0) break;
    Terms form{TermOfWord(found)};
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form), ++taken;
  }
}

// "breakeven" as two words the reference holds side by side.
void AddSplitForms(const Xapian::Database& db, const std::string& word, std::vector<Terms>& forms) {
  for (size_t at = MinSplitPart; at + MinSplitPart <= word.size(); ++at) {
    std::string first = word.substr(0, at), second = word.substr(at);
    if (!IsReferenceWord(db, first) || !IsReferenceWord(db, second)) continue;
    Terms form{TermOfWord(first), TermOfWord(second)};
    Xapian::Enquire enquire(db);
    enquire.set_query(FormQuery(form, ""));
    if (!enquire.get_mset(0, 1).empty()) forms.push_back(form);
  }
}

// The forms of one word typed alone; empty when the reference holds none of them.
std::vector<Terms> WordForms(const Xapian::Database& db, const std::string& word, bool last) {
  std::vector<Terms> forms;
  std::string term = TermOfWord(word);
  if (db.get_termfreq(term) > 0) forms.push_back({term});
  AddSynonyms(db, term, forms);
  if (word != term) AddSynonyms(db, word, forms);
  bool alphabetic = IsAlphabetic(word);
  if (alphabetic && last && word.size() >= MinPrefixLetters) AddPrefixForms(db, word, forms);
  if (alphabetic && word.size() >= MinSplitLetters && db.get_termfreq(term) == 0) AddSplitForms(db, word, forms);
  return forms;
}

struct Builder {
  const Xapian::Database& Db;
  std::string_view Text;
  std::vector<SearchWord> Words;  // the words outside quotes, stop words taken out
  bool TrailingBlank;
  BuiltQuery Built;
  std::string Corrected;
  long Shift = 0;  // how much longer Corrected is than Text up to here

  bool IsLast(size_t i) const { return i + 1 == Words.size() && !TrailingBlank; }

  void Replace(const SearchWord& w, const std::string& with) {
    Corrected.replace(static_cast<size_t>(static_cast<long>(w.Begin) + Shift), w.End - w.Begin, with);
    Shift += static_cast<long>(with.size()) - static_cast<long>(w.End - w.Begin);
  }

  // The longest run of words from i that the synonym table names; 0 for none.
  size_t SynonymRun(size_t i, std::vector<Terms>& forms) const {
    for (size_t n = std::min(MaxSynonymWords, Words.size() - i); n >= 2; --n) {
      std::vector<std::string> run;
      for (size_t k = 0; k < n; ++k) run.push_back(Words[i + k].Text);
      std::vector<Terms> found;
      AddSynonyms(Db, PhraseKey(run), found);
      if (found.empty()) continue;
      Terms own;
      for (const std::string& w : run) own.push_back(TermOfWord(w));
      forms.push_back(own);
      forms.insert(forms.end(), found.begin(), found.end());
      return n;
    }
    return 0;
  }

  size_t AddHyphenated(size_t i) {
    size_t end = i;
    while (end + 1 < Words.size() && Words[end].HyphenToNext) ++end;
    Terms parts;
    std::string joined;
    for (size_t k = i; k <= end; ++k) {
      parts.push_back(TermOfWord(Words[k].Text));
      joined += Words[k].Text;
    }
    std::vector<Terms> forms{parts, {TermOfWord(joined)}};
    AddSynonyms(Db, PhraseKey({joined}), forms);
    Built.Concepts.push_back(ConceptOf(forms));
    return end + 1;
  }

  size_t AddWord(size_t i) {
    const SearchWord& w = Words[i];
    std::vector<Terms> forms = WordForms(Db, w.Text, IsLast(i));
    // Two words that the reference also writes as one ("break even", "breakeven").
    if (i + 1 < Words.size()) {
      std::string joined = JoinedTerm(w.Text, Words[i + 1].Text);
      std::vector<Terms> second = WordForms(Db, Words[i + 1].Text, IsLast(i + 1));
      if (HoldsTerm(joined) && !forms.empty() && !second.empty()) {
        QueryConcept first = ConceptOf(forms), next = ConceptOf(second);
        Xapian::Query both(Xapian::Query::OP_AND, first.Query, next.Query);
        QueryConcept one = ConceptOf({{joined}});
        std::vector<Terms> all = forms;
        all.insert(all.end(), second.begin(), second.end());
        all.push_back({joined});
        Built.Concepts.push_back({all, Xapian::Query(Xapian::Query::OP_OR, both, one.Query)});
        return i + 2;
      }
    }
    // A word that no text writes, and no beginning of one: the closest word that a text writes,
    // beside what its stem finds.
    bool beginning = IsLast(i) && WordBegins(Db, w.Text);
    if (IsAlphabetic(w.Text) && w.Text.size() >= MinPrefixLetters && !IsReferenceWord(Db, w.Text) && !beginning) {
      std::string suggestion = Db.get_spelling_suggestion(w.Text, SpellingDistance);
      if (!suggestion.empty()) {
        for (Terms& form : WordForms(Db, suggestion, false))
          if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
        Replace(w, suggestion);
      }
    }
    // A word the reference does not hold at all still must be found: it finds nothing.
    if (forms.empty()) forms.push_back({TermOfWord(w.Text)});
    Built.Concepts.push_back(ConceptOf(forms));
    return i + 1;
  }

  bool HoldsTerm(const std::string& term) const { return Db.get_termfreq(term) > 0; }

  void AddWords() {
    for (size_t i = 0; i < Words.size();) {
      std::vector<Terms> forms;
      if (size_t n = SynonymRun(i, forms)) {
        Built.Concepts.push_back(ConceptOf(forms));
        i += n;
      } else if (Words[i].HyphenToNext && i + 1 < Words.size()) {
        i = AddHyphenated(i);
      } else {
        i = AddWord(i);
      }
    }
  }
};

}  // namespace

BuiltQuery BuildQuery(const Xapian::Database& db, std::string_view text) {
  Builder b{db, text, {}, !text.empty() && (text.back() == ' ' || text.back() == '\t'), {}, std::string(text), 0};
  std::vector<QueryPart> parts = PartsOfQuery(text);
  bool onlyStopWords = true;
  for (const QueryPart& p : parts)
    onlyStopWords = onlyStopWords && !p.Quoted && IsStopWord(p.Words.front().Text);
  for (const QueryPart& p : parts) {
    if (p.Quoted) {
      Terms phrase;
      for (const SearchWord& w : p.Words) phrase.push_back(TermOfWord(w.Text));
      b.Built.Concepts.push_back(ConceptOf({phrase}));
    } else if (onlyStopWords || !IsStopWord(p.Words.front().Text)) {
      b.Words.push_back(p.Words.front());
    }
  }
  b.AddWords();
  if (b.Corrected != text) b.Built.Corrected = b.Corrected;
  return b.Built;
}

Xapian::Query Combined(const BuiltQuery& built, bool all) {
  std::vector<Xapian::Query> parts;
  for (const QueryConcept& c : built.Concepts) parts.push_back(c.Query);
  return Xapian::Query(all ? Xapian::Query::OP_AND : Xapian::Query::OP_OR, parts.begin(), parts.end());
}

}  // namespace topics
