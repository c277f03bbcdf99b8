/*
 * Opens the key help over the list and over the viewer with scripted keys and reads the result off
 * the screen. HelpRun plays one script to its end, and expectBox checks the box row by row against
 * tables written out here, so a changed help text must be changed here too. To show that a box
 * leaves nothing behind, a test plays the script with and without opening and closing it and
 * compares both screens cell by cell through screenOf. The last test measures the program's own
 * help tables instead.
 */
#include <gtest/gtest.h>

#include "browse/key_help_box.h"
#include "browse/list_keys.h"
#include "browse/viewer_keys.h"
#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

using namespace keys;

// Every cell of the screen as last shown: its byte and its colour.
std::vector<std::pair<Bytes, std::vector<int>>> screenOf(const ProgramHarness& harness) {
  std::vector<std::pair<Bytes, std::vector<int>>> rows;
  for (int row = 1; row <= 25; ++row) {
    std::vector<int> colours;
    for (int column = 1; column <= 80; ++column) colours.push_back(harness.colourAt(row, column));
    rows.emplace_back(harness.row(row), colours);
  }
  return rows;
}

// The 30 lines replace the first of the three replies and fill two viewer pages, of 20 and 10
// lines, so a page key has somewhere to go within that file.
struct HelpRun {
  explicit HelpRun(const std::vector<Bytes>& keys) {
    writeConfig(harness);
    writeSeries(harness, 3);
    writeReply(harness, seriesName(0), numberedLines(30));
    harness.keys(keys);
    status = harness.run();
  }
  ProgramHarness harness;
  int status = 0;
};

struct HelpLine {
  const char* keys;
  const char* meaning;
};

// The box as the user reads it: the title on row 5, the keys from row 7, one a row, their
// meanings in a column of their own, then a blank row, the note and how to close it.
void expectBox(const HelpRun& run, const char* title, const std::vector<HelpLine>& lines) {
  const ScreenText screen = run.harness.screen();
  EXPECT_THAT(screen, ShowsOnRow(5, std::string("│  ") + title));
  int row = 7;
  for (const HelpLine& line : lines) {
    // Pads to a fixed width so that the meanings line up whatever the key's length. The
    // subtraction is unsigned, so columns must stay within kHelpKeysWidth + 2;
    // EveryHelpLineFitsTheBox holds the program's own keys to kHelpKeysWidth.
    const std::size_t columns = sj(line.keys).size();
    EXPECT_THAT(screen, ShowsOnRow(row++, std::string("│  ") + line.keys +
                                              std::string(kHelpKeysWidth + 2 - columns, ' ') +
                                              line.meaning));
  }
  // Nine list keys take rows 7 to 15 and leave row at 16, the blank one, so the note is on 17 and
  // the closing line on 18.
  EXPECT_THAT(screen, ShowsOnRow(row + 1, kTrashNote));
  EXPECT_THAT(screen, ShowsOnRow(row + 2, "何かキーを押すと閉じます"));
}

const std::vector<HelpLine> kListKeys = {
    {"↑", "カーソルを上へ（ページの中で回る）"}, {"↓", "カーソルを下へ（ページの中で回る）"},
    {"ROLL UP (PgDn) / ←", "次のページ"},        {"ROLL DOWN (PgUp) / →", "前のページ"},
    {"RETURN", "カーソルのファイルを読む"},      {"R", "作業中のファイルをアップ用に"},
    {"U", "最後の削除を元に戻す（番号も）"},     {"ESC", "終了"},
    {"HELP (End) / F1 / ?", "このヘルプ"},
};

const std::vector<HelpLine> kViewerKeys = {
    {"←", "前のファイル"},
    {"→", "次のファイル"},
    {"↑ / ROLL DOWN (PgUp)", "前のページ（先頭では前のファイル）"},
    {"↓ / ROLL UP (PgDn)", "次のページ（最後では次のファイル）"},
    {"RETURN", "次のページ（最後では一覧へ戻る）"},
    {"/", "文字列を探す（次のファイルへも続く）"},
    {"N", "同じ文字列で次を探す"},
    {"W", "エディタで編集する"},
    {"K", "ゴミ箱へ移して後の番号を詰める"},
    {"U", "最後の削除を元に戻す（番号も）"},
    {"R", "作業中のファイルをアップ用に"},
    {"P", "アップ用ＰＡＤを書く"},
    {"Q / ESC", "終了"},
    {"HELP (End) / F1 / ?", "このヘルプ"},
};

TEST(KeyHelp, TheListScreensBoxListsItsKeysAndGoesWithoutATrace) {
  const std::vector<Bytes> before{kDown, kDown};
  for (const Bytes& helpKey : {kHelp, keys::function(1), Bytes("?")}) {
    SCOPED_TRACE(testing::PrintToString(helpKey));
    std::vector<Bytes> open = before;
    open.push_back(helpKey);
    HelpRun shown(open);
    ASSERT_EQ(shown.status, -1);
    expectBox(shown, "一覧画面のキー", kListKeys);

    open.push_back(kDown);  // closes the box and does nothing else
    HelpRun closed(open);
    HelpRun plain(before);
    EXPECT_EQ(screenOf(closed.harness), screenOf(plain.harness));
    // Two downs from row 0; had the closing key moved the cursor as well, this would be 3.
    EXPECT_EQ(closed.harness.program.state.row, 2);
  }
}

TEST(KeyHelp, TheViewersBoxListsItsKeysAndGoesWithoutATrace) {
  const std::vector<Bytes> before{kReturn, kDown};
  HelpRun shown({kReturn, kDown, "?"});
  ASSERT_EQ(shown.status, -1);
  expectBox(shown, "ビューアのキー", kViewerKeys);

  HelpRun closed({kReturn, kDown, kHelp, kUp});
  HelpRun plain(before);
  EXPECT_EQ(screenOf(closed.harness), screenOf(plain.harness));
  // kDown had turned to the second page before the box opened; a kUp that also acted would have
  // gone back to page 0.
  EXPECT_EQ(closed.harness.program.state.page, 1);
  EXPECT_EQ(closed.harness.program.lastKey, kUp);
}

TEST(KeyHelp, TheClockRunsWhileTheBoxIsOpen) {
  HelpRun run({keys::function(1)});
  ASSERT_EQ(run.status, -1);
  // The script gives up after ten minutes of waiting with the box still open.
  EXPECT_THAT(run.harness.screen(), ShowsOnRow(5, "一覧画面のキー"));
  // A clock held up by the open box would show an earlier time here.
  EXPECT_EQ(run.harness.text(2).substr(65, 8), "12:10:00");
}

TEST(KeyHelp, EveryHelpLineFitsTheBox) {
  std::vector<KeyHelp> lines = helpOf(listKeyTable());
  for (const KeyHelp& help : helpOf(viewerKeyTable())) lines.push_back(help);
  for (const KeyHelp& help : lines) {
    EXPECT_LE(sj(help.keys).size(), kHelpKeysWidth) << help.keys;
    EXPECT_LE(sj(help.meaning).size(), kHelpMeaningWidth) << help.meaning;
  }
}

}  // namespace
}  // namespace zentab::test
