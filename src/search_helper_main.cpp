// brixsrch INDEX: the search helper. The program starts it at its first search with a socket as
// standard input and output, and ends it by closing the socket. It opens the index, answers with
// an empty frame (or a frame saying why the index cannot be read), then answers each request
// frame with a result frame until its input ends. Only this program links the full-text library.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "topics/search_run.h"
#include "topics/search_wire.h"

namespace {

bool ReadAll(size_t count, std::string& bytes) {
  bytes.assign(count, '\0');
  size_t got = 0;
  while (got < count) {
    ssize_t n = read(0, bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(1, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Xapian::Database db;
  try {
    db = Xapian::Database(argv[1]);
  } catch (const Xapian::Error& e) {
    WriteAll(topics::Frame(e.get_msg().empty() ? "unreadable" : e.get_msg()));
    return 1;
  }
  if (!WriteAll(topics::Frame(""))) return 1;
  for (std::string head, body;;) {
    if (!ReadAll(topics::FrameHeadSize, head)) return 0;
    long length = topics::FrameLength(head);
    if (length < 0 || !ReadAll(static_cast<size_t>(length), body)) return 1;
    topics::SearchRequest request;
    topics::SearchResult result;
    if (!topics::DecodeRequest(body, request))
      result.Problem = "the request could not be read";
    else
      topics::RunSearch(db, request, result);
    if (!WriteAll(topics::Frame(topics::EncodeResult(result)))) return 1;
  }
}
