#include "topics/viewer_history.h"

#include <algorithm>
#include <cstring>

#include "state/program_image.h"

namespace topics {

namespace {

state::TopicHistory& History() { return state::Image().History; }

Place PlaceOf(const state::TopicPlace& kept) {
  return Place{std::string(kept.Code, strnlen(kept.Code, state::TopicCodeLength)), kept.TopLine,
               kept.LeftForGlossary};
}

}  // namespace

void RememberPlace(const Place& place) {
  state::TopicHistory& h = History();
  if (h.Count == state::HistoryDepth) {
    std::copy(h.Places + 1, h.Places + state::HistoryDepth, h.Places);
    --h.Count;
  }
  state::TopicPlace& kept = h.Places[h.Count++];
  kept = state::TopicPlace{};
  place.Code.copy(kept.Code, state::TopicCodeLength);
  kept.TopLine = place.TopLine;
  kept.LeftForGlossary = place.LeftForGlossary;
}

bool PeekLastPlace(Place& place) {
  const state::TopicHistory& h = History();
  if (h.Count <= 0) return false;
  place = PlaceOf(h.Places[h.Count - 1]);
  return true;
}

bool TakeLastPlace(Place& place) {
  if (!PeekLastPlace(place)) return false;
  --History().Count;
  return true;
}

int PlacesKept() { return History().Count; }

void ForgetPlaces() { History() = state::TopicHistory{}; }

}  // namespace topics
