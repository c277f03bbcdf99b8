// P in the viewer: the upload PAD file, record by record, and what leaves it alone.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/commands_fixture.h"

namespace zentab::test {
namespace {

class UploadPad : public CommandsTest {
 protected:
  Bytes pad() const { return h.dir.read("PAD/UPLOAD.PAD"); }
  // Opens the first file, writes the PAD and quits.
  void writePad() { h.keys({kEnter, key("p"), kEnter, key("y")}); }
};

TEST_F(UploadPad, WritesARecordWithTheBoardTheSubBoardAndTheMessageNumber) {
  writeConfig();
  writeResponse("ABC00001.UP", crlfLines({"#123 件名です", "本文の一行目", "", "本文の三行目"}));
  writePad();
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(pad(), crlfLines({"*WR", "NEWS.5,123", "#123 件名です", "本文の一行目", "",
                              "本文の三行目", ".."}));
  EXPECT_EQ(h.program.files.size(), 1);
}

TEST_F(UploadPad, TheNumberTextAndTheTextLinesFollowTheFirstLine) {
  writeConfig();
  writeResponse("ABC00001.UP", crlfLines({"#12 34", "a"}));
  writeResponse("ABC00002.UP", crlfLines({"#12,34", "b"}));
  writeResponse("ABC00003.UP", crlfLines({"# -7", "c"}));
  writeResponse("ABC00004.UP", crlfLines({"no number", "d"}));
  writeResponse("ABC00005.UP", crlfLines({"42 without a mark", "e"}));
  writeResponse("ABC00006.UP", "#9 alone");  // one line, no line end
  writeResponse("ABC00007.UP", crlfLines({"alone"}));
  writeResponse("ABC00008.UP", "");
  writeResponse("ABC00009.UP", "#1.5\r\nlf\nin a line\r\nend\x1A after Ctrl-Z\r\n");
  writePad();
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(pad(), crlfLines({"*WR", "NEWS.5,1234", "#12 34",   "a",
                              "..",  //
                              "*WR", "NEWS.5,12",   "#12,34",   "b",
                              "..",  //
                              "*WR", "NEWS.5,7",    "# -7",     "c",
                              "..",                                    //
                              "*WR", "NEWS.5,0",    "d",        "..",  //
                              "*WR", "NEWS.5,42",   "e",        "..",  //
                              "*WR", "NEWS.5,9",    "#9 alone", "..",  //
                              "*WR", "NEWS.5,0",    "..",              //
                              "*WR", "NEWS.5,0",    "..",              //
                              "*WR", "NEWS.5,1.5",  "#1.5",     "lf\nin a line",
                              "end", ".."}));
}

TEST_F(UploadPad, OnlyATextLineOfExactlyTwoPeriodsWouldCutARecord) {
  writeConfig();
  // The first line is not written without "#", so it cannot end the record either.
  writeResponse("ABC00001.UP", crlfLines({"..", "...", ".. ", " ..", "x..", ".", ""}));
  writePad();
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(pad(), crlfLines({"*WR", "NEWS.5,0", "...", ".. ", " ..", "x..", ".", "", ".."}));
}

TEST_F(UploadPad, ACodeInSeveralItemsGetsARecordForEachInTableOrder) {
  Config config;
  config.menu = {"menu1", "1", "News", "NEWS", "a,ABC 5", "b,XYZ 6", "",
                 // an item without a code hides the items after it
                 "menu2", "2", "Chat", "CHAT", "a,ABC 2", "no comma", "c,QQQ 3", "",
                 // a block without a board name hides the blocks after it
                 "menu3", "3", "Empty", "", "a,RRR 1", "",  //
                 "menu4", "4", "Hidden", "HIDE", "a,RRR 1", "", "menuE"};
  writeConfig(config);
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("QQQ00001.UP", crlfLines({"#2"}));
  writeResponse("RRR00001.UP", crlfLines({"#3"}));
  writeResponse("XYZ00001.UP", crlfLines({"#4"}));
  writePad();
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(pad(), crlfLines({"*WR", "NEWS.5,1", "#1", "..",  //
                              "*WR", "CHAT.2,1", "#1", "..",  //
                              "*WR", "NEWS.6,4", "#4", ".."}));
}

TEST_F(UploadPad, AnEmptyTableGivesAnEmptyFileAndStillAsksToQuit) {
  Config config;
  config.menu = {"menuE"};
  writeConfig(config);
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  h.keys({kEnter, key("p"), key("y")});
  ASSERT_EQ(h.run(), -1);  // at the quit question

  EXPECT_EQ(pad(), "");
  EXPECT_EQ(h.text(24), "    終わりにしますか？ ([y]/n)");
  EXPECT_EQ(h.text(5), "アップ用ＰＡＤ A:\\PAD\\UPLOAD.PAD を書きました (0 バイト)。");
  EXPECT_EQ(h.text(7), "アップ用ＰＡＤに入れなかったレス・ファイル:");
}

TEST_F(UploadPad, NoOnTheQuitQuestionShowsTheRebuiltListWhereItWasLeft) {
  writeConfig();
  for (int i = 1; i <= 4; ++i) {
    writeResponse("ABC0000" + std::to_string(i) + ".UP", crlfLines({"#" + std::to_string(i)}));
  }
  // The viewer is entered on index 1 and has moved on to index 3.
  h.keys({kDown, kEnter, kRight, kRight, key("p"), kEnter, key("n")});
  ASSERT_EQ(h.run(), -1);  // back on the list screen
  EXPECT_EQ(h.program.state.lastViewPage, -1);
  EXPECT_EQ(h.program.state.current, 1);
  EXPECT_EQ(h.colourAt(5, 1), 7);
  EXPECT_EQ(pad().substr(0, 5), "*WR\r\n");
}

TEST_F(UploadPad, AFileCodeThatNoItemCarriesGivesAnEmptyFile) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  writeResponse("XYZ00001.UP", crlfLines({"#1"}));
  writePad();
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(pad(), "");
}

TEST_F(UploadPad, AWorkingFileInTheListAsksTheRewritesQuestionInstead) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("ABC00002.TXT", crlfLines({"#2"}));
  h.keys({kEnter, key("\xBE")});
  ASSERT_EQ(h.run(), -1);

  EXPECT_EQ(h.text(24), "    アップ用拡張子に書き換えますか？ ([y]/n)");
  EXPECT_EQ(pad(), "old\r\n");
}

TEST_F(UploadPad, NoLeavesThePadFileAndReloadsTheViewedFile) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("#" + std::to_string(i));
  writeResponse("ABC00001.UP", crlfLines(lines));
  h.keys({kEnter, kDown, key("P"), key("n"), key("p"), kEsc, key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(pad(), "old\r\n");
  EXPECT_TRUE(commandLines().empty());
  EXPECT_EQ(h.program.state.page, 0);
  EXPECT_EQ(h.text(4), "#1");
}

TEST_F(UploadPad, AFileThatCannotBeReadLeavesThePreviousPadWhole) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("ABC00002.UP", crlfLines({"#2"}));
  writeResponse("ABC00003.UP", crlfLines({"#3"}));
  // The editor removes a listed file behind the list's back and returns at once: after its
  // notice the viewer shows file 1 again.
  script("ED.SH", "rm -f " + (h.dir / "UP" / "ABC00003.UP").string());
  h.keys({kEnter, key("w"), key(" "), key("p"), key("y")});
  keyAfterTheErrorReportsPause();
  ASSERT_EQ(h.run(), 1);

  EXPECT_THAT(h.screen(), Shows("ファイルが見つかりません(ERR=53)"));
  EXPECT_EQ(pad(), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir / "PAD"),
                          std::filesystem::directory_iterator()),
            1);
  // The write held the ending signals back, and the failure let them through again.
  EXPECT_GT(h.device.endingHoldsOpened(), 0);
  EXPECT_EQ(h.device.endingHolds(), 0);
}

// 表 is 0x95 0x5C: the directory's name keeps its second byte, and the PAD goes there.
TEST_F(UploadPad, APadDirectoryEndingInADoubleByteCharacterWithByte5CReceivesThePad) {
  Config config;
  config.padDir = "A:\\表";
  writeConfig(config);
  h.dir.makeDirectory("表");
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writePad();
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(h.dir.read("表/UPLOAD.PAD"), crlfLines({"*WR", "NEWS.5,1", "#1", ".."}));
}

TEST_F(UploadPad, AMissingPadDirectoryStopsTheProgramWithItsPathError) {
  writeConfig();
  std::filesystem::remove(h.dir / "PAD");
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  h.keys({kEnter, key("p"), kEnter});
  keyAfterTheErrorReportsPause();
  ASSERT_EQ(h.run(), 1);

  EXPECT_THAT(h.screen(), Shows("パス名が見つかりません(ERR=76)"));
  EXPECT_FALSE(h.dir.exists("PAD"));
}

// Nothing that is not a regular file is read as a reply: a pipe would block P for ever,
// /dev/zero never end.
TEST_F(UploadPad, AListedDirectoryPipeOrDeviceIsLeftOutAndNamed) {
  writeConfig();
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  h.dir.makeDirectory("UP/ABC00002.UP");
  ASSERT_EQ(::mkfifo((h.dir / "UP" / "ABC00003.UP").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (h.dir / "UP" / "ABC00004.UP").c_str()), 0);
  h.keys({kEnter, key("p"), kEnter});
  ASSERT_EQ(h.run(), -1);  // at the quit question

  EXPECT_EQ(pad(), crlfLines({"*WR", "NEWS.5,1", "#1", ".."}));
  EXPECT_EQ(h.text(8), "アップ用ＰＡＤに入れなかったレス・ファイル:");
  EXPECT_EQ(h.text(9), "  ABC00002.UP  普通のファイルではありません");
  EXPECT_EQ(h.text(10), "  ABC00003.UP  普通のファイルではありません");
  EXPECT_EQ(h.text(11), "  ABC00004.UP  普通のファイルではありません");
}

TEST_F(UploadPad, APadPathThatNamesAListedReplyStopsTheProgramAndKeepsTheReply) {
  // The PAD directory is the response directory and the PAD name, in another case, a reply's.
  Config config;
  config.padDir = "A:\\UP";
  config.padName = "abc00001.up";
  writeConfig(config);
  writeResponse("ABC00001.UP", crlfLines({"#1 first", "precious"}));
  writeResponse("ABC00002.UP", crlfLines({"#2 second"}));
  h.keys({kEnter, key("p"), kEnter});
  keyAfterTheErrorReportsPause();
  ASSERT_EQ(h.run(), 1);

  EXPECT_THAT(h.screen(), Shows("パス名が不適切です(ERR=75)"));
  EXPECT_EQ(response("ABC00001.UP"), crlfLines({"#1 first", "precious"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir / "UP"),
                          std::filesystem::directory_iterator()),
            2);
}

// What P wrote stays in view above the quit question: the records of each board and
// sub-board, the total, and each ready reply it left out with the reason.
TEST_F(UploadPad, TheSummaryCountsTheRecordsOfEachBoardAndNamesWhatItLeftOut) {
  Config config;
  config.menu = {"menu1", "1", "News", "NEWS", "a,ABC 5", "b,XYZ 6", "",  //
                 "menu2", "2", "Chat", "CHAT", "a,ABC 2", "",        "menuE"};
  writeConfig(config);
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("QQQ00001.UP", crlfLines({"#2"}));
  writeResponse("XYZ00001.UP", crlfLines({"#3"}));
  h.keys({kEnter, key("p"), kEnter});
  ASSERT_EQ(h.run(), -1);  // at the quit question

  EXPECT_EQ(h.text(5), "アップ用ＰＡＤ A:\\PAD\\UPLOAD.PAD を書きました (" +
                           std::to_string(pad().size()) + " バイト)。");
  EXPECT_EQ(h.text(6), "  NEWS.5              1 件");
  EXPECT_EQ(h.text(7), "  NEWS.6              1 件");
  EXPECT_EQ(h.text(8), "  CHAT.2              1 件");
  EXPECT_EQ(h.text(9), "  合計                3 件");
  EXPECT_EQ(h.text(10), "アップ用ＰＡＤに入れなかったレス・ファイル:");
  EXPECT_EQ(h.text(11), "  QQQ00001.UP  ボード表にコード QQQ の項目がありません");
  EXPECT_EQ(h.text(12), "");
  EXPECT_EQ(h.colourAt(11, 3), 6);
  EXPECT_EQ(h.text(24), "    終わりにしますか？ ([y]/n)");
}

// Beyond the rows it has, the summary names the first replies left out and says how many more;
// a ready reply past the list's 100 entries is among them.
TEST_F(UploadPad, TheSummaryCutsItsNamesAndNamesTheRepliesPastTheList) {
  writeConfig();
  auto name = [](const char* code, int number) {
    std::string digits = std::to_string(number);
    return code + std::string(5 - digits.size(), '0') + digits + ".UP";
  };
  for (int i = 1; i <= 90; ++i) writeResponse(name("ABC", i), crlfLines({"#1"}));
  for (int i = 1; i <= 20; ++i) writeResponse(name("QQQ", i), crlfLines({"#1"}));
  h.keys({kEnter, key("p"), kEnter});
  ASSERT_EQ(h.run(), -1);  // at the quit question

  EXPECT_EQ(h.program.pastTheList.size(), 10U);
  EXPECT_EQ(h.text(6), "  NEWS.5              90 件");
  EXPECT_EQ(h.text(8), "アップ用ＰＡＤに入れなかったレス・ファイル:");
  EXPECT_EQ(h.text(9), "  QQQ00001.UP  ボード表にコード QQQ の項目がありません");
  EXPECT_EQ(h.text(18), "  QQQ00010.UP  ボード表にコード QQQ の項目がありません");
  EXPECT_EQ(h.text(19), "  QQQ00011.UP  リストに入る 100 件より後です");
  EXPECT_EQ(h.text(22), "  QQQ00014.UP  リストに入る 100 件より後です");
  EXPECT_EQ(h.text(23), "  ほか 6 件");
}

class UploadPadCut : public UploadPad {
 protected:
  // Three replies; the second has a line of two periods as its 23rd line, on the viewer's
  // second page.
  void writeReplies() {
    writeConfig();
    h.dir.write("PAD/UPLOAD.PAD", kOldPad);
    writeResponse("ABC00001.UP", crlfLines({"#1", "first"}));
    std::vector<std::string> lines = {"#2 second"};
    for (int i = 2; i <= 30; ++i) lines.push_back(i == 23 ? ".." : "line " + std::to_string(i));
    writeResponse("ABC00002.UP", crlfLines(lines));
    writeResponse("ABC00003.UP", crlfLines({"#3", "third"}));
  }
  void expectOldPadAlone() const {
    EXPECT_EQ(pad(), kOldPad);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir / "PAD"),
                            std::filesystem::directory_iterator()),
              1);
  }
  static constexpr const char* kOldPad = "*WR\r\nOLD.1,1\r\n..\r\n";
};

TEST_F(UploadPadCut, StopsBeforeTheOldPadIsReplacedAndNamesTheReplyAndTheLine) {
  writeReplies();
  h.keys({kEnter, key("p"), kEnter});
  ASSERT_EQ(h.run(), -1);  // waiting for a key under the message

  expectOldPadAlone();
  EXPECT_EQ(h.text(4), "レス・ファイル ABC00002.UP の 23 行目は「..」だけの行です。");
  EXPECT_EQ(h.text(5),
            "アップするとレスがそこで切れるので、アップ用ＰＡＤは書き換えませんでした。");
  EXPECT_EQ(h.text(6), "何かキーを押してください");
  EXPECT_EQ(h.shell.history().size(), 1U);  // the start's list build alone
}

TEST_F(UploadPadCut, AKeyShowsTheReplyAtThePageThatHoldsTheLine) {
  writeReplies();
  h.keys({kEnter, key("p"), kEnter, key("x")});
  ASSERT_EQ(h.run(), -1);  // in the viewer

  expectOldPadAlone();
  EXPECT_EQ(h.program.state.current, 1);
  EXPECT_EQ(h.program.state.page, 1);
  EXPECT_EQ(h.program.state.lastViewPage, 1);
  EXPECT_EQ(h.text(4), "line 21");
  EXPECT_EQ(h.text(6), "..");
  EXPECT_NE(h.text(25).find("ABC00002.UP"), std::string::npos);
}

}  // namespace
}  // namespace zentab::test
