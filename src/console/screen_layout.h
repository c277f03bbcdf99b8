// Where the screens put things on the 80x25 text screen.
#pragma once

namespace zentab {

// The list and the viewer show twenty entries or lines a page.
inline constexpr int kEntriesPerPage = 20;

}  // namespace zentab
