// What the program and its search helper say to each other over their socket: a request (the
// text, the scope, the most hits wanted) and a result, each one frame: its length in eight hex
// digits, then its fields, each a length in hex, a colon and its bytes.
#pragma once

#include <string>

#include "topics/search_engine.h"

namespace topics {

struct SearchRequest {
  std::string Text;
  SearchScope Scope = SearchScope::Everything;
  size_t Max = 400;
};

constexpr size_t FrameHeadSize = 8;
constexpr size_t MaxFrameSize = 64u << 20;

std::string EncodeRequest(const SearchRequest& request);
bool DecodeRequest(const std::string& body, SearchRequest& request);
std::string EncodeResult(const SearchResult& result);
bool DecodeResult(const std::string& body, SearchResult& result);

// A frame of the body; the length a frame's head gives, or -1 when it is no head.
std::string Frame(const std::string& body);
long FrameLength(const std::string& head);

}  // namespace topics
