// What a key does to the list screen's page and cursor row.
#pragma once

#include "program/program.h"

namespace zentab {

// Moves `page` and `row` for the cursor and page keys; every other key leaves them alone.
// The left arrow turns forwards and the right arrow backwards, as on the original keyboard.
void applyListKey(BrowseState& state, const FileList& files, const Bytes& key);

}  // namespace zentab
