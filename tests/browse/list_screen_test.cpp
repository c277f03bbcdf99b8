/*
 * Drives the list screen through the whole program with scripted keys and checks state and screen
 * together. ListRun writes the replies, plays the keys and stops with the program still waiting;
 * expectCursorOn and expectPage then compare its fields with what the rows show. Entry index i
 * belongs on page i / 20, at screen row 4 + i % 20. The later tests go into the viewer and back to
 * see where the cursor returns.
 */
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

// The program on a series of one-line replies, run until the keys are used up.
class ListRun {
 public:
  // Replies and keys must be in place before run(). A constructor cannot use ASSERT_EQ, so a wrong
  // status is recorded and the test's own checks still follow.
  ListRun(int files, const std::vector<Bytes>& keys) {
    writeConfig(harness);
    writeSeries(harness, files);
    harness.keys(keys);
    EXPECT_EQ(harness.run(), -1);  // still waiting for a key
  }
  const Bytes& entry(int index) const { return harness.program.files.at(index).line(); }
  // The position is held as page and row, as the single index current and as a saved pair; all
  // must agree with the bar, which has colour 7 where other entries have 6.
  void expectCursorOn(int page, int row) {
    const BrowseState& state = harness.program.state;
    EXPECT_EQ(state.page, page);
    EXPECT_EQ(state.row, row);
    EXPECT_EQ(state.current, page * 20 + row);
    EXPECT_EQ(state.savedPage, page);
    EXPECT_EQ(state.savedRow, row);
    EXPECT_EQ(harness.colourAt(4 + row, 1), 7);
    EXPECT_EQ(rowStart(harness, 4 + row, entry(page * 20 + row).size()), entry(page * 20 + row));
  }
  // Rows 4 to 23 show the entries of `page` and are blank after the last one.
  void expectPage(int page) {
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      int index = page * 20 + i;
      // With 25 entries page 1 holds indexes 20 to 24 on rows 4 to 8; the rows after them must be
      // blank, with nothing of page 0 left over.
      if (harness.program.files.holds(index)) {
        EXPECT_EQ(rowStart(harness, 4 + i, entry(index).size()), entry(index));
      } else {
        EXPECT_THAT(harness.screen(), BlankRows(4 + i, 4 + i));
      }
    }
  }
  ProgramHarness harness;
};

TEST(ListScreen, ShowsTwentyEntriesWithTheCursorBarAndTheStatusLine) {
  ListRun run(25, {});
  EXPECT_EQ(run.harness.program.state.lastViewPage, -1);
  run.expectPage(0);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(run.harness.colourAt(4 + i, 1), 6) << i;
  run.expectCursorOn(0, 0);
  EXPECT_THAT(run.harness.screen(), BlankRows(24, 24));
  const Bytes status = "[  1/ 25]  < " + run.entry(0) + " > ";
  EXPECT_EQ(run.harness.row(25).substr(0, 9), Bytes(9, ' '));
  EXPECT_EQ(run.harness.row(25).substr(9, status.size()), status);
  EXPECT_EQ(run.harness.colourAt(25, 10), 2);
  // The text starts in column 10, after nine blanks, so its last byte is in column 9 + size().
  EXPECT_EQ(run.harness.colourAt(25, 9 + static_cast<int>(status.size())), 2);
}

// The list holds 100 replies; row 24 says how many more the directory holds, on every page.
TEST(ListScreen, SaysHowManyRepliesTheListCannotHold) {
  ListRun run(103, {keys::kRollUp});
  EXPECT_EQ(run.harness.program.files.size(), 100);
  EXPECT_EQ(run.harness.text(24),
            "ほかに 3 件のレス・ファイルがあります (リストに入るのは 100 件まで)");
  EXPECT_EQ(run.harness.program.state.page, 1);
}

TEST(ListScreen, PageKeysStopAtTheFirstAndTheLastPage) {
  struct Case {
    const char* what;
    std::vector<Bytes> keys;
    int page, row;
  };
  using namespace keys;
  const Case cases[] = {
      {"roll down on page 0 keeps the row", {kDown, kDown, kRollDown}, 0, 2},
      {"right on page 0 keeps the row", {kDown, kRight}, 0, 1},
      {"roll up shows page 1 with the cursor on its first entry", {kDown, kRollUp}, 1, 0},
      {"left turns forwards", {kLeft}, 1, 0},
      {"roll up on the last page keeps the row", {kRollUp, kDown, kRollUp, kLeft}, 1, 1},
      {"roll down from page 1 goes to row 19", {kRollUp, kRollDown}, 0, 19},
      {"up on row 0 of the last page goes to its last entry", {kRollUp, kUp}, 1, 4},
      {"down on the last entry goes to row 0", {kRollUp, kUp, kDown}, 1, 0},
      {"down on row 19 stays on the page", {kUp, kDown}, 0, 0},
      {"other keys leave the position", {kDown, keys::function(2), kHome, "x"}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListRun run(25, c.keys);
    run.expectCursorOn(c.page, c.row);
    run.expectPage(c.page);
    for (int i = 0; i < 20; ++i) {
      // Leaves out the cursor's row and, on page 1, the rows past index 24. The others must have
      // colour 6, so a bar left behind on an old row fails here.
      if (i != c.row && c.page * 20 + i < 25) {
        EXPECT_EQ(run.harness.colourAt(4 + i, 1), 6) << i;
      }
    }
  }
}

TEST(ListScreen, FewEntriesWrapWithinThePage) {
  ListRun run(5, {keys::kUp});
  run.expectCursorOn(0, 4);
  EXPECT_EQ(run.harness.colourAt(4, 1), 6);
  EXPECT_THAT(run.harness.screen(), BlankRows(9, 23));
}

TEST(ListScreen, ReturnOpensTheViewerOnTheEntryUnderTheCursor) {
  ListRun run(25, {keys::kRollUp, keys::kDown, keys::kDown, keys::kReturn});
  // Page 1 starts at index 20 and two downs add 2; the reply's own number is one higher, hence #23
  // below.
  EXPECT_EQ(run.harness.program.state.current, 22);
  EXPECT_EQ(run.harness.program.state.lastViewPage, 0);
  EXPECT_EQ(run.harness.text(4), "#23 Re: test");
  EXPECT_EQ(run.harness.program.lastKey, keys::kReturn);
}

TEST(ListScreen, ReturnAfterTheLastPageComesBackOnTheNextFile) {
  using namespace keys;
  // Index 24 is row 4 of page 1; the list comes back on index 25, row 5.
  ListRun run(30, {kRollUp, kDown, kDown, kDown, kDown, kReturn, kReturn});
  run.expectCursorOn(1, 5);
  run.expectPage(1);
  EXPECT_EQ(run.harness.program.state.lastViewPage, -1);
}

TEST(ListScreen, ReturnAfterTheLastFileComesBackOnTheFirst) {
  using namespace keys;
  // Up from row 0 of page 1 wraps to row 9, index 29, the last of 30. The first RETURN opens it
  // and the second goes on past it to index 0.
  ListRun run(30, {kRollUp, kUp, kReturn, kReturn});
  run.expectCursorOn(0, 0);
  run.expectPage(0);
}

TEST(ListScreen, QuitNoFromTheViewerComesBackWhereTheListWasLeft) {
  using namespace keys;
  // The viewer is entered on index 22 and moves on to index 24 before the quit question.
  ListRun run(30, {kRollUp, kDown, kDown, kReturn, kRight, kRight, "q", "n"});
  // Row 2 of page 1 is index 22; index 24, where the viewer stood, would be row 4.
  run.expectCursorOn(1, 2);
  run.expectPage(1);
  EXPECT_EQ(run.harness.program.state.lastViewPage, -1);
}

}  // namespace
}  // namespace zentab::test
