/*
 * Turns key texts into list actions and moves the cursor for them. One table feeds both the lookup
 * and the help box, so the two agree. A move first sets page or row, then checks the slot it
 * landed on and falls back to a filled row. The screen calls applyListAction directly when it
 * already has the action, as after a mouse event.
 */
#include "browse/list_keys.h"

#include "console/keys.h"
#include "console/screen_layout.h"

namespace zentab {

namespace {

constexpr int kLastRow = kEntriesPerPage - 1;

// Looks at the position as it stands now, so call it after the move: page 2, row 5 asks for slot
// 45.
bool slotEmpty(const BrowseState& state, const FileList& files) {
  return !files.holds(state.page * kEntriesPerPage + state.row);
}

}  // namespace

const std::vector<KeyBinding<ListAction>>& listKeyTable() {
  using namespace keys;
  // The lookup takes the first row that holds a key, so a key text repeated further down would
  // never act.
  static const std::vector<KeyBinding<ListAction>> table = {
      {{kUp}, {"↑", "カーソルを上へ（ページの中で回る）"}, ListAction::Up},
      {{kDown}, {"↓", "カーソルを下へ（ページの中で回る）"}, ListAction::Down},
      {{kRollUp, kLeft}, {"ROLL UP (PgDn) / ←", "次のページ"}, ListAction::NextPage},
      {{kRollDown, kRight}, {"ROLL DOWN (PgUp) / →", "前のページ"}, ListAction::PreviousPage},
      {{kReturn}, {"RETURN", "カーソルのファイルを読む"}, ListAction::Open},
      {letterKeys('R', kKanaR), {"R", "作業中のファイルをアップ用に"}, ListAction::Rewrite},
      {letterKeys('U', kKanaU), {"U", "最後の削除を元に戻す（番号も）"}, ListAction::Undo},
      {{kEscape}, {"ESC", "終了"}, ListAction::Quit},
      {{kHelp, function(1), "?"}, {"HELP (End) / F1 / ?", "このヘルプ"}, ListAction::Help},
  };
  return table;
}

ListAction listActionOf(const Bytes& key) {
  return actionOf(listKeyTable(), key, ListAction::None);
}

void applyListKey(BrowseState& state, const FileList& files, const Bytes& key) {
  applyListAction(state, files, listActionOf(key));
}

void applyListAction(BrowseState& state, const FileList& files, ListAction action) {
  switch (action) {
    case ListAction::NextPage:
      // On the last page both page and row stay as they are.
      if (state.page + 1 > state.lastListPage) {
        state.page = state.lastListPage;
      } else {
        ++state.page;
        state.row = 0;
      }
      break;
    case ListAction::PreviousPage:
      if (state.page - 1 < 0) {
        state.page = 0;
      } else {
        --state.page;
        state.row = kLastRow;
      }
      if (slotEmpty(state, files)) state.row = state.lastListRow;
      break;
    case ListAction::Up:
      state.row = static_cast<std::int16_t>(state.row - 1 < 0 ? kLastRow : state.row - 1);
      // On a last page of 7 entries, Up from row 0 goes to 19, finds it empty and takes
      // lastListRow.
      if (slotEmpty(state, files)) state.row = state.lastListRow;
      break;
    case ListAction::Down:
      state.row = static_cast<std::int16_t>(state.row + 1 > kLastRow ? 0 : state.row + 1);
      // On that same page, Down from row 6 reaches empty row 7 and returns to the top.
      if (slotEmpty(state, files)) state.row = 0;
      break;
    default:
      break;
  }
}

}  // namespace zentab
