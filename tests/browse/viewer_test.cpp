/*
 * Runs the whole program on prepared replies and checks what the viewer leaves on the screen, in
 * the browsing state and in the store of message lines. Most tests go through ViewerRun, which
 * writes the files, queues the keys and runs until they are used up, giving status -1. The tests
 * on very long lines compare the scrolled screen with rows they work out themselves. The line cap
 * test calls the loading and drawing functions directly on the program's data instead of pressing
 * keys.
 */
#include <gtest/gtest.h>

#include "browse/message_lines.h"
#include "browse/viewer.h"
#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

using namespace keys;

// The program on replies ABC00001.TXT ...: the first ones with the given bodies, one-line
// replies "#n Re: test" after them; run until the keys are used up.
class ViewerRun {
 public:
  // The series is written first and the bodies replace its first files; keys have to be queued
  // before run(), which uses them up.
  ViewerRun(const std::vector<Bytes>& bodies, int files, const std::vector<Bytes>& keys) {
    writeConfig(harness);
    writeSeries(harness, files);
    for (size_t i = 0; i < bodies.size(); ++i) {
      writeReply(harness, seriesName(static_cast<int>(i)), bodies[i]);
    }
    harness.keys(keys);
    status = harness.run();
  }
  const BrowseState& state() const { return harness.program.state; }
  // The page mark takes the first eight columns of the status line, "**More**" or "**End **".
  std::string marker() const { return harness.text(25).substr(0, 8); }
  // Rows 4 to 24 hold exactly these lines, from row 4 on.
  void expectText(const std::vector<std::string>& lines) const {
    // Rows past the given lines must be blank, which catches remains of an earlier page. A full
    // page of 20 lines ends on row 23, so row 24 is checked as blank too.
    for (int row = 4; row <= 24; ++row) {
      size_t i = static_cast<size_t>(row - 4);
      EXPECT_EQ(harness.text(row), i < lines.size() ? lines[i] : "") << "row " << row;
    }
  }
  ProgramHarness harness;
  int status = 0;
};

// Both ends are included: numbered(1, 20) is a full page.
std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST(Viewer, ShowsTwentyLinesAPageInWhiteWithThePageMark) {
  ViewerRun run({numberedLines(21)}, 3, {kReturn});
  ASSERT_EQ(run.status, -1);
  EXPECT_EQ(run.state().lastViewPage, 1);
  EXPECT_EQ(run.state().page, 0);
  run.expectText(numbered(1, 20));
  for (int row = 4; row <= 23; ++row) EXPECT_EQ(run.harness.colourAt(row, 1), 7) << row;
  EXPECT_EQ(run.marker(), "**More**");
  EXPECT_EQ(run.harness.colourAt(25, 1), 6);
  const Bytes status = "[  1/  3]  < " + run.harness.program.files.at(0).line() + " > ";
  // Index 9 is column 10: the eight columns of the mark and one blank come before the file's
  // number.
  EXPECT_EQ(run.harness.row(25).substr(9, status.size()), status);
  EXPECT_EQ(run.harness.colourAt(25, 10), 2);
  // The header stays as the list screen drew it.
  EXPECT_NE(run.harness.text(2).find("ZENTAB.EXE"), std::string::npos);
}

TEST(Viewer, PagesOfShortAndOddFiles) {
  struct Case {
    const char* what;
    Bytes body;
    std::vector<Bytes> keys;
    std::vector<std::string> shown;
    const char* marker;
    int page, lastViewPage;
  };
  const Bytes marker = kEndMarker;
  const Case cases[] = {
      {"an empty file", "", {kReturn}, {}, "**End **", 0, 0},
      {"20 lines are one page", numberedLines(20), {kReturn}, numbered(1, 20), "**End **", 0, 0},
      {"the 21st line is page 1",
       numberedLines(21),
       {kReturn, kDown},
       {"line 21"},
       "**End **",
       1,
       1},
      {"roll up turns the page too",
       numberedLines(21),
       {kReturn, kRollUp},
       {"line 21"},
       "**End **",
       1,
       1},
      {"RETURN turns the page too",
       numberedLines(21),
       {kReturn, kReturn},
       {"line 21"},
       "**End **",
       1,
       1},
      {"up turns back",
       numberedLines(21),
       {kReturn, kDown, kUp},
       numbered(1, 20),
       "**More**",
       0,
       1},
      {"a last line without CR",
       "first\r\nsecond",
       {kReturn},
       {"first", "second"},
       "**End **",
       0,
       0},
      {"nothing after a Ctrl-Z",
       "first\r\nsec\x1aond\r\nthird\r\n",
       {kReturn},
       {"first", "sec"},
       "**End **",
       0,
       0},
      {"a marker line ends its page",
       "one\r\ntwo\r\n" + marker + "\r\n" + numberedLines(22),
       {kReturn},
       {"one", "two"},
       "**More**",
       0,
       1},
      {"the lines after the marker still show",
       "one\r\ntwo\r\n" + marker + "\r\n" + numberedLines(22),
       {kReturn, kDown},
       numbered(18, 22),
       "**End **",
       1,
       1},
      {"keys without an action redraw the page",
       numberedLines(30),
       {kReturn, kDown, keys::function(2), kHome, "x"},
       numbered(21, 30),
       "**End **",
       1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerRun run({c.body}, 3, c.keys);
    ASSERT_EQ(run.status, -1);
    EXPECT_EQ(run.state().current, 0);
    EXPECT_EQ(run.state().page, c.page);
    EXPECT_EQ(run.state().lastViewPage, c.lastViewPage);
    EXPECT_EQ(run.marker(), c.marker);
    run.expectText(c.shown);
  }
}

TEST(Viewer, TheStoreHoldsTheLinesAndTheEndMarker) {
  ViewerRun run({"first\r\nsec\x1aond\r\n"}, 1, {kReturn});
  const MessageLines& lines = run.harness.program.messageLines;
  ASSERT_EQ(lines.count(), 2u);
  EXPECT_EQ(keptLine(lines, 0), "first");
  EXPECT_EQ(keptLine(lines, 1), "sec");
  // The end marker is kept behind the last line at index count(), and is not counted itself.
  EXPECT_EQ(keptLine(lines, 2), kEndMarker);
  EXPECT_FALSE(lines.cut);
}

// Opening another file starts it on page 0, even when the one before was left on page 1. Up on the
// list's first entry goes to the last, which is how some cases reach file 4. An empty file has
// only page 0, so down leaves it at once.
TEST(Viewer, MovesBetweenFiles) {
  struct Case {
    const char* what;
    std::vector<Bytes> keys;
    int current, page;
    const char* firstLine;
  };
  // Files 0 and 2 have two pages, the others one line; five files.
  const Case cases[] = {
      {"empty file: down leaves at once", {kDown, kReturn, kDown}, 2, 0, "line 1"},
      {"empty file: RETURN goes back to the list", {kDown, kReturn, kReturn}, -1, 0, nullptr},
      {"roll down on page 0 opens the previous file on its first page",
       {kDown, kDown, kDown, kReturn, kRollDown},
       2,
       0,
       "line 1"},
      {"up on page 0 does the same", {kDown, kDown, kDown, kReturn, kUp}, 2, 0, "line 1"},
      {"left opens the previous file", {kDown, kDown, kReturn, kDown, kLeft}, 1, 0, ""},
      {"left on the first file shows its first page", {kReturn, kDown, kLeft}, 0, 0, "line 1"},
      {"up on the first page of the first file stays", {kReturn, kUp}, 0, 0, "line 1"},
      {"right opens the next file", {kReturn, kDown, kRight}, 1, 0, ""},
      {"right on the last file opens the first", {kUp, kReturn, kRight}, 0, 0, "line 1"},
      {"down on the last page of the last file opens the first",
       {kUp, kReturn, kDown},
       0,
       0,
       "line 1"},
      {"down past the last page opens the next file",
       {kDown, kDown, kReturn, kDown, kDown},
       3,
       0,
       "#4 Re: test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerRun run({numberedLines(30), "", numberedLines(30)}, 5, c.keys);
    ASSERT_EQ(run.status, -1);
    // No first line means that the keys lead back to the list. lastViewPage is -1 there, and no
    // viewer page is left to check.
    if (c.firstLine == nullptr) {
      EXPECT_EQ(run.state().lastViewPage, -1);
      continue;
    }
    EXPECT_EQ(run.state().current, c.current);
    EXPECT_EQ(run.state().page, c.page);
    EXPECT_EQ(run.harness.text(4), c.firstLine);
  }
}

TEST(Viewer, KeepsEveryLineOfALongFile) {
  std::vector<Bytes> keys{kReturn};
  // Page 12 is the last of 13 pages and holds the remaining ten lines. A further down would open
  // the second file.
  for (int i = 0; i < 12; ++i) keys.push_back(kDown);
  ViewerRun run({numberedLines(250)}, 2, keys);
  EXPECT_EQ(run.harness.program.messageLines.count(), 250u);
  EXPECT_EQ(run.state().lastViewPage, 12);
  EXPECT_EQ(run.state().page, 12);
  EXPECT_EQ(run.marker(), "**End **");
  run.expectText(numbered(241, 250));
}

// The screen after a page whose one line is longer than the screen: the line's last row on
// row 24 (the line end scrolls once more), the rows before it above, row 25 blank.
void expectTail(const ProgramHarness& harness, const std::vector<Bytes>& rowsBefore,
                const Bytes& lastRow) {
  // ASSERT in a helper leaves only the helper, but it is needed here because the loop below reads
  // 23 entries.
  ASSERT_EQ(rowsBefore.size(), 23u);
  for (int row = 1; row <= 23; ++row) {
    // The clock goes on at row 2, column 66, over whatever scrolled there.
    const size_t width = row == 2 ? 64 : 80;
    // Row 2 is compared only up to column 64, short of the clock.
    EXPECT_EQ(harness.row(row).substr(0, width),
              rowsBefore[static_cast<size_t>(row - 1)].substr(0, width))
        << "row " << row;
  }
  EXPECT_EQ(harness.row(24), lastRow + Bytes(80 - lastRow.size(), ' '));
  EXPECT_THAT(harness.screen(), BlankRows(25, 25));
}

// The first row takes x and 39 characters. The other 2961 fill 74 rows of 40 and leave one over,
// so the line needs 76 rows and scrolls far past the screen. The store must nevertheless give back
// all its bytes.
TEST(Viewer, KeepsALineOf6001BytesWhole) {
  // One byte, then 3000 double-byte characters: the 40th of them would begin in column 80 and
  // goes to the next row, whose 40 characters fill it exactly; the last one stands alone.
  const Bytes a = sj("あ");
  Bytes line = "x";
  for (int i = 0; i < 3000; ++i) line += a;
  ASSERT_EQ(line.size(), 6001u);
  ViewerRun run({line + "\r\nnext\r\n"}, 1, {kReturn});
  ASSERT_EQ(run.status, -1);
  const MessageLines& lines = run.harness.program.messageLines;
  ASSERT_EQ(lines.count(), 2u);
  EXPECT_EQ(keptLine(lines, 0), line);
  EXPECT_EQ(keptLine(lines, 1), "next");

  Bytes fullRow;
  for (int i = 0; i < 40; ++i) fullRow += a;
  // What is left above "next" on row 24 is the row with the single last character, and above that
  // 22 full rows of the same line.
  std::vector<Bytes> before(22, fullRow);
  before.push_back(a + Bytes(78, ' '));
  expectTail(run.harness, before, "next");
}

// 64 MiB is 67108864 bytes, or 838860 pieces of 80 bytes with 64 bytes over. The numbers in the
// pieces show exactly which part of the line is on each row, so a tail that is off by one row or
// one byte fails.
TEST(Viewer, ShowsTheFirstPageOfA64MiBLineAsTheWritingRulesGiveIt) {
  // Screen-wide pieces that carry their own number, and a last piece of 64 bytes.
  constexpr size_t kBytes = 64u << 20;
  // Eight digits and 72 letters make 80 bytes; the highest number, 838860, fits in the eight
  // digits.
  auto piece = [](size_t n) {
    char digits[24];  // room for any size_t, which GCC 14 checks
    std::snprintf(digits, sizeof digits, "%08zu", n);
    return Bytes(digits) + Bytes(72, static_cast<char>('a' + n % 26));
  };
  Bytes line;
  line.reserve(kBytes);
  size_t pieces = 0;
  while (line.size() + 80 <= kBytes) line += piece(pieces++);
  // The last piece is the beginning of the next numbered one, cut to the bytes that remain.
  const Bytes last = piece(pieces).substr(0, kBytes - line.size());
  line += last;
  ASSERT_EQ(last.size(), 64u);

  ViewerRun run({line}, 1, {kReturn});
  ASSERT_EQ(run.status, -1);
  EXPECT_EQ(run.harness.program.messageLines.count(), 1u);
  // Of the line the store keeps only where the end that stays on the screen begins.
  EXPECT_EQ(run.harness.program.messageLines.kept.size(), 0u);
  // One line is counted, but its bytes are not kept: the line has one entry in `tails` instead.
  EXPECT_EQ(run.harness.program.messageLines.tails.size(), 1u);
  std::vector<Bytes> before;
  // The last 23 full pieces, numbers 838837 to 838859, fill rows 1 to 23; the 64-byte rest is on
  // row 24.
  for (size_t n = pieces - 23; n < pieces; ++n) before.push_back(piece(n));
  expectTail(run.harness, before, last);
}

// The cap fills pages 0 to 32767 exactly, and 32767 is the largest page number an int16_t can
// hold. That is 32768 * 20 = 655360 lines; one line more in the file is enough to set `cut`.
TEST(Viewer, AFileCutAtTheLineCapSaysSoOnItsLastPage) {
  ProgramHarness harness;
  writeConfig(harness);
  Bytes body;
  for (size_t i = 1; i <= kMaxMessageLines + 1; ++i) body += "line " + std::to_string(i) + "\r\n";
  writeReply(harness, seriesName(0), body);
  Program& program = harness.program;
  // run() is not called here, so the directory and the file list have to be filled in by hand
  // before the file is loaded.
  program.settings.upDir = "A:\\UP";
  program.files.clear();
  program.files.add(ListEntry("ABC00001.TXT"));
  loadCurrentFile(program);
  ASSERT_TRUE(program.messageLines.cut);
  EXPECT_EQ(program.messageLines.count(), kMaxMessageLines);
  EXPECT_EQ(program.state.lastViewPage, 32767);

  // The page before the last is also full, but must leave row 24 blank: the notice belongs to the
  // last page only.
  for (int page : {32766, 32767}) {
    SCOPED_TRACE(page);
    program.state.page = static_cast<std::int16_t>(page);
    harness.device.addKey("x", harness.device.now() + 1000);  // a wait shows the screen
    showViewerPage(program);
    EXPECT_EQ(harness.text(23), "line " + std::to_string((page + 1) * 20));
    const bool last = page == 32767;
    EXPECT_EQ(harness.text(24), last ? "（行数が多すぎるため、ここから先は表示できません）" : "");
    if (last) {
      EXPECT_EQ(harness.colourAt(24, 1), 6);
    }
  }
}

// The text area has 21 rows, so 40 rows of page 0 push through it and leave remains everywhere.
// Page 1 has three lines on rows 4 to 9, and rows 10 to 24 must not show anything of page 0.
TEST(Viewer, APageTooTallForTheTextAreaScrollsAndTheNextPageStartsOnClearedRows) {
  // Lines of 120 bytes take two screen rows each: page 0 needs 40 rows and scrolls.
  std::vector<std::string> lines;
  // Adding 100 keeps the number at three digits, so each line has 117 + 3 = 120 bytes: 80 on its
  // first row and 40 on the second.
  for (int i = 1; i <= 23; ++i) lines.push_back(std::string(117, 'a') + std::to_string(100 + i));
  ViewerRun run({crlfLines(lines)}, 2, {kReturn, kDown});
  ASSERT_EQ(run.status, -1);
  EXPECT_EQ(run.state().page, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run.harness.text(4 + 2 * i), lines[static_cast<size_t>(20 + i)].substr(0, 80));
    EXPECT_EQ(run.harness.text(5 + 2 * i), lines[static_cast<size_t>(20 + i)].substr(80));
  }
  EXPECT_THAT(run.harness.screen(), BlankRows(10, 24));
  EXPECT_EQ(run.marker(), "**End **");
}

TEST(Viewer, ASubDirectoryEntryStopsTheProgramWithTheErrorReport) {
  ProgramHarness harness;
  writeConfig(harness);
  // A directory with a reply's name gets into the list like a file, but cannot be opened as one.
  harness.dir.makeDirectory("UP/ABC00001.TXT");
  harness.keys({kReturn});
  harness.device.addKey("x",
                        harness.device.now() + 60 * 1000);  // the report drops keys typed before it
  // The later key answers the report, so the run ends by itself with 1 and not with -1 for keys
  // used up.
  EXPECT_EQ(harness.run(), 1);
  EXPECT_THAT(harness.screen(), Shows("(ERR=75)"));
}

}  // namespace
}  // namespace zentab::test
