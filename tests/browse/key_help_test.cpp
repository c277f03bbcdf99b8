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

struct HelpRun {
  explicit HelpRun(const std::vector<Bytes>& keys) {
    writeConfig(harness);
    writeSeries(harness, 3);
    writeReply(harness, seriesName(0), numberedLines(30));
    harness.keys(keys);
    status = harness.run();
  }
  bool shows(const std::string& text) const {
    for (int row = 4; row <= 24; ++row) {
      if (harness.text(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  ProgramHarness harness;
  int status = 0;
};

template <class Action>
void expectBoxListsTable(const HelpRun& run, const std::vector<KeyBinding<Action>>& table) {
  for (const auto& binding : table) {
    EXPECT_TRUE(run.shows(binding.help.meaning)) << binding.help.meaning;
    EXPECT_TRUE(run.shows(binding.help.keys)) << binding.help.keys;
  }
  EXPECT_TRUE(run.shows("何かキーを押すと閉じます"));
  EXPECT_TRUE(run.shows(kTrashNote));
}

TEST(KeyHelp, TheListScreensBoxListsItsKeysAndGoesWithoutATrace) {
  const std::vector<Bytes> before{kDown, kDown};
  for (const Bytes& helpKey : {kHelp, keys::function(1), Bytes("?")}) {
    SCOPED_TRACE(testing::PrintToString(helpKey));
    std::vector<Bytes> open = before;
    open.push_back(helpKey);
    HelpRun shown(open);
    ASSERT_EQ(shown.status, -1);
    expectBoxListsTable(shown, listKeyTable());
    EXPECT_TRUE(shown.shows("一覧画面のキー"));

    open.push_back(kDown);  // closes the box and does nothing else
    HelpRun closed(open);
    HelpRun plain(before);
    EXPECT_EQ(screenOf(closed.harness), screenOf(plain.harness));
    EXPECT_EQ(closed.harness.program.state.row, 2);
  }
}

TEST(KeyHelp, TheViewersBoxListsItsKeysAndGoesWithoutATrace) {
  const std::vector<Bytes> before{kReturn, kDown};
  HelpRun shown({kReturn, kDown, "?"});
  ASSERT_EQ(shown.status, -1);
  expectBoxListsTable(shown, viewerKeyTable());
  EXPECT_TRUE(shown.shows("ビューアのキー"));

  HelpRun closed({kReturn, kDown, kHelp, kUp});
  HelpRun plain(before);
  EXPECT_EQ(screenOf(closed.harness), screenOf(plain.harness));
  EXPECT_EQ(closed.harness.program.state.page, 1);
  EXPECT_EQ(closed.harness.program.lastKey, kUp);
}

TEST(KeyHelp, TheClockRunsWhileTheBoxIsOpen) {
  HelpRun run({keys::function(1)});
  ASSERT_EQ(run.status, -1);
  // The script gives up after ten minutes of waiting with the box still open.
  EXPECT_TRUE(run.shows("一覧画面のキー"));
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
