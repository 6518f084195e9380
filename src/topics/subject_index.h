// The subject index: the alphabetical list of subject names with type-ahead search.
#pragma once

#include <cstdint>
#include <optional>

namespace topics {

// A key that leads nowhere.
constexpr uint32_t NoKey = 0xFFFFFFFF;

// The key of the entry chosen with Enter (0 for the heading); none after Esc or when the list
// cannot be shown.
std::optional<uint32_t> RunSubjectIndex();

}  // namespace topics
