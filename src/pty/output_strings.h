// The record's upkeep of the pieces of output it keeps as bytes (pty/output_strings.cpp), called
// from its reading of the tokens (pty/output_state.cpp).
#pragma once

#include <string_view>

#include "pty/output_state.h"
#include "pty/output_tokens.h"

namespace pty {

// Keeps the piece the output broke off in, once the bytes are taken (OutputState::Unfinished).
void KeepUnfinished(OutputState& s, std::string_view bytes);
// Follows a piece of an OSC: OSC 8 opens a hyperlink or ends it (OutputState::Link).
void FollowLink(OutputState& s, const OutputToken& t);

}  // namespace pty
