/*
 * Bounds-checked reading and adding for the list.
 */
#include "program/file_list.h"

#include <utility>

namespace zentab {

const ListEntry& FileList::at(int index) const {
  // Static, so the returned reference outlives the call.
  static const ListEntry none;
  return holds(index) ? entries_[static_cast<std::size_t>(index)] : none;
}

bool FileList::add(ListEntry entry) {
  if (full()) return false;
  entries_.push_back(std::move(entry));
  return true;
}

}  // namespace zentab
