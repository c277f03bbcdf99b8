/*
 * Turns a mouse event into a list or viewer action by reading the browse state alone; carrying the
 * action out is left to the caller.
 */
#include "browse/mouse_actions.h"

#include "console/screen_layout.h"

namespace zentab {

namespace {

constexpr int kFirstListRow = 4;

}  // namespace

ListPointing listActionOfMouse(const BrowseState& state, const FileList& files,
                               const MouseEvent& mouse) {
  switch (mouse.kind) {
    case MouseEvent::Kind::WheelDown:
      return {ListAction::NextPage};
    case MouseEvent::Kind::WheelUp:
      return {ListAction::PreviousPage};
    case MouseEvent::Kind::Press:
      break;
  }
  const int row = mouse.row - kFirstListRow;
  // Screen row 4 is row 0 of the page, so on page 2 a press on row 7 gives row 3 and entry 2 * 20
  // + 3 = 43. The range check is needed besides holds: on page 1, screen row 3 gives -1, and entry
  // 19 exists.
  if (mouse.button != 0 || row < 0 || row >= kEntriesPerPage ||
      !files.holds(state.page * kEntriesPerPage + row)) {
    return {};
  }
  if (row == state.row) return {ListAction::Open};
  return {ListAction::Point, row};
}

ViewerAction viewerActionOfMouse(const MouseEvent& mouse) {
  switch (mouse.kind) {
    case MouseEvent::Kind::WheelDown:
      return ViewerAction::NextPage;
    case MouseEvent::Kind::WheelUp:
      return ViewerAction::PreviousPage;
    case MouseEvent::Kind::Press:
      break;
  }
  return ViewerAction::None;
}

}  // namespace zentab
