// The search index of the reference, built from the topic sources: a document for every
// subject (its section's lines, its menu and index names), every glossary term and every tool;
// the words of every text for spelling suggestions; the synonym table. Written as one file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "search_synonyms.h"

namespace topic_tools {

// The lines of the topic file of the name (BRIXB01 ...), as the reader shows them.
using TopicLinesSource = std::vector<std::string> (*)(const std::string& fileName);

// Builds the index into the file output; false, with what went wrong (a synonym target that
// occurs in no text, a subject without its section, a write that failed), when it cannot.
bool BuildSearchIndex(TopicLinesSource topicLines, const std::vector<SynonymRule>& synonyms,
                      const std::filesystem::path& output, std::vector<Problem>& problems);

}  // namespace topic_tools
