#include <gtest/gtest.h>

#include <utility>

#include "app/main_flow.h"
#include "base/failure.h"
#include "base/sjis.h"
#include "support/program_harness.h"

namespace zentab {
namespace {

using test::ProgramHarness;

// Every number the program can fail with, with the text the user reads.
TEST(ErrorReport, MessagesOfEveryErrorNumber) {
  const std::pair<int, const char*> table[] = {
      {53, "ファイルが見つかりません(ERR=53)"},
      {76, "パス名が見つかりません(ERR=76)"},
      {75, "パス名が不適切です(ERR=75)"},
      {70, "ファイル･ディスクが書き込み禁止です(ERR=70)"},
      {64, "ファイル名が不適切です(ERR=64)"},
      {62, "ファイルの終わりに達しました(ERR=62)"},
      {61, "ディスクに書き込むスペースがありません(ERR=61)"},
      {71, "ディスクが準備されていません(ERR=71)"},
      {72, "ディスクが異常です(ERR=72)"},
      {57, "I/O デバイス に異常があります(ERR=57)"},
      {7, "メモリが足りません(ERR=7)"},
      {5, "引数が許される範囲ではありません(ERR=5)"},
      {14, "文字領域が足りません(ERR=14)"},
  };
  for (const auto& [number, text] : table) {
    EXPECT_EQ(Failure(number, "").message(), sjis(text)) << number;
  }
  // The separator is the half-width katakana middle dot, one byte.
  EXPECT_EQ(errorMessage(err::kWriteProtected).substr(8, 1), "\xA5");
  EXPECT_EQ(errorMessage(err::kDeviceError).substr(0, 4), "I/O ");
}

TEST(ErrorReport, NonInteractiveDoesNotWaitForAKey) {
  ProgramHarness h;
  h.device.setInteractive(false);
  EXPECT_EQ(h.run(), 1);
  EXPECT_EQ(h.text(3), "ファイルが見つかりません(ERR=53)");
  EXPECT_NE(h.text(4), "");
  EXPECT_THAT(h.screen(), test::BlankRows(5, 25));
  EXPECT_EQ(h.device.events().back(), "stop");
}

TEST(ErrorReport, KeysTypedBeforeAndDuringThePauseAreDiscarded) {
  ProgramHarness h;
  h.device.addKey("a");
  h.device.addKey("b", h.device.now() + 300);
  EXPECT_EQ(h.run(), -1);  // still waiting: neither key ended the report

  ProgramHarness later;
  LocalMs start = later.device.now();
  later.device.addKey("a");
  later.device.addKey("b", start + 300);
  later.device.addKey("c", start + 2000);
  EXPECT_EQ(later.run(), 1);
  EXPECT_EQ(later.device.keysLeft(), 0u);
  EXPECT_GE(later.device.now(), start + 2000);
}

// The keyboard going away while the report waits (a closed terminal whose hang-up is
// ignored) ends the report as a key would, and the program still ends with its status.
TEST(ErrorReport, KeysEndingDuringTheWaitEndTheReport) {
  ProgramHarness h;
  h.device.addKey("a");
  h.device.endKeys();
  EXPECT_EQ(h.run(), 1);
  EXPECT_EQ(h.device.events().back(), "stop");
}

TEST(ErrorReport, PrintsAtTheCursorInsideAnOddViewPort) {
  ProgramHarness h;
  h.console.takeConsole();
  h.console.locate(2, 8);
  h.console.print("header");
  h.console.setTextViewPort(4, 23);
  h.console.locate(25, 1);
  h.console.print("status");
  h.console.locate(23, 10);
  h.console.print("last");
  h.device.addKey("k", h.device.now() + 5000);

  stopWithError(h.program, Failure(err::kPathNotFound, sjis("場所")));

  // Each line end on row 23 scrolls rows 4 to 23 only.
  EXPECT_EQ(h.text(18), "         last");
  EXPECT_EQ(h.text(19), "パス名が見つかりません(ERR=76)");
  EXPECT_EQ(h.text(20), "場所");
  EXPECT_EQ(h.text(21), "");
  EXPECT_EQ(h.text(22), "何かキーを押してください");
  EXPECT_EQ(h.text(23), "");
  EXPECT_EQ(h.text(2), "       header");
  EXPECT_EQ(h.text(25), "status");
  EXPECT_EQ(h.device.keysLeft(), 0u);
  EXPECT_EQ(h.device.events().back(), "stop");
}

TEST(ErrorReport, AtColumnOneNoEmptyLineComesFirst) {
  ProgramHarness h;
  h.console.takeConsole();
  h.console.locate(10, 1);
  h.device.setInteractive(false);
  stopWithError(h.program, Failure(err::kPastEnd, "note"));
  EXPECT_EQ(h.text(10), "ファイルの終わりに達しました(ERR=62)");
  EXPECT_EQ(h.text(11), "note");
  EXPECT_EQ(h.console.screen().cursorRow(), 12);
}

}  // namespace
}  // namespace zentab
