#include "topics/search_terms.h"

#include <xapian.h>

namespace topics {

namespace {

const Xapian::Stem& English() {
  static const Xapian::Stem stem("english");
  return stem;
}

}  // namespace

std::string TermOfWord(const std::string& folded) {
  if (!IsAlphabetic(folded) && folded.find('\'') == std::string::npos) return folded;
  return English()(folded);
}

std::string JoinedTerm(const std::string& first, const std::string& second) {
  return TermOfWord(first + second);
}

std::string PhraseKey(const std::vector<std::string>& words) {
  std::string key;
  for (const std::string& w : words) key += (key.empty() ? "" : " ") + TermOfWord(w);
  return key;
}

}  // namespace topics
