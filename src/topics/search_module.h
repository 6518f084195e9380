// What the search module offers the program that loads it: one entry that gives its table of
// operations. Both sides are built together, so that C++ types pass between them.
#pragma once

#include <string>

#include "topics/search_engine.h"

namespace topics {

struct SearchRequest {
  std::string Text;
  SearchScope Scope = SearchScope::Everything;
  size_t Max = 400;
};

constexpr int SearchModuleVersion = 1;
constexpr const char* SearchModuleEntry = "BrixleySearchModule";
constexpr const char* SearchModuleFile = "brixsrch.so";
constexpr const char* SearchIndexFile = "BRIXSRCH";

struct SearchModule {
  int Version;
  // An engine on the index at the path; nullptr and why when it cannot be opened.
  void* (*Open)(const char* indexPath, std::string* why);
  void (*Close)(void* engine);
  void (*Search)(void* engine, const SearchRequest& request, SearchResult& result);
};

using SearchModuleEntryFunction = const SearchModule* (*)();

}  // namespace topics
