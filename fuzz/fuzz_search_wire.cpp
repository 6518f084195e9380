// The frames between the program and its search helper, on any bytes: a request or a result is
// read whole or refused, and one that is read is written back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "topics/search_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  topics::SearchRequest request;
  if (topics::DecodeRequest(bytes, request) && topics::EncodeRequest(request) != bytes) std::abort();
  topics::SearchResult result;
  if (topics::DecodeResult(bytes, result) && topics::EncodeResult(result) != bytes) std::abort();
  long length = topics::FrameLength(bytes.substr(0, topics::FrameHeadSize));
  if (length > static_cast<long>(topics::MaxFrameSize)) std::abort();
  if (length >= 0 && topics::FrameLength(topics::Frame(std::string(static_cast<size_t>(length) % 64, 'x')).substr(0, 8)) !=
                         length % 64)
    std::abort();
  return 0;
}
