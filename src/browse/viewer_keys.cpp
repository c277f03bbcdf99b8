#include "browse/viewer_keys.h"

#include "browse/list_entry.h"
#include "console/keys.h"

namespace zentab {

namespace {

Step previousFile(BrowseState& state) {
  if (state.current - 1 < 0) {
    state.current = 0;
    state.page = 0;
    return Step::ShowViewerPage;
  }
  --state.current;
  return Step::OpenCurrentFile;
}

Step nextFile(BrowseState& state, const FileList& files) {
  state.current = static_cast<std::int16_t>(nextFileIndex(files, state.current));
  return Step::OpenCurrentFile;
}

}  // namespace

Step applyViewerKey(BrowseState& state, const FileList& files, const Bytes& key) {
  using namespace keys;
  if (key == kLeft) return previousFile(state);
  if (key == kRight) return nextFile(state, files);
  if (key == kUp || key == kRollDown) {
    if (state.page == 0) return previousFile(state);
    --state.page;
    return Step::ShowViewerPage;
  }
  if (key == kDown || key == kRollUp) {
    if (state.page + 1 > state.lastViewPage) return nextFile(state, files);
    ++state.page;
    return Step::ShowViewerPage;
  }
  if (isCommand(key, 'W', kKanaW)) return Step::EditFile;
  if (isCommand(key, 'K', kKanaK)) return Step::DeleteFile;
  if (isCommand(key, 'R', kKanaR)) return Step::UpExtRewrite;
  if (isCommand(key, 'P', kKanaP)) return Step::UploadPad;
  if (isCommand(key, 'Q', kKanaQ) || key == kEscape) return Step::AskQuit;
  if (key == kReturn) {
    if (state.page + 1 > state.lastViewPage) {
      state.current = static_cast<std::int16_t>(nextFileIndex(files, state.current));
      state.savedPage = static_cast<std::int16_t>(state.current / kEntriesPerPage);
      state.savedRow = static_cast<std::int16_t>(state.current % kEntriesPerPage);
      return Step::EnterListScreen;
    }
    ++state.page;
    return Step::ShowViewerPage;
  }
  return Step::ShowViewerPage;
}

}  // namespace zentab
