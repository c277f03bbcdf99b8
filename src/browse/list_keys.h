// The list screen's keys: what each does, and the table its help box shows.
#pragma once

#include <vector>

#include "browse/key_table.h"
#include "program/program.h"

namespace zentab {

// Point: the mouse moved the cursor to another row.
enum class ListAction {
  Up,
  Down,
  NextPage,
  PreviousPage,
  Open,
  Rewrite,
  Undo,
  Quit,
  Help,
  Point,
  None
};

const std::vector<KeyBinding<ListAction>>& listKeyTable();
ListAction listActionOf(const Bytes& key);

// Moves `page` and `row` for the cursor and page keys; every other key leaves them alone.
// The left arrow turns forwards and the right arrow backwards, as on the original keyboard.
void applyListKey(BrowseState& state, const FileList& files, const Bytes& key);
void applyListAction(BrowseState& state, const FileList& files, ListAction action);

}  // namespace zentab
