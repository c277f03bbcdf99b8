// The viewer's keys: what each does, and the table its help box shows.
#pragma once

#include <vector>

#include "browse/key_table.h"
#include "program/program.h"
#include "program/step.h"

namespace zentab {

enum class ViewerAction {
  PreviousFile,
  NextFile,
  PreviousPage,
  NextPage,
  NextPageOrList,
  Search,
  SearchAgain,
  Edit,
  Delete,
  Undo,
  Rewrite,
  Pad,
  Quit,
  Help,
  None,
};

const std::vector<KeyBinding<ViewerAction>>& viewerKeyTable();
ViewerAction viewerActionOf(const Bytes& key);

// Moves `page` and `current` (and the list position for RETURN after the last page) and names
// the step that follows. The left arrow stops at the first file; the other forward moves go
// on from the last file to the first. Help and search are the viewer's own business: here
// they only show the page again.
Step applyViewerKey(BrowseState& state, const FileList& files, const Bytes& key);
Step applyViewerAction(BrowseState& state, const FileList& files, ViewerAction action);

}  // namespace zentab
