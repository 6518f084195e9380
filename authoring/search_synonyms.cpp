#include "search_synonyms.h"

namespace topic_tools {

namespace {

std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    size_t next = text.find(separator, at);
    parts.push_back(Trim(text.substr(at, next == std::string::npos ? std::string::npos : next - at)));
    if (next == std::string::npos) return parts;
    at = next + separator.size();
  }
}

bool AllFilled(const std::vector<std::string>& parts) {
  for (const std::string& p : parts)
    if (p.empty()) return false;
  return !parts.empty();
}

}  // namespace

std::vector<SynonymRule> ReadSynonyms(const std::vector<std::string>& lines,
                                      std::vector<Problem>& problems) {
  std::vector<SynonymRule> rules;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = Trim(lines[i]);
    int number = static_cast<int>(i + 1);
    if (line.empty() || line[0] == '#') continue;
    size_t arrow = line.find("->");
    SynonymRule rule{number, {}, {}, false};
    if (arrow != std::string::npos) {
      rule.Keys = SplitAt(line.substr(0, arrow), ",");
      rule.Targets = SplitAt(line.substr(arrow + 2), ",");
    } else if (line.find(" = ") != std::string::npos) {
      rule.Keys = SplitAt(line, " = ");
      rule.Targets = rule.Keys;
      rule.Group = true;
    }
    if (!AllFilled(rule.Keys) || !AllFilled(rule.Targets) || (rule.Group && rule.Keys.size() < 2)) {
      problems.push_back({number, "a synonym line is \"keys -> targets\" or \"phrase = phrase\""});
      continue;
    }
    rules.push_back(std::move(rule));
  }
  return rules;
}

std::vector<std::pair<std::string, std::string>> SynonymPairs(const std::vector<SynonymRule>& rules) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const SynonymRule& rule : rules)
    for (const std::string& key : rule.Keys)
      for (const std::string& target : rule.Targets)
        if (!rule.Group || key != target) pairs.emplace_back(key, target);
  return pairs;
}

std::vector<Problem> CheckSynonymTargets(const std::vector<SynonymRule>& rules,
                                         const std::function<bool(const std::string&)>& occurs) {
  std::vector<Problem> problems;
  for (const SynonymRule& rule : rules)
    for (const std::string& target : rule.Targets)
      if (!occurs(target))
        problems.push_back({rule.Line, "the synonym target \"" + target + "\" occurs in no text"});
  return problems;
}

}  // namespace topic_tools
