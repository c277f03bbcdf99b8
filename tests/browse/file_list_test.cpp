#include "browse/file_list.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "browse_fixture.h"
#include "console/tune.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

// The listing line in UPFILE.TMP that starts with `start`.
Bytes listingLine(const ProgramHarness& harness, const Bytes& start) {
  Bytes listing = harness.dir.read("TMP/UPFILE.TMP");
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find('\r', at);
    Bytes line = listing.substr(at, end - at);
    if (line.rfind(start, 0) == 0) return line;
    if (end == Bytes::npos) break;
    at = end + 2;
  }
  return {};
}

std::vector<Bytes> listedNames(const Program& program) {
  std::vector<Bytes> names;
  for (const ListEntry& entry : program.files) names.push_back(entry.line().substr(0, 12));
  return names;
}

TEST(FileList, KeepsLinesWhoseFirstOccurrenceBeginsAtByteTen) {
  struct Case {
    const char* upExt;
    std::vector<Bytes> listed;
  };
  const Case cases[] = {
      // Both extensions of one name are listed together, in listing order.
      {"TXT", {"ABC00001.TXT", "ABC00002.TXT", "ABC00002.UP ", "REPLY   .TXT"}},
      {"", {"ABC00002.UP "}},
      // A shorter upExt matches the longer extensions that begin with it.
      {"T", {"ABC00001.TXT", "ABC00002.TXT", "ABC00002.UP ", "ABC00006.TX ", "REPLY   .TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("upExt ") + c.upExt);
    ProgramHarness harness;
    writeConfig(harness, c.upExt);
    for (const char* name : {"ABC00001.TXT", "ABC00002.UP", "ABC00002.TXT", "TXTA.TXT", "SETUP.UP",
                             "ABC00003.UPX", "MEMO.DOC", "ABC00006.TX", "DATA.TX"}) {
      writeReply(harness, name, "x\r\n");
    }
    harness.dir.makeDirectory("UP/REPLY.TXT");  // a sub-directory passes like a file
    EXPECT_EQ(harness.run(), -1);
    EXPECT_EQ(listedNames(harness.program), c.listed);
  }
}

TEST(FileList, AnEntryIsItsListingLineWithAPeriodAtByteNine) {
  ProgramHarness harness;
  writeConfig(harness);
  writeReply(harness, "ABC00012.UP", "x\r\n");
  EXPECT_EQ(harness.run(), -1);
  Bytes line = listingLine(harness, "ABC00012 UP ");
  ASSERT_GT(line.size(), 12u);
  line[8] = '.';
  EXPECT_EQ(harness.program.files.at(0).line(), line);
  EXPECT_EQ(harness.program.files.at(0).line().substr(0, 12), "ABC00012.UP ");
  EXPECT_EQ(harness.shell.history().front(), "DIR A:\\UP|SORT>A:\\TMP\\UPFILE.TMP");
}

TEST(FileList, LastPageAndRowFollowTheCount) {
  struct Case {
    int files, count, lastPage, lastRow;
  };
  const Case cases[] = {
      {1, 1, 0, 0}, {20, 20, 0, 19}, {21, 21, 1, 0}, {100, 100, 4, 19}, {103, 100, 4, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    ProgramHarness harness;
    writeConfig(harness);
    writeSeries(harness, c.files);
    EXPECT_EQ(harness.run(), -1);
    const Program& program = harness.program;
    EXPECT_EQ(program.files.size(), c.count);
    EXPECT_EQ(program.state.lastListPage, c.lastPage);
    EXPECT_EQ(program.state.lastListRow, c.lastRow);
    EXPECT_EQ(program.files.at(c.count - 1).line().substr(0, 12), seriesName(c.count - 1));
    EXPECT_TRUE(program.files.at(c.count).empty());
  }
}

TEST(FileList, ARebuildWithFewerFilesKeepsNothingOfTheLongerList) {
  ProgramHarness harness;
  writeConfig(harness);
  writeSeries(harness, 5);
  EXPECT_EQ(harness.run(), -1);
  ASSERT_EQ(harness.program.files.size(), 5);

  std::filesystem::remove(harness.dir / "UP/ABC00001.TXT");
  std::filesystem::remove(harness.dir / "UP/ABC00004.TXT");
  ASSERT_TRUE(buildFileList(harness.program));
  EXPECT_EQ(listedNames(harness.program),
            (std::vector<Bytes>{"ABC00002.TXT", "ABC00003.TXT", "ABC00005.TXT"}));
  EXPECT_TRUE(harness.program.files.at(3).empty());
  EXPECT_EQ(harness.program.state.lastListRow, 2);
}

// The report names the directory, once, before any listing is tried.
TEST(FileList, AMissingTmpDirectoryStopsWithTheErrorReportNamingIt) {
  for (const char* tmp : {"A:\\NOTMP\\", "A:\\NOTMP\\DEEPER\\"}) {
    ProgramHarness harness;
    writeConfig(harness);
    writeSeries(harness, 2);
    harness.environment.set("TMP", tmp);
    harness.device.addKey("x", harness.device.now() + 60 * 1000);  // after the report's pause
    EXPECT_EQ(harness.run(), 1);
    EXPECT_THAT(harness.screen(), ShowsOnRows(1, "パス名が見つかりません(ERR=76)")) << tmp;
    EXPECT_THAT(harness.screen(),
                ShowsOnRows(1, std::string("TMP のディレクトリ ") + tmp + " がありません"))
        << tmp;
    EXPECT_TRUE(harness.shell.history().empty()) << tmp;
  }
}

// A TMP that has become read-only still holds the listing of an earlier run; taken for the
// files of now, it would show replies long gone and hide the new ones from the PAD.
TEST(FileList, AnOldListingThatCouldNotBeReplacedIsNeverRead) {
  ProgramHarness harness;
  writeConfig(harness);
  writeSeries(harness, 2);
  SmallDisk tmp(harness.dir / "TMP");
  if (!tmp.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  harness.dir.write("TMP/UPFILE.TMP", "GONE0001 TXT        12  2026-01-01  10:00\r\n");
  ASSERT_TRUE(tmp.makeReadOnly());
  harness.device.addKey("x", harness.device.now() + 60 * 1000);  // after the report's pause
  EXPECT_EQ(harness.run(), 1);
  EXPECT_THAT(harness.screen(), Shows("ファイルが見つかりません(ERR=53)"));
  EXPECT_THAT(harness.screen(), Not(Shows("GONE0001")));
}

// "No replies" only where the directory could be read: a typo or a drive without its variable
// is the error report, which names the directory.
TEST(FileList, AResponseDirectoryThatCannotBeReadIsTheErrorReportNeverNoReplies) {
  for (const char* upDir : {"A:\\NOUP", "Q:\\UP"}) {
    SCOPED_TRACE(upDir);
    ProgramHarness harness;
    harness.dir.write("ZENTAB2.CFG",
                      crlfLines({"UPDIR:", upDir, "UPEXT:", "TXT", "MENU:", "menuE"}));
    harness.device.addKey("x", harness.device.now() + 60 * 60 * 1000);
    EXPECT_EQ(harness.run(), 1);
    EXPECT_THAT(harness.screen(), Shows(std::string("レス・ファイルのディレクトリ ") + upDir));
    EXPECT_THAT(harness.screen(), Shows("(ERR=76)"));
    EXPECT_THAT(harness.screen(), Not(Shows("ありません。(^^;")));
    EXPECT_TRUE(harness.device.notes().empty());
  }
}

// 表 is 0x95 0x5C: its second byte is no separator, whether or not a real one follows it.
TEST(FileList, AResponseDirectoryEndingInADoubleByteCharacterWithByte5CIsListed) {
  for (const char* upDir : {"A:\\表", "A:\\表\\"}) {
    SCOPED_TRACE(upDir);
    ProgramHarness harness;
    harness.dir.write("ZENTAB2.CFG",
                      crlfLines({"UPDIR:", upDir, "UPEXT:", "TXT", "MENU:", "menuE"}));
    harness.dir.write("表/ABC00001.TXT", "x\r\n");
    EXPECT_EQ(harness.run(), -1);
    EXPECT_EQ(harness.program.settings.upDir, sj("A:\\表"));
    EXPECT_EQ(listedNames(harness.program), (std::vector<Bytes>{"ABC00001.TXT"}));
  }
}

// A directory name cut in two (a lone lead byte at its end) takes the "|" after it for its
// second byte, so the line lists nothing and fails; what it wrote is still the listing of now.
TEST(FileList, AListingWrittenByAFailedLineIsReadNotTakenForAnOldOne) {
  ProgramHarness harness;
  harness.dir.write("ZENTAB2.CFG", "UPDIR:\r\nA:\\UP\\\x95\r\nUPEXT:\r\nTXT\r\nMENU:\r\nmenuE\r\n");
  harness.dir.makeDirectory("UP");
  writeSeries(harness, 1);
  harness.dir.write("TMP/UPFILE.TMP", "ABC00001 TXT        12  2026-01-01  10:00\r\n");
  harness.device.addKey("x", harness.device.now() + 60 * 60 * 1000);
  EXPECT_EQ(harness.run(), 1);
  // No such directory: never the old listing's reply, never "no replies".
  EXPECT_TRUE(listedNames(harness.program).empty());
  EXPECT_THAT(harness.screen(), Shows("(ERR=76)"));
  EXPECT_THAT(harness.screen(), Not(Shows("ERR=53")));
}

class NoResponseFile : public ::testing::Test {
 protected:
  NoResponseFile() {
    writeConfig(harness);
    writeReply(harness, "MEMO.DOC", "x\r\n");
  }
  ProgramHarness harness;
};

TEST_F(NoResponseFile, ShowsTheMessagePlaysTheTuneAndEnds) {
  EXPECT_EQ(harness.run(), 0);
  EXPECT_EQ(harness.text(2).find("[[[ ZENTAB.EXE Ver.2.1 by Pelko V. ]]]"), 7u);
  EXPECT_THAT(harness.screen(), BlankRows(4, 4));
  EXPECT_EQ(harness.text(5), "ファイル・リストを読み込みます。");
  EXPECT_EQ(harness.colourAt(5, 1), 7);
  EXPECT_THAT(harness.screen(), BlankRows(6, 6));
  EXPECT_EQ(harness.text(7), "未アップのレス・ファイルはありません。(^^;");
  EXPECT_THAT(harness.screen(), BlankRows(8, 25));

  const auto expected = parseTune("T240 o2 P2 P8 L4 B- L12 FEF L4 G-FP4AB -");
  const auto& notes = harness.device.notes();
  ASSERT_EQ(notes.size(), expected.size());
  LocalMs at = notes.front().at;
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].frequencyHz, expected[i].frequencyHz);
    EXPECT_EQ(notes[i].soundMs, expected[i].soundMs);
    EXPECT_EQ(notes[i].at, at);
    at += expected[i].soundMs + expected[i].silentMs;
  }
  EXPECT_EQ(notes.back().frequencyHz, expected.back().frequencyHz);
  EXPECT_NEAR(harness.device.now() - notes.back().at, 1000, 50);
}

TEST_F(NoResponseFile, AKeyEndsThePauseEarly) {
  LocalMs lastNoteAt = 0;
  {
    ProgramHarness measured;
    writeConfig(measured);
    EXPECT_EQ(measured.run(), 0);
    ASSERT_FALSE(measured.device.notes().empty());
    lastNoteAt = measured.device.notes().back().at;
  }
  harness.device.addKey("x", lastNoteAt + 300);
  EXPECT_EQ(harness.run(), 0);
  ASSERT_FALSE(harness.device.notes().empty());
  EXPECT_EQ(harness.device.notes().back().at, lastNoteAt);
  EXPECT_NEAR(harness.device.now() - lastNoteAt, 300, 50);
}

TEST_F(NoResponseFile, WithTheRewritePendingTheLoadingMessageIsLeftOut) {
  harness.console.takeConsole();
  harness.program.settings.upDir = "A:\\UP";
  harness.program.settings.upExt = "TXT";
  harness.program.settings.tmpDir = "A:\\TMP\\";
  harness.program.upExtPending = true;
  EXPECT_FALSE(buildFileList(harness.program));
  EXPECT_THAT(harness.screen(), BlankRows(5, 5));
  EXPECT_EQ(harness.text(6), "未アップのレス・ファイルはありません。(^^;");
  EXPECT_TRUE(harness.program.files.empty());
}

}  // namespace
}  // namespace zentab::test
