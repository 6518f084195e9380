// search_indexer SOURCES SYNONYMS OUTPUT: builds the search index of the topic sources in
// SOURCES (the texts as the packed files hold them) with the synonym table SYNONYMS into the
// file OUTPUT. A synonym line that cannot be read, or a target that no text holds, fails the
// build, naming file and line.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "search_index_builder.h"
#include "search_synonyms.h"
#include "topic_marks.h"

namespace fs = std::filesystem;

namespace {

fs::path Sources;

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> TopicLines(const std::string& fileName) {
  return topic_tools::ReadMarks(ReadLines(Sources / (fileName + ".txt"))).Lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: search_indexer SOURCES SYNONYMS OUTPUT\n");
    return 2;
  }
  Sources = argv[1];
  fs::path synonymFile = argv[2];
  std::vector<topic_tools::Problem> problems;
  if (!fs::exists(synonymFile)) problems.push_back({0, "cannot be read"});
  std::vector<topic_tools::SynonymRule> rules = topic_tools::ReadSynonyms(ReadLines(synonymFile), problems);
  if (problems.empty()) topic_tools::BuildSearchIndex(TopicLines, rules, argv[3], problems);
  for (const topic_tools::Problem& p : problems)
    std::fprintf(stderr, "%s:%d: %s\n", synonymFile.c_str(), p.Line, p.What.c_str());
  return problems.empty() ? 0 : 1;
}
