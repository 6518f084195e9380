#include "topics/search_run.h"

#include <algorithm>
#include <memory>
#include <set>

#include "topics/search_document.h"
#include "topics/search_query.h"
#include "topics/search_terms.h"

namespace topics {

namespace {

constexpr Xapian::doccount Candidates = 600;

struct Ranked {
  SearchHit Hit;
  bool ExactName;
  double NameConcepts;  // the concepts of the query in the names, a phrase's part in part; a
                        // glossary term's count half, as the subjects explain what terms define
  double Coverage;      // how much of its best name the query covers
  int NameWords;        // the query's words as typed in the names
  double Weight;
};

std::string Folded(std::string_view text) {
  std::string folded;
  for (const SearchWord& w : WordsOfText(text)) folded += (folded.empty() ? "" : " ") + w.Text;
  return folded;
}

double ConceptsInNames(const BuiltQuery& built, const std::set<std::string>& matched) {
  double count = 0;
  for (const QueryConcept& c : built.Concepts) {
    double best = 0;
    for (const auto& form : c.Forms) {
      size_t in = 0;
      for (const std::string& t : form) in += matched.count(NameTermPrefix + t);
      if (!form.empty()) best = std::max(best, static_cast<double>(in) / static_cast<double>(form.size()));
    }
    count += best;
  }
  return count;
}

std::set<std::string> TermsOfQuery(const BuiltQuery& built) {
  std::set<std::string> terms;
  for (const QueryConcept& c : built.Concepts)
    for (const auto& form : c.Forms) terms.insert(form.begin(), form.end());
  return terms;
}

// The share of a name's words (stop words aside) that the query's terms hold, for its best name:
// "Sales Tax" is all of it for "sales tax", "Sales Tax - Purchase" two thirds.
double NameCoverage(const std::set<std::string>& queryTerms, const IndexedDocument& d) {
  double best = 0;
  for (const std::string& name : d.Names) {
    size_t words = 0, held = 0;
    for (const SearchWord& w : WordsOfText(name)) {
      if (IsStopWord(w.Text)) continue;
      ++words;
      held += queryTerms.count(TermOfWord(w.Text));
    }
    if (words) best = std::max(best, static_cast<double>(held) / static_cast<double>(words));
  }
  return best;
}

int WordsInNames(const std::string& asked, const IndexedDocument& d) {
  int count = 0;
  for (const SearchWord& w : WordsOfText(asked)) {
    bool in = false;
    for (const std::string& name : d.Names)
      for (const SearchWord& n : WordsOfText(name)) in = in || n.Text == w.Text;
    count += in;
  }
  return count;
}

// The lines holding the matched body terms, the first line (the first that holds the most of
// the terms) and the words matched as they stand in it.
void FillLines(const Xapian::Database& db, Xapian::docid id, const IndexedDocument& d,
               const std::set<std::string>& matched, SearchHit& hit) {
  std::vector<std::pair<unsigned, std::string>> positions;
  for (const std::string& term : matched) {
    if (term.compare(0, 1, NameTermPrefix) == 0 || term.compare(0, 2, "XK") == 0) continue;
    for (auto p = db.positionlist_begin(id, term); p != db.positionlist_end(id, term); ++p)
      positions.emplace_back(*p, term);
  }
  std::vector<std::set<std::string>> termsOfLine(d.Lines.size());
  for (const auto& [position, term] : positions) {
    auto after = std::upper_bound(d.Lines.begin(), d.Lines.end(), position,
                                  [](unsigned p, const IndexedLine& l) { return p < l.FirstPosition; });
    if (after == d.Lines.begin()) continue;
    termsOfLine[static_cast<size_t>(after - d.Lines.begin() - 1)].insert(term);
  }
  size_t best = d.Lines.size();
  for (size_t i = 0; i < d.Lines.size(); ++i) {
    if (termsOfLine[i].empty()) continue;
    hit.Lines.push_back({d.SectionBase + static_cast<int>(i), d.Lines[i].Text});
    if (best == d.Lines.size() || termsOfLine[i].size() > termsOfLine[best].size()) best = i;
  }
  if (best == d.Lines.size()) best = 0;
  if (d.Lines.empty()) return;
  const std::string& line = d.Lines[best].Text;
  size_t lead = line.find_first_not_of(' ');
  hit.SectionLine = d.SectionBase + static_cast<int>(best);
  hit.LineText = lead == std::string::npos ? std::string() : line.substr(lead);
  bool first = true;
  std::vector<SearchWord> words = WordsOfText(hit.LineText);
  for (size_t i = 0; i < words.size(); ++i) {
    const SearchWord& w = words[i];
    bool joined = w.HyphenToNext && i + 1 < words.size() && termsOfLine[best].count(JoinedTerm(w.Text, words[i + 1].Text));
    if (!termsOfLine[best].count(TermOfWord(w.Text)) && !joined) continue;
    if (first) hit.MatchAt = w.Begin;
    first = false;
    if (std::find(hit.Marks.begin(), hit.Marks.end(), w.Text) == hit.Marks.end()) hit.Marks.push_back(w.Text);
  }
}

Xapian::Query InScope(const Xapian::Query& query, SearchScope scope) {
  if (scope == SearchScope::Everything) return query;
  HitKind kind = scope == SearchScope::Terms ? HitKind::Term : HitKind::Subject;
  return Xapian::Query(Xapian::Query::OP_FILTER, query, Xapian::Query(KindTerm(kind)));
}

}  // namespace

void RunSearch(const Xapian::Database& db, const SearchRequest& request, SearchResult& result) {
  try {
    BuiltQuery built = BuildQuery(db, request.Text);
    if (built.Concepts.empty()) return;
    Xapian::Enquire enquire(db);
    enquire.set_query(InScope(Combined(built, true), request.Scope));
    Xapian::MSet found = enquire.get_mset(0, Candidates);
    if (found.empty() && built.Concepts.size() > 1) {
      enquire.set_query(InScope(Combined(built, false), request.Scope));
      found = enquire.get_mset(0, Candidates);
    }
    std::string asked = Folded(built.Corrected.empty() ? request.Text : built.Corrected);
    std::set<std::string> queryTerms = TermsOfQuery(built);
    std::vector<Ranked> ranked;
    for (auto it = found.begin(); it != found.end(); ++it) {
      IndexedDocument d;
      if (!DecodeDocument(it.get_document().get_data(), d)) continue;
      std::set<std::string> matched(enquire.get_matching_terms_begin(it), enquire.get_matching_terms_end(it));
      double inNames = ConceptsInNames(built, matched);
      Ranked r{SearchHit{}, false, d.Kind == HitKind::Term ? inNames / 2 : inNames, NameCoverage(queryTerms, d),
               WordsInNames(asked, d), it.get_weight()};
      for (const std::string& n : d.Names) r.ExactName = r.ExactName || (d.Kind != HitKind::Term && Folded(n) == asked);
      r.Hit.Kind = d.Kind;
      r.Hit.Code = d.Code;
      r.Hit.Name = d.Name;
      r.Hit.Area = d.Area;
      r.Hit.Tool = d.Tool;
      r.Hit.InName = inNames > 0;
      FillLines(db, *it, d, matched, r.Hit);
      ranked.push_back(std::move(r));
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
      if (a.ExactName != b.ExactName) return a.ExactName;
      if (a.NameConcepts != b.NameConcepts) return a.NameConcepts > b.NameConcepts;
      bool aTerm = a.Hit.Kind == HitKind::Term, bTerm = b.Hit.Kind == HitKind::Term;
      if (aTerm != bTerm) return bTerm;
      if (a.Coverage != b.Coverage) return a.Coverage > b.Coverage;
      if (a.NameWords != b.NameWords) return a.NameWords > b.NameWords;
      return a.Weight > b.Weight;
    });
    for (size_t i = 0; i < ranked.size() && i < request.Max; ++i) result.Hits.push_back(std::move(ranked[i].Hit));
    if (!built.Corrected.empty()) {
      result.Corrected = built.Corrected;
      result.Typed = request.Text;
    }
  } catch (const Xapian::Error& e) {
    result.Problem = "the search failed: " + e.get_msg();
  }
}

}  // namespace topics
