#include "topics/search_wire.h"

#include <charconv>
#include <cstdio>

namespace topics {

namespace {

void Put(std::string& out, std::string_view field) {
  char length[24];
  std::snprintf(length, sizeof length, "%zx:", field.size());
  out += length;
  out += field;
}

void PutNumber(std::string& out, long long value) { Put(out, std::to_string(value)); }

struct Reader {
  std::string_view Rest;
  bool Ok = true;

  std::string_view Field() {
    size_t colon = Rest.find(':');
    size_t length = 0;
    if (!Ok || colon == std::string_view::npos) return Fail();
    auto [end, error] = std::from_chars(Rest.data(), Rest.data() + colon, length, 16);
    if (error != std::errc() || end != Rest.data() + colon || length > Rest.size() - colon - 1) return Fail();
    // Only the form written is read: no leading zeros, lower-case digits.
    char written[24];
    std::snprintf(written, sizeof written, "%zx", length);
    if (Rest.substr(0, colon) != written) return Fail();
    std::string_view field = Rest.substr(colon + 1, length);
    Rest.remove_prefix(colon + 1 + length);
    return field;
  }
  std::string Text() { return std::string(Field()); }
  long long Number(long long low, long long high) {
    std::string_view field = Field();
    long long value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (!Ok || error != std::errc() || end != field.data() + field.size() || value < low || value > high ||
        field != std::to_string(value)) {
      Fail();
      return low;
    }
    return value;
  }
  std::string_view Fail() {
    Ok = false;
    return {};
  }
};

constexpr long long MostItems = 1'000'000;

}  // namespace

std::string EncodeRequest(const SearchRequest& r) {
  std::string out;
  Put(out, r.Text);
  PutNumber(out, static_cast<int>(r.Scope));
  PutNumber(out, static_cast<long long>(r.Max));
  return out;
}

bool DecodeRequest(const std::string& body, SearchRequest& r) {
  Reader in{body};
  r.Text = in.Text();
  r.Scope = static_cast<SearchScope>(in.Number(0, 2));
  r.Max = static_cast<size_t>(in.Number(0, MostItems));
  return in.Ok && in.Rest.empty();
}

std::string EncodeResult(const SearchResult& result) {
  std::string out;
  Put(out, result.Corrected);
  Put(out, result.Typed);
  Put(out, result.Problem);
  PutNumber(out, static_cast<long long>(result.Hits.size()));
  for (const SearchHit& h : result.Hits) {
    PutNumber(out, static_cast<int>(h.Kind));
    Put(out, h.Code);
    Put(out, h.Name);
    Put(out, h.Area);
    PutNumber(out, h.Tool);
    PutNumber(out, h.InName);
    PutNumber(out, h.SectionLine);
    Put(out, h.LineText);
    PutNumber(out, static_cast<long long>(h.MatchAt));
    PutNumber(out, static_cast<long long>(h.Lines.size()));
    for (const SearchLine& l : h.Lines) {
      PutNumber(out, l.SectionLine);
      Put(out, l.Text);
    }
    PutNumber(out, static_cast<long long>(h.Marks.size()));
    for (const std::string& m : h.Marks) Put(out, m);
  }
  return out;
}

bool DecodeResult(const std::string& body, SearchResult& result) {
  Reader in{body};
  result = SearchResult{};
  result.Corrected = in.Text();
  result.Typed = in.Text();
  result.Problem = in.Text();
  long long hits = in.Number(0, MostItems);
  for (long long i = 0; in.Ok && i < hits; ++i) {
    SearchHit h;
    h.Kind = static_cast<HitKind>(in.Number(0, 2));
    h.Code = in.Text();
    h.Name = in.Text();
    h.Area = in.Text();
    h.Tool = static_cast<int>(in.Number(-1, 1000));
    h.InName = in.Number(0, 1) != 0;
    h.SectionLine = static_cast<int>(in.Number(0, MostItems));
    h.LineText = in.Text();
    h.MatchAt = static_cast<size_t>(in.Number(0, MostItems));
    long long lines = in.Number(0, MostItems);
    for (long long k = 0; in.Ok && k < lines; ++k) {
      int number = static_cast<int>(in.Number(0, MostItems));
      h.Lines.push_back({number, in.Text()});
    }
    long long marks = in.Number(0, MostItems);
    for (long long k = 0; in.Ok && k < marks; ++k) h.Marks.push_back(in.Text());
    result.Hits.push_back(std::move(h));
  }
  return in.Ok && in.Rest.empty();
}

std::string Frame(const std::string& body) {
  char head[FrameHeadSize + 1];
  std::snprintf(head, sizeof head, "%08zx", body.size());
  return std::string(head, FrameHeadSize) + body;
}

long FrameLength(const std::string& head) {
  size_t length = 0;
  if (head.size() != FrameHeadSize) return -1;
  auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), length, 16);
  if (error != std::errc() || end != head.data() + head.size() || length > MaxFrameSize) return -1;
  return static_cast<long>(length);
}

}  // namespace topics
