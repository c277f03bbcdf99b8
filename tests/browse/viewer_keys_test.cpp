/*
 * Feeds single keys to applyViewerKey() with a hand-made state and file list, with no screen or
 * program around them. The function answers in two ways at once: it returns the step to take next
 * and changes the state that this step will work on. The table covers turning pages, changing
 * files and the command keys; a second test covers the list position stored on the way back to the
 * list.
 */
#include "browse/viewer_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace zentab {
namespace {

// The first three numbers are the state before the key, the last two the state expected after it.
struct ViewerKeyCase {
  const char* what;
  int current, page, lastViewPage;
  Bytes key;
  Step want;
  int wantCurrent, wantPage;
};

// A step to another file leaves the page number as it was: left from file 3, page 1 gives file 2,
// still page 1, with OpenCurrentFile. Only a turn within the file, or left on the first file,
// changes the page here. Command keys and keys without an action leave both numbers alone.
TEST(ViewerKeys, MovesBetweenPagesAndFiles) {
  using namespace keys;
  // Five files; the last one has index 4.
  const ViewerKeyCase cases[] = {
      {"left on the first file shows page 0 again", 0, 1, 2, kLeft, Step::ShowViewerPage, 0, 0},
      {"left goes to the previous file", 3, 1, 2, kLeft, Step::OpenCurrentFile, 2, 1},
      {"right goes to the next file", 3, 1, 2, kRight, Step::OpenCurrentFile, 4, 1},
      {"right on the last file wraps", 4, 1, 2, kRight, Step::OpenCurrentFile, 0, 1},
      {"up turns back a page", 3, 2, 2, kUp, Step::ShowViewerPage, 3, 1},
      {"roll down on page 0 opens the previous file", 3, 0, 2, kRollDown, Step::OpenCurrentFile, 2,
       0},
      {"up on page 0 of the first file shows it again", 0, 0, 2, kUp, Step::ShowViewerPage, 0, 0},
      {"down turns a page", 3, 0, 2, kDown, Step::ShowViewerPage, 3, 1},
      {"roll up on the last page opens the next file", 3, 2, 2, kRollUp, Step::OpenCurrentFile, 4,
       2},
      {"down on the last page of the last file wraps", 4, 0, 0, kDown, Step::OpenCurrentFile, 0, 0},
      {"RETURN turns a page", 3, 0, 1, kReturn, Step::ShowViewerPage, 3, 1},
      {"RETURN on the last page goes to the list", 3, 1, 1, kReturn, Step::EnterListScreen, 4, 1},
      {"W edits", 3, 0, 1, "W", Step::EditFile, 3, 0},
      {"w edits", 3, 0, 1, "w", Step::EditFile, 3, 0},
      {"kana W edits", 3, 0, 1, kKanaW, Step::EditFile, 3, 0},
      {"k deletes", 3, 0, 1, "k", Step::DeleteFile, 3, 0},
      {"kana K deletes", 3, 0, 1, kKanaK, Step::DeleteFile, 3, 0},
      {"R rewrites", 3, 0, 1, "R", Step::UpExtRewrite, 3, 0},
      {"kana R rewrites", 3, 0, 1, kKanaR, Step::UpExtRewrite, 3, 0},
      {"p writes the PAD", 3, 0, 1, "p", Step::UploadPad, 3, 0},
      {"kana P writes the PAD", 3, 0, 1, kKanaP, Step::UploadPad, 3, 0},
      {"q asks to quit", 3, 0, 1, "q", Step::AskQuit, 3, 0},
      {"kana Q asks to quit", 3, 0, 1, kKanaQ, Step::AskQuit, 3, 0},
      {"ESC asks to quit", 3, 0, 1, kEscape, Step::AskQuit, 3, 0},
      {"HOME redraws", 3, 1, 1, kHome, Step::ShowViewerPage, 3, 1},
      {"f2 redraws", 3, 1, 1, keys::function(2), Step::ShowViewerPage, 3, 1},
      {"x redraws", 3, 1, 1, "x", Step::ShowViewerPage, 3, 1},
  };
  // Only the number of entries matters for the moves: wrapping goes from index 4 to index 0.
  FileList files;
  for (int i = 0; i < 5; ++i) files.add(ListEntry("FILE" + std::to_string(i)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrowseState state;
    state.current = static_cast<std::int16_t>(c.current);
    state.page = static_cast<std::int16_t>(c.page);
    state.lastViewPage = static_cast<std::int16_t>(c.lastViewPage);
    // Values that no position in a five-file list can have (its entries are on page 0, rows 0 to
    // 4), so that an unwanted store would show.
    state.savedPage = 3;
    state.savedRow = 7;
    EXPECT_EQ(applyViewerKey(state, files, c.key), c.want);
    EXPECT_EQ(state.current, c.wantCurrent);
    EXPECT_EQ(state.page, c.wantPage);
    // Going back to the list is the one step in this table that may store a list position; the
    // next test checks its values.
    if (c.want != Step::EnterListScreen) {
      EXPECT_EQ(state.savedPage, 3);
      EXPECT_EQ(state.savedRow, 7);
    }
  }
}

// The list has 20 entries a page, so index n is stored as page n / 20, row n % 20. From file 24
// the next is 25, which gives page 1, row 5. The page fields keep their defaults, with which
// RETURN already counts as pressed on the last page.
TEST(ViewerKeys, ReturnAfterTheLastPageStoresTheNextFilesListPosition) {
  FileList files;
  for (int i = 0; i < 30; ++i) files.add(ListEntry("FILE" + std::to_string(i)));
  BrowseState state;
  state.current = 24;
  EXPECT_EQ(applyViewerKey(state, files, keys::kReturn), Step::EnterListScreen);
  EXPECT_EQ(state.savedPage, 1);
  EXPECT_EQ(state.savedRow, 5);

  // The same state goes on from the call before, so only the file index needs setting again.
  state.current = 29;  // the last file: back to the first
  EXPECT_EQ(applyViewerKey(state, files, keys::kReturn), Step::EnterListScreen);
  EXPECT_EQ(state.savedPage, 0);
  EXPECT_EQ(state.savedRow, 0);
}

}  // namespace
}  // namespace zentab
