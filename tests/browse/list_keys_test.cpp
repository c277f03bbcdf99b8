/*
 * Checks how keys move the list's cursor by calling applyListKey on a hand-built state, with no
 * screen or device involved. Each table row gives a list size, a starting position and a key, and
 * the page and row expected afterwards. List and state are built afresh for every row, so the
 * cases cannot influence one another.
 */
#include "browse/list_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace zentab {
namespace {

FileList listOf(int count) {
  FileList files;
  for (int i = 0; i < count; ++i) files.add(ListEntry("ENTRY" + std::to_string(i)));
  return files;
}

struct ListKeyCase {
  const char* what;
  int count;
  int page, row;
  Bytes key;
  int wantPage, wantRow;
};

TEST(ListKeys, MovesAndWrapsByTheTable) {
  using namespace keys;
  // The sizes sit around the 20-entry page: 20 fills one page exactly, 21 leaves a single entry on
  // the second, and 45 gives a full middle page and a last one of five.
  const ListKeyCase cases[] = {
      {"few entries: roll up keeps the row", 5, 0, 3, kRollUp, 0, 3},
      {"few entries: left keeps the row", 5, 0, 3, kLeft, 0, 3},
      {"few entries: roll down keeps the row", 5, 0, 3, kRollDown, 0, 3},
      {"few entries: up on row 0 goes to the last entry", 5, 0, 0, kUp, 0, 4},
      {"few entries: down on the last entry goes to row 0", 5, 0, 4, kDown, 0, 0},
      {"20 entries: down on row 19 goes to row 0", 20, 0, 19, kDown, 0, 0},
      {"20 entries: roll up changes nothing", 20, 0, 7, kRollUp, 0, 7},
      {"21 entries: roll up shows page 1 on its one entry", 21, 0, 7, kRollUp, 1, 0},
      {"21 entries: left turns forwards too", 21, 0, 7, kLeft, 1, 0},
      {"21 entries: roll down goes to row 19 of page 0", 21, 1, 0, kRollDown, 0, 19},
      {"21 entries: right turns backwards too", 21, 1, 0, kRight, 0, 19},
      {"21 entries: up on page 1 row 0 stays", 21, 1, 0, kUp, 1, 0},
      {"21 entries: down on page 1 row 0 stays", 21, 1, 0, kDown, 1, 0},
      {"45 entries: down on row 19 of a full page stays on the page", 45, 1, 19, kDown, 1, 0},
      {"45 entries: up on row 0 of a full page goes to row 19", 45, 1, 0, kUp, 1, 19},
      {"45 entries: up on row 0 of the last page goes to its last row", 45, 2, 0, kUp, 2, 4},
      {"45 entries: roll up on the last page keeps the row", 45, 2, 3, kRollUp, 2, 3},
      {"45 entries: roll down on page 0 keeps the row", 45, 0, 12, kRollDown, 0, 12},
      {"100 entries: roll up from page 3 goes to row 0 of page 4", 100, 3, 9, kRollUp, 4, 0},
      {"other keys change nothing", 45, 1, 6, keys::function(2), 1, 6},
      {"RETURN changes nothing", 45, 1, 6, kReturn, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileList files = listOf(c.count);
    BrowseState state;
    // The state must agree with the list about its last entry: 45 entries give page 44 / 20 = 2
    // and row 44 % 20 = 4. A count of 0 would give row -1, so a case needs at least one entry.
    state.lastListPage = static_cast<std::int16_t>((c.count - 1) / 20);
    state.lastListRow = static_cast<std::int16_t>((c.count - 1) % 20);
    state.page = static_cast<std::int16_t>(c.page);
    state.row = static_cast<std::int16_t>(c.row);
    applyListKey(state, files, c.key);
    EXPECT_EQ(state.page, c.wantPage);
    EXPECT_EQ(state.row, c.wantRow);
  }
}

}  // namespace
}  // namespace zentab
