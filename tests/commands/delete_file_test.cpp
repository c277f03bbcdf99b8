// K in the viewer: the question, the deletion, the renumbering and the list afterwards.
#include "commands/commands_fixture.h"

namespace zentab::test {
namespace {

// ABC00001.TXT to ABC000nn.TXT.
std::vector<std::string> seriesNames(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) {
    // The number is padded to two digits after "ABC000", so the names keep one length up to 99: 9
    // gives ABC00009.TXT, 10 gives ABC00010.TXT.
    names.push_back("ABC000" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".TXT");
  }
  return names;
}

class DeleteFile : public CommandsTest {
 protected:
  // Response files whose text is their own name, so that a rename shows in the content.
  void files(const std::vector<std::string>& names) {
    for (const auto& name : names) writeResponse(name, name + "\r\n");
  }
  // Opens the file at `index` in the viewer, deletes it, and quits from the list screen.
  void deleteAt(int index, const Bytes& answer = "y") {
    // Only queues the keys; the caller runs the program afterwards. The list starts on its first
    // entry, so RETURN opens file 0 and each right moves one file on. The closing Esc and y end
    // the run with status 0.
    h.keys({kEnter});
    for (int i = 0; i < index; ++i) h.keys({kRight});
    h.keys({key("k"), answer, kEsc, key("y")});
  }
};

// `lines` holds the REN commands in the order they must run.
struct RenumberCase {
  const char* name;
  int files;    // ABC00001.TXT to ABC000nn.TXT
  int deleted;  // the index of the one deleted
  std::vector<Bytes> lines;
};

class DeleteAndRenumber : public DeleteFile, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(DeleteAndRenumber, TheLaterFilesOfTheSeriesTakeTheirNumberMinusOne) {
  const RenumberCase& c = GetParam();
  const std::vector<std::string> names = seriesNames(c.files);
  writeConfig();
  files(names);
  deleteAt(c.deleted);
  ASSERT_EQ(h.run(), 0);

  // The order is part of the check. Going upwards, each file moves to the name that has just
  // become free: ABC00004 takes the place of the deleted ABC00003, then ABC00005 takes that of
  // ABC00004.
  EXPECT_EQ(commandLines(), c.lines);
  // The deleted file is in the trash, not gone.
  const std::string& deleted = names[static_cast<size_t>(c.deleted)];
  EXPECT_EQ(h.dir.read(".local/share/Trash/files/" + deleted), deleted + "\r\n");
  for (int i = 0; i + 1 < c.files; ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    // Files before the deleted one keep their text, later ones moved down by one. With index 2
    // deleted, ABC00003.TXT must now read "ABC00004.TXT".
    const std::string& was = names[static_cast<size_t>(i < c.deleted ? i : i + 1)];
    EXPECT_EQ(response(name), was + "\r\n") << name;
  }
  EXPECT_FALSE(hasResponse(names.back()));
  EXPECT_EQ(h.program.files.size(), c.files - 1);
  // The index just past the last entry must read as an empty entry, so nothing of the longer list
  // is left there.
  EXPECT_TRUE(h.program.files.at(c.files - 1).empty());
  // The list opens on the file that took the deleted one's place.
  EXPECT_EQ(h.program.state.current, c.deleted);
  // Both numbers are padded to three columns: "[  3/  4]  < ABC00003.TXT" for the first case, "[
  // 10/ 11]  < ABC00010.TXT" for the second. The deleted name appears again because the following
  // file now carries it.
  const std::string status =
      "[" + std::string(c.deleted < 9 ? "  " : " ") + std::to_string(c.deleted + 1) + "/" +
      std::string(c.files - 1 < 10 ? "  " : " ") + std::to_string(c.files - 1) + "]  < " + deleted;
  EXPECT_THAT(h.screen(), ShowsOnRow(25, status));
}

// The name in each case becomes part of the test's name, for which GoogleTest takes only letters,
// digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Series, DeleteAndRenumber,
                         ::testing::Values(RenumberCase{"inTheMiddle",
                                                        5,
                                                        2,
                                                        {"REN A:\\UP\\ABC00004.TXT ABC00003.TXT",
                                                         "REN A:\\UP\\ABC00005.TXT ABC00004.TXT"}},
                                           RenumberCase{"acrossADigitBorrow",
                                                        12,
                                                        9,
                                                        {"REN A:\\UP\\ABC00011.TXT ABC00010.TXT",
                                                         "REN A:\\UP\\ABC00012.TXT ABC00011.TXT"}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The two extensions share one run of numbers, so files of either kind close the gap left by
// ABC00001.UP. In the command the extension is padded to three characters, which is why ".UP" is
// followed by an extra blank.
TEST_F(DeleteFile, ASeriesOfBothExtensionsKeepsEachFilesOwnExtension) {
  writeConfig();
  files({"ABC00001.UP", "ABC00002.TXT", "ABC00003.UP", "ABC00004.TXT"});
  deleteAt(0);
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(commandLines(), (std::vector<Bytes>{"REN A:\\UP\\ABC00002.TXT ABC00001.TXT",
                                                "REN A:\\UP\\ABC00003.UP  ABC00002.UP ",
                                                "REN A:\\UP\\ABC00004.TXT ABC00003.TXT"}));
  EXPECT_EQ(response("ABC00001.TXT"), "ABC00002.TXT\r\n");
  EXPECT_EQ(response("ABC00002.UP"), "ABC00003.UP\r\n");
  EXPECT_EQ(response("ABC00003.TXT"), "ABC00004.TXT\r\n");
  EXPECT_EQ(h.program.state.current, 0);
}

// ABC00003.UP still has the number 3 after the deletion, so there is no gap to close and
// ABC00004.TXT stays where it is.
TEST_F(DeleteFile, ANumberStillCarriedByTheOtherExtensionRenamesNothing) {
  writeConfig();
  files({"ABC00003.TXT", "ABC00003.UP", "ABC00004.TXT"});
  deleteAt(0);
  ASSERT_EQ(h.run(), 0);

  EXPECT_TRUE(commandLines().empty());
  EXPECT_FALSE(hasResponse("ABC00003.TXT"));
  EXPECT_TRUE(hasResponse("ABC00003.UP"));
  EXPECT_TRUE(hasResponse("ABC00004.TXT"));
}

TEST_F(DeleteFile, OtherSeriesAndDigitsOutsideTheNameAreNeverRenamed) {
  writeConfig();
  files({"1.TXT", "2.TXT", "22.TXT", "A2.TXT", "AB2X.TXT"});
  writeResponse("B.TXT", "12");  // its size column reads 2
  deleteAt(0);
  ASSERT_EQ(h.run(), 0);

  // The 2 in 22.TXT, A2.TXT and AB2X.TXT is only part of another number or another name. 2.TXT
  // alone follows 1.TXT in its series.
  EXPECT_EQ(commandLines(), (std::vector<Bytes>{"REN A:\\UP\\2.TXT 1.TXT"}));
  // 1.TXT exists again at the end: it is the former 2.TXT.
  for (const char* name : {"1.TXT", "22.TXT", "A2.TXT", "AB2X.TXT", "B.TXT"}) {
    EXPECT_TRUE(hasResponse(name)) << name;
  }
}

// No later number exists, so nothing is renamed. Index 2 is now past the end, and the cursor moves
// back to index 1.
TEST_F(DeleteFile, TheLastFileOfTheListLeavesTheCursorOnTheNewLastFile) {
  writeConfig();
  files({"ABC00001.TXT", "ABC00002.TXT", "ABC00003.TXT"});
  deleteAt(2);
  ASSERT_EQ(h.run(), 0);

  EXPECT_TRUE(commandLines().empty());
  EXPECT_FALSE(hasResponse("ABC00003.TXT"));
  EXPECT_EQ(h.program.state.current, 1);
  EXPECT_EQ(h.program.files.size(), 2);
  EXPECT_TRUE(h.program.files.at(2).empty());
  EXPECT_NE(h.text(25).find("[  2/  2]  < ABC00002.TXT"), std::string::npos) << h.text(25);
}

TEST_F(DeleteFile, TheOnlyEntryOfTheLastPageLeavesTheCursorAtTheEndOfThePageBefore) {
  writeConfig();
  files(seriesNames(21));
  // Twenty files fill page 0 and the 21st is alone on page 1, so roll up on the list goes straight
  // to it. No keys to quit follow, which leaves the list screen to be checked.
  h.keys({keys::kRollUp, kEnter, key("k"), key("y")});
  ASSERT_EQ(h.run(), -1);  // on the list screen

  const BrowseState& state = h.program.state;
  EXPECT_EQ(state.lastViewPage, -1);
  EXPECT_EQ(state.page, 0);
  EXPECT_EQ(state.row, 19);
  EXPECT_EQ(state.current, 19);
  EXPECT_EQ(h.colourAt(23, 1), 7);
  // List row 19 is screen row 23, since the list begins on row 4.
  EXPECT_EQ(h.text(23).rfind("ABC00020.TXT", 0), 0u) << h.text(23);
}

TEST_F(DeleteFile, TheOnlyFileEndsTheProgramWithTheNoFileMessage) {
  writeConfig();
  files({"ABC00001.TXT"});
  // No keys to quit are queued: with the list empty the program ends by itself with status 0.
  h.keys({kEnter, key("K"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_FALSE(hasResponse("ABC00001.TXT"));
  EXPECT_THAT(h.screen(), Shows("未アップのレス・ファイルはありません。(^^;"));
  EXPECT_THAT(h.screen(), Shows("ABC00001.TXT はゴミ箱にあります（次に起動すると元に戻せます）。"));
  EXPECT_EQ(h.dir.read(".local/share/Trash/files/ABC00001.TXT"), "ABC00001.TXT\r\n");
}

TEST_F(DeleteFile, TheQuestionNamesTheFileAndNoOrEscapeChangesNothing) {
  writeConfig();
  files({"ABC00001.UP", "ABC00002.UP"});
  // The question is asked three times: n answers the first, Esc the second, and the third, opened
  // with the half-width kana on the K key, stays open because the keys run out.
  h.keys({kEnter, key("k"), key("n"), key("k"), kEsc, key("\xC9")});
  ASSERT_EQ(h.run(), -1);  // waiting for the third answer

  EXPECT_EQ(h.text(24), "    ABC00001.UP を削除しますか？ ([y]/n)");
  EXPECT_TRUE(commandLines().empty());
  EXPECT_TRUE(hasResponse("ABC00001.UP"));
  // The first file's text is still on the page, so neither refusal has moved the viewer to another
  // file.
  EXPECT_EQ(h.text(4), "ABC00001.UP");
}

// The line would be "REN " (4), the directory (97), a backslash and two names of 12 with a blank
// between them: 127 bytes. It has to be rejected before the deletion, or the first file would be
// gone and the second could not take its number.
TEST_F(DeleteFile, ARenameLineTooLongToRunStopsTheProgramBeforeTheDeletion) {
  // A response directory deep enough that a REN line does not fit in 124 bytes.
  Config config;
  std::string hostDir = "UP";
  config.upDir = "A:\\UP";
  while (config.upDir.size() < 97) {
    // The path grows from 5 by nine at a time, a backslash and eight letters, up to 95. The last
    // part is then cut to one letter, which gives exactly 97.
    std::string name(std::min<size_t>(8, 96 - config.upDir.size()), 'D');
    config.upDir += "\\" + name;
    hostDir += "/" + name;
  }
  ASSERT_EQ(config.upDir.size(), 97u);
  h.environment.set("TMP", "A:\\T\\");
  h.dir.makeDirectory("T");
  writeConfig(config);
  for (const char* name : {"ABC00001.TXT", "ABC00002.TXT"}) {
    h.dir.write(hostDir + "/" + name, std::string(name) + "\r\n");
  }
  h.keys({kEnter, key("k"), key("y")});
  keyAfterTheErrorReportsPause();
  ASSERT_EQ(h.run(), 1);

  EXPECT_THAT(h.screen(), Shows("引数が許される範囲ではありません(ERR=5)"));
  EXPECT_TRUE(commandLines().empty());
  // Both files must still have their own text: neither the deletion nor a part of the renaming
  // took place.
  EXPECT_EQ(h.dir.read(hostDir + "/ABC00001.TXT"), "ABC00001.TXT\r\n");
  EXPECT_EQ(h.dir.read(hostDir + "/ABC00002.TXT"), "ABC00002.TXT\r\n");
}

}  // namespace
}  // namespace zentab::test
