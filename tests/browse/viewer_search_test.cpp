/*
 * Drives the viewer's text search through the whole program: replies are written to the harness
 * directory, keys are queued, and the run goes on until the keys are used up, which ends it with
 * status -1. The tests then read the state and the screen left behind. Some compare that screen
 * with the one of a second run that made no search, so a search that should leave no trace can be
 * checked without spelling out every row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

using namespace keys;

// Five replies ABC00001.TXT ...: the given bodies first, one-line replies after them.
struct SearchRun {
  // The order matters: the series is written first so that the given bodies replace its first
  // files, the times are set once nothing more is written, and the keys are queued before the run
  // that reads them.
  SearchRun(const std::vector<Bytes>& bodies, const std::vector<Bytes>& keys) {
    writeConfig(harness);
    writeSeries(harness, 5);
    for (size_t i = 0; i < bodies.size(); ++i) {
      writeReply(harness, seriesName(static_cast<int>(i)), bodies[i]);
    }
    // One time for every reply, so that two runs list the same lines whenever they were written.
    static const auto written =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // The time comes from a static, so it is worked out once and shared by the runs of this test
    // program. The status line shows the file's list line, and two runs could otherwise differ
    // there.
    for (const auto& file : std::filesystem::directory_iterator(harness.dir / "UP")) {
      std::filesystem::last_write_time(file.path(), written);
    }
    harness.keys(keys);
    status = harness.run();
  }
  const BrowseState& state() const { return harness.program.state; }
  ProgramHarness harness;
  int status = 0;
};

// "/", the text's characters as keys, RETURN.
std::vector<Bytes> search(const std::vector<Bytes>& characters) {
  std::vector<Bytes> keys{"/"};
  keys.insert(keys.end(), characters.begin(), characters.end());
  keys.push_back(kReturn);
  return keys;
}

// One key for each byte, so this is for ASCII only. A double-byte character must be passed as a
// single two-byte key, as with sj("あ").
std::vector<Bytes> typed(const std::string& ascii) {
  std::vector<Bytes> keys;
  for (char c : ascii) keys.emplace_back(1, c);
  return keys;
}

// The first sequence is taken by value, so a shared start such as `open` can be used again for the
// next run.
std::vector<Bytes> join(std::vector<Bytes> a, const std::vector<Bytes>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 60 numbered lines with the given ones replaced.
Bytes linesWith(const std::map<int, std::string>& replaced) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    auto it = replaced.find(i);
    lines.push_back(it != replaced.end() ? it->second : "line " + std::to_string(i + 1));
  }
  return crlfLines(lines);
}

void expectMarked(const SearchRun& run, int current, int line, const std::string& text) {
  EXPECT_EQ(run.state().current, current);
  EXPECT_EQ(run.state().page, line / 20);
  const int row = 4 + line % 20;
  EXPECT_EQ(run.harness.text(row), text);
  EXPECT_EQ(run.harness.colourAt(row, 1), 15) << "the match is in reverse video";
  // The row compared must not be the match itself, so a match on row 4 is compared with row 5.
  EXPECT_EQ(run.harness.colourAt(row == 4 ? 5 : 4, 1), 7) << "other lines are not";
}

TEST(ViewerSearch, FindsTheNextMatchFromTheSecondLineOfThePage) {
  // Line 0 (the page's first line) is passed over; the one on page 2 is found, in any case.
  SearchRun run({linesWith({{0, "a Needle"}, {45, "the NEEDLE"}})},
                join({kReturn}, search(typed("needle"))));
  ASSERT_EQ(run.status, -1);
  expectMarked(run, 0, 45, "the NEEDLE");
  EXPECT_EQ(run.harness.text(25).substr(0, 8), "**End **");
}

TEST(ViewerSearch, GoesOnThroughTheFollowingRepliesAndRoundTheList) {
  struct Case {
    const char* what;
    std::vector<Bytes> keys;
    int current, line;
    const char* text;
  };
  const Bytes replies[] = {linesWith({{30, "zeta one"}}), "x\r\n", "y\r\n",
                           linesWith({{5, "zeta three"}})};
  const Case cases[] = {
      {"into a later reply", join({kDown, kReturn}, search(typed("zeta"))), 3, 5, "zeta three"},
      {"round the list from the fourth reply",
       join({kDown, kDown, kDown, kReturn, kDown}, search(typed("zeta"))), 0, 30, "zeta one"},
      {"N finds the next", join({kReturn}, join(search(typed("zeta")), {"n"})), 3, 5, "zeta three"},
      {"and the one after that, round the list",
       join({kReturn}, join(search(typed("zeta")), {"n", "N"})), 0, 30, "zeta one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRun run({replies[0], replies[1], replies[2], replies[3]}, c.keys);
    ASSERT_EQ(run.status, -1);
    expectMarked(run, c.current, c.line, c.text);
  }
}

TEST(ViewerSearch, BackToWhereItBeganFindsTheFirstLineOfThePage) {
  SearchRun run({linesWith({{0, "only here"}})}, join({kReturn}, search(typed("only"))));
  ASSERT_EQ(run.status, -1);
  expectMarked(run, 0, 0, "only here");
}

TEST(ViewerSearch, NoMatchSaysSoAndLeavesThePageAsItWas) {
  const std::vector<Bytes> open{kDown, kReturn};
  // The second reply holds ア only as the trail byte of 芦 and an A after it.
  const std::vector<Bytes> bodies{"x\r\n",
                                  "\x88\x83"
                                  "A\r\n"};
  // The same reply opened without a search gives the rows that must still be there afterwards.
  SearchRun plain(bodies, open);
  for (const Bytes& helpless : {Bytes("nowhere"), sj("ア")}) {
    std::vector<Bytes> characters = typed("nowhere");
    if (helpless != "nowhere") characters = {helpless};
    SearchRun run(bodies, join(open, search(characters)));
    ASSERT_EQ(run.status, -1);
    EXPECT_EQ(run.state().current, 1);
    EXPECT_THAT(run.harness.screen(), SameRowsAs(plain.harness.screen(), 3, 24));
    // The words around the text take 20 bytes: 2 for the opening bracket, 2 for the closing one
    // and 16 for the eight characters after it. "nowhere" therefore leaves 53 blanks, and ア leaves
    // 58.
    EXPECT_EQ(run.harness.row(25), sj("「") + helpless + sj("」は見つかりません") +
                                       Bytes(80 - helpless.size() - 20, ' '));
  }
}

// Row 25 is the status line again after the next key: "/" and Esc do not bring the notice
// back, and no part of it stays behind the status lines that follow.
TEST(ViewerSearch, TheNoticeLastsUntilTheNextKeyOnly) {
  struct Case {
    const char* what;
    std::vector<Bytes> after;
  };
  const Case cases[] = {
      {"a new question, cancelled", {"/", kEscape}},
      {"a new question, cancelled after typing", {"/", "a", kEscape}},
      {"the next file", {kRight}},
      {"the next file and back", {kRight, kLeft}},
      {"a key without an action", {"x"}},
      {"the help box, closed", {"?", "x"}},
  };
  const std::vector<Bytes> open{kDown, kReturn};
  const std::vector<Bytes> bodies{"x\r\n", "y\r\n"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both runs end with the same keys, so the failed search is the only difference. The
    // comparison includes row 25 and starts at row 3, below the running clock on row 2.
    SearchRun searched(bodies, join(join(open, search(typed("nowhere"))), c.after));
    SearchRun plain(bodies, join(open, c.after));
    ASSERT_EQ(searched.status, -1);
    EXPECT_EQ(searched.state().current, plain.state().current);
    EXPECT_THAT(searched.harness.screen(), SameRowsAs(plain.harness.screen(), 3, 25));
  }
}

TEST(ViewerSearch, TheQuestionTakesBackWholeCharactersAndEscCancels) {
  // x, あ, Backspace, ｱ: the text is "xｱ".
  SearchRun typedRun({"\xB1x xｱ\r\n"},
                     join({kReturn}, join(search({"x", sj("あ"), kBackspace, "\xB1"}), {})));
  // Backspace must take both bytes of あ (\x82\xA0). If it took one, the \x82 left behind would
  // join the \xB1 typed next into a different character, こ.
  EXPECT_EQ(typedRun.harness.program.search.text, "x\xB1");

  // No RETURN follows, so the run stops with the question still open. The prompt fills columns 1
  // to 12, "a" column 13 and あ columns 14 and 15, which puts the typing place at column 16.
  SearchRun asking({}, {kReturn, "/", "a", sj("あ")});
  EXPECT_EQ(asking.harness.text(25), "探す文字列: aあ");
  EXPECT_EQ(asking.harness.colourAt(25, 16), 14) << "the place where typing goes";

  SearchRun cancelled({linesWith({{30, "abc"}})}, {kReturn, "/", "a", kEscape});
  SearchRun plain({linesWith({{30, "abc"}})}, {kReturn});
  EXPECT_THAT(cancelled.harness.screen(), SameRowsAs(plain.harness.screen(), 3, 25));
  EXPECT_EQ(cancelled.state().page, 0);
}

}  // namespace
}  // namespace zentab::test
