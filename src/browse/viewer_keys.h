// What a key does in the message viewer.
#pragma once

#include "program/program.h"
#include "program/step.h"

namespace zentab {

// Moves `page` and `current` (and the list position for RETURN after the last page) and names
// the step that follows. The left arrow stops at the first file; the other forward moves go
// on from the last file to the first.
Step applyViewerKey(BrowseState& state, const FileList& files, const Bytes& key);

}  // namespace zentab
