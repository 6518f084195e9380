#include "topics/search_engine.h"

#include <system_error>

#include "os/dos_files.h"
#include "os/helper_process.h"
#include "os/program_layout.h"
#include "topics/search_wire.h"
#include "topics/topic_text.h"

namespace topics {

namespace {

constexpr const char* HelperFile = "brixsrch";
constexpr const char* IndexFile = "BRIXSRCH";
constexpr int StartDeadlineMs = 5000;   // the helper's library loaded and the index opened
constexpr int SearchDeadlineMs = 5000;

os::HelperProcess& TheHelper() {
  static os::HelperProcess helper;
  return helper;
}

std::filesystem::path& HelperPathSet() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path HelperPath() {
  if (!HelperPathSet().empty()) return HelperPathSet();
  std::filesystem::path program = os::ExecutablePath();
  std::filesystem::path beside = program.parent_path() / HelperFile;
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside;
  return program.parent_path().parent_path() / "lib" / "brixley" / HelperFile;
}

// A frame from the helper within the deadline.
bool ReadFrame(int deadlineMs, std::string& body) {
  std::string head;
  if (!os::ReadFromHelper(TheHelper(), FrameHeadSize, deadlineMs, head)) return false;
  long length = FrameLength(head);
  return length >= 0 &&
         os::ReadFromHelper(TheHelper(), static_cast<size_t>(length), deadlineMs, body);
}

// Starts the helper on the index; its first frame is empty when the index is open, else why not.
bool Start(std::string& why) {
  if (TheHelper().Pid > 0) return true;
  auto index = os::ResolveDosPath(TopicDosPath(IndexFile));
  if (!index) {
    why = "the search index " + std::string(IndexFile) + " is missing";
    return false;
  }
  if (!os::StartHelper(HelperPath(), {index->string()}, TheHelper(), why)) return false;
  std::string hello;
  if (!ReadFrame(StartDeadlineMs, hello)) {
    why = "the search helper " + HelperPath().string() + " did not start";
    FreeSearchEngine();
    return false;
  }
  if (!hello.empty()) {
    why = "the search index cannot be read: " + hello;
    FreeSearchEngine();
    return false;
  }
  return true;
}

}  // namespace

SearchResult Search(std::string_view text, SearchScope scope, size_t max) {
  SearchResult result;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return result;
  if (!Start(result.Problem)) return result;
  std::string body;
  if (!os::WriteToHelper(TheHelper(), Frame(EncodeRequest({std::string(text), scope, max}))) ||
      !ReadFrame(SearchDeadlineMs, body) || !DecodeResult(body, result)) {
    FreeSearchEngine();
    result = SearchResult{};
    result.Problem = "the search helper stopped answering";
  }
  return result;
}

void PrepareSearch() {
  std::string why;
  Start(why);
}

bool SearchEngineLoaded() { return TheHelper().Pid > 0; }

void FreeSearchEngine() { os::EndHelper(TheHelper()); }

void SetSearchHelperPath(const std::filesystem::path& path) { HelperPathSet() = path; }

}  // namespace topics
