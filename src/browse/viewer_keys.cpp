/*
 * Maps keys to viewer actions through one table, and actions to the step that the program takes
 * next. Moves within a file change `page` alone; a move to another file changes `current` and
 * returns OpenCurrentFile, whose handler reads the file and sets `page` and lastViewPage. Nothing
 * is read or drawn here.
 */
#include "browse/viewer_keys.h"

#include "console/keys.h"
#include "console/screen_layout.h"

namespace zentab {

namespace {

Step previousFile(BrowseState& state) {
  // At the first file the page goes back to 0, and ShowViewerPage suffices because the same file
  // is still loaded.
  if (state.current - 1 < 0) {
    state.current = 0;
    state.page = 0;
    return Step::ShowViewerPage;
  }
  --state.current;
  return Step::OpenCurrentFile;
}

Step nextFile(BrowseState& state, const FileList& files) {
  state.current = static_cast<std::int16_t>(files.nextIndex(state.current));
  return Step::OpenCurrentFile;
}

}  // namespace

// Key lookup and the help box both use this table, so a binding added here appears in both. It is
// built at the first call and kept, so the reference stays valid.
const std::vector<KeyBinding<ViewerAction>>& viewerKeyTable() {
  using namespace keys;
  using A = ViewerAction;
  static const std::vector<KeyBinding<ViewerAction>> table = {
      {{kLeft}, {"←", "前のファイル"}, A::PreviousFile},
      {{kRight}, {"→", "次のファイル"}, A::NextFile},
      {{kUp, kRollDown},
       {"↑ / ROLL DOWN (PgUp)", "前のページ（先頭では前のファイル）"},
       A::PreviousPage},
      {{kDown, kRollUp}, {"↓ / ROLL UP (PgDn)", "次のページ（最後では次のファイル）"}, A::NextPage},
      {{kReturn}, {"RETURN", "次のページ（最後では一覧へ戻る）"}, A::NextPageOrList},
      {{"/"}, {"/", "文字列を探す（次のファイルへも続く）"}, A::Search},
      {letterKeys('N', kKanaN), {"N", "同じ文字列で次を探す"}, A::SearchAgain},
      {letterKeys('W', kKanaW), {"W", "エディタで編集する"}, A::Edit},
      {letterKeys('K', kKanaK), {"K", "ゴミ箱へ移して後の番号を詰める"}, A::Delete},
      {letterKeys('U', kKanaU), {"U", "最後の削除を元に戻す（番号も）"}, A::Undo},
      {letterKeys('R', kKanaR), {"R", "作業中のファイルをアップ用に"}, A::Rewrite},
      {letterKeys('P', kKanaP), {"P", "アップ用ＰＡＤを書く"}, A::Pad},
      {{"Q", "q", kKanaQ, kEscape}, {"Q / ESC", "終了"}, A::Quit},
      {{kHelp, function(1), "?"}, {"HELP (End) / F1 / ?", "このヘルプ"}, A::Help},
  };
  return table;
}

ViewerAction viewerActionOf(const Bytes& key) {
  // A key without a binding gives None, which applyViewerAction turns into showing the page again.
  return actionOf(viewerKeyTable(), key, ViewerAction::None);
}

Step applyViewerKey(BrowseState& state, const FileList& files, const Bytes& key) {
  return applyViewerAction(state, files, viewerActionOf(key));
}

Step applyViewerAction(BrowseState& state, const FileList& files, ViewerAction action) {
  switch (action) {
    case ViewerAction::PreviousFile:
      return previousFile(state);
    case ViewerAction::NextFile:
      return nextFile(state, files);
    case ViewerAction::PreviousPage:
      // The previous file opens at its first page, not its last, since opening sets `page` to 0.
      if (state.page == 0) return previousFile(state);
      --state.page;
      return Step::ShowViewerPage;
    case ViewerAction::NextPage:
      // lastViewPage is an index from 0: if it is 2, page 1 moves on to 2, and page 2 goes to the
      // next file.
      if (state.page + 1 > state.lastViewPage) return nextFile(state, files);
      ++state.page;
      return Step::ShowViewerPage;
    case ViewerAction::NextPageOrList:
      if (state.page + 1 > state.lastViewPage) {
        // `current` is moved on before returnToListAt is called, so the list is entered with the
        // next file as the current one.
        state.current = static_cast<std::int16_t>(files.nextIndex(state.current));
        state.returnToListAt(files.size());
        return Step::EnterListScreen;
      }
      ++state.page;
      return Step::ShowViewerPage;
    case ViewerAction::Edit:
      return Step::EditFile;
    case ViewerAction::Delete:
      return Step::DeleteFile;
    case ViewerAction::Undo:
      return Step::UndoDelete;
    case ViewerAction::Rewrite:
      return Step::UpExtRewrite;
    case ViewerAction::Pad:
      return Step::UploadPad;
    case ViewerAction::Quit:
      return Step::AskQuit;
    // Help, Search and SearchAgain are handled in showViewerPage before it calls this, so from
    // there only None, from an unbound key, arrives here.
    default:
      return Step::ShowViewerPage;
  }
}

}  // namespace zentab
