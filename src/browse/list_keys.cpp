#include "browse/list_keys.h"

#include "browse/list_entry.h"
#include "console/keys.h"

namespace zentab {

namespace {

constexpr int kLastRow = kEntriesPerPage - 1;

bool slotEmpty(const BrowseState& state, const FileList& files) {
  return entryAt(files, state.page * kEntriesPerPage + state.row).empty();
}

}  // namespace

void applyListKey(BrowseState& state, const FileList& files, const Bytes& key) {
  if (key == keys::kRollUp || key == keys::kLeft) {
    if (state.page + 1 > state.lastListPage) {
      state.page = state.lastListPage;
    } else {
      ++state.page;
      state.row = 0;
    }
  } else if (key == keys::kRollDown || key == keys::kRight) {
    if (state.page - 1 < 0) {
      state.page = 0;
    } else {
      --state.page;
      state.row = kLastRow;
    }
    if (slotEmpty(state, files)) state.row = state.lastListRow;
  } else if (key == keys::kUp) {
    state.row = static_cast<std::int16_t>(state.row - 1 < 0 ? kLastRow : state.row - 1);
    if (slotEmpty(state, files)) state.row = state.lastListRow;
  } else if (key == keys::kDown) {
    state.row = static_cast<std::int16_t>(state.row + 1 > kLastRow ? 0 : state.row + 1);
    if (slotEmpty(state, files)) state.row = 0;
  }
}

}  // namespace zentab
