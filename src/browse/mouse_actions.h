// What the mouse does on the list screen and in the viewer: the wheel turns the pages as the
// page keys do; on the list a click on a row moves the cursor there, and a click on the
// cursor's row opens it (so a double click on any row opens it).
#pragma once

#include "browse/list_keys.h"
#include "browse/viewer_keys.h"
#include "console/input_event.h"

namespace zentab {

struct ListPointing {
  ListAction action = ListAction::None;
  int row = 0;  // for Point: the row of the page clicked, 0 to 19
};

ListPointing listActionOfMouse(const BrowseState& state, const FileList& files,
                               const MouseEvent& mouse);
ViewerAction viewerActionOfMouse(const MouseEvent& mouse);

}  // namespace zentab
