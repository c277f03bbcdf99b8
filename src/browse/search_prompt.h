// The question for a search text on the bottom line.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "console/console.h"

namespace zentab {

inline constexpr std::size_t kSearchTextLimit = 60;

// Reads a text, shown as typed: Backspace takes back a whole character, ESC cancels, RETURN
// ends it. Nothing (nullopt) for ESC or an empty text. Row 25 is left as the prompt drew it.
std::optional<Bytes> askSearchText(Console& console);

}  // namespace zentab
