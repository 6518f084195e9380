// A search on the index: the query built, the hits ranked by how much of the query their names
// hold (a subject named exactly as asked first), subjects and tools before glossary terms that
// merely define the words, the name the query covers most, then BM25 over the names and the text;
// each hit with its lines that hold a match and the words matched.
#pragma once

#include <xapian.h>

#include "topics/search_wire.h"

namespace topics {

void RunSearch(const Xapian::Database& db, const SearchRequest& request, SearchResult& result);

}  // namespace topics
