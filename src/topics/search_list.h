// Search everything from the topic menu: the words asked for on row 25, the subjects and terms
// that hold them in a pick list, best first, each opened at its first matching line with the
// matches marked; Esc from a subject comes back to the list at once.
#pragma once

namespace topics {

// Runs the search until Esc in the prompt or in the list; the main screen is drawn again when
// the list was shown. False when the program is to end (see ShowTopic).
[[nodiscard]] bool RunTextSearch();

}  // namespace topics
