// Memory set aside for later use whose contents do not matter meanwhile: its whole pages are
// given back to the system, which gives them back zeroed when they are next touched.
#pragma once

#include <cstdint>
#include <span>

namespace os {

void ReleasePages(std::span<uint8_t> bytes);

}  // namespace os
