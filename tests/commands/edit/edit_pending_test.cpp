// W when things go wrong around the edit: the working copy is the one file the first copy
// wrote, an edit that did not reach its reply is kept and offered again, a reply changed
// meanwhile is not overwritten unasked, and settings never turn a reply into a program.
#include <sys/stat.h>

#include <fstream>

#include "commands/commands_fixture.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

const Bytes kOld = crlfLines({"#1 first", "old text"});

class EditPending : public CommandsTest {
 protected:
  void SetUp() override {
    writeResponse("ABC00001.TXT", kOld);
    writeResponse("ABC00002.TXT", crlfLines({"#2 second"}));
    // Each run of the test editor adds one line to what it is given.
    script("ED.SH", "printf 'added\\r\\n' >> \"$1\"");
  }

  // A first run whose copy back fails: the edit stays in TMP with its record.
  void leaveAPendingEdit(const std::vector<Bytes>& keysBefore = {kEnter}) {
    Config config;
    config.copyCommand = "A:\\CP.SH";
    script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
    writeConfig(config);
    std::vector<Bytes> keys = keysBefore;
    keys.push_back(key("w"));
    h.keys(keys);
    ASSERT_EQ(h.run(), -1);
    ASSERT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit") ||
                h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
    script("CP.SH", "cp \"$1\" \"$2\"");
  }

  // The program started anew on the same directories, from the top of the list.
  int runAgain(const std::vector<Bytes>& keys) {
    h.program.state = BrowseState{};
    h.keys(keys);
    return h.run();
  }

  std::string screen() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += h.text(row) + "\n";
    return all;
  }
};

// TMP as a host path, holding the reply's name in lower case from an earlier edit: the editor
// must get the file the copy wrote, not a new empty one in the name as the list gives it.
TEST_F(EditPending, AHostPathTmpHoldingTheNameInLowerCaseEditsTheReplysText) {
  writeConfig();
  h.dir.write("TMP/abc00001.txt", "stale\r\n");
  h.environment.set("TMP", (h.dir / "TMP").string() + "/");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));
  std::vector<Bytes> lines = commandLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "A:\\ED.SH " + (h.dir / "TMP").string() + "/abc00001.txt");
}

struct ResumeCase {
  const char* what;
  Bytes answer;
  int added;  // lines of the test editor in the reply at the end
};

class ResumeQuestion : public EditPending, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeQuestion, WAgainOffersTheEditThatWasNotCopiedBack) {
  leaveAPendingEdit();
  ASSERT_EQ(runAgain({kEnter, key("w"), GetParam().answer, key("q"), key("y")}), 0);

  Bytes expected = kOld;
  for (int i = 0; i < GetParam().added; ++i) expected += "added\r\n";
  EXPECT_EQ(response("ABC00001.TXT"), expected);
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  // Started again from the reply, the earlier edit is set aside, not overwritten.
  if (GetParam().added == 1) {
    EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.kept"), kOld + "added\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ResumeQuestion,
                         ::testing::Values(ResumeCase{"returnResumes", kEnter, 2},
                                           ResumeCase{"noStartsFromTheReply", Bytes("n"), 1}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(EditPending, TheResumeQuestionNamesTheWorkingCopy) {
  leaveAPendingEdit();
  ASSERT_EQ(runAgain({kEnter, key("w")}), -1);
  EXPECT_NE(rowWith("書き戻していない前回の編集が"), 0) << screen();
  EXPECT_EQ(h.text(24).find("続きを編集しますか？ ([y]/n)"), 4u) << h.text(24);
}

// Changed since, the reply no longer is what that edit started from: the edit is set aside,
// never offered, never overwritten.
TEST_F(EditPending, AnEditOfAReplyThatChangedSinceIsSetAsideAndNeverOffered) {
  leaveAPendingEdit();
  writeResponse("ABC00001.TXT", crlfLines({"#1 first", "new text"}));
  ASSERT_EQ(runAgain({kEnter, key("w"), key("x"), key("q"), key("y")}), 0);

  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "new text"}) + "added\r\n");
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.kept"), kOld + "added\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.kept.zentab-edit"));
}

// A record that cannot be read says nothing it can be matched by: its copy is kept all the same.
TEST_F(EditPending, AnUnreadableRecordNeverLetsItsCopyBeOverwritten) {
  writeConfig();
  h.dir.write("TMP/ABC00001.TXT", "pending\r\n");
  h.dir.write("TMP/ABC00001.TXT.zentab-edit", "not a record\n");
  h.keys({kEnter, key("w"), key("x"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.kept"), "pending\r\n");
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
}

// Deleting ABC00001 renames ABC00002 to ABC00001: its pending edit follows it, and the record
// of the deleted reply is given up with it.
TEST_F(EditPending, ADeleteAndItsRenumberingTakeThePendingEditsAlong) {
  leaveAPendingEdit({kEnter, kRight});  // the edit of ABC00002
  ASSERT_TRUE(h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
  Bytes second = crlfLines({"#2 second"});
  ASSERT_EQ(runAgain({kEnter, key("k"), key("y"), kEnter, key("w"), kEnter, key("q"), key("y")}),
            0);

  EXPECT_FALSE(hasResponse("ABC00002.TXT"));
  EXPECT_EQ(response("ABC00001.TXT"), second + "added\r\nadded\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
}

// R renames the working files to the upload extension: a pending edit goes along with its
// reply and is offered again under the new name.
TEST_F(EditPending, TheExtensionRewriteTakesThePendingEditAlong) {
  leaveAPendingEdit();
  ASSERT_EQ(runAgain({key("r"), key("y"), key("n"), kEnter, key("w"), kEnter, key("q"), key("y")}),
            0);

  EXPECT_FALSE(hasResponse("ABC00001.TXT"));
  EXPECT_EQ(response("ABC00001.UP"), kOld + "added\r\nadded\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.UP.zentab-edit"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.kept"));
}

TEST_F(EditPending, ADeletedRepliesRecordIsRetired) {
  leaveAPendingEdit();
  runAgain({kEnter, key("k"), key("y")});
  EXPECT_FALSE(hasResponse("ABC00002.TXT"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
}

struct ChangedReplyCase {
  const char* what;
  Bytes answer;
  bool overwritten;
};

class ReplyChangedMeanwhile : public EditPending,
                              public ::testing::WithParamInterface<ChangedReplyCase> {};

// The editor is a second process that changes the reply too, as another program might.
TEST_P(ReplyChangedMeanwhile, AsksBeforeOverwritingNoByDefaultAndNoKeepsBoth) {
  const ChangedReplyCase& c = GetParam();
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"; printf 'theirs\\r\\n' >> " +
                      (h.dir / "UP/ABC00001.TXT").string());
  writeConfig();
  h.keys({kEnter, key("w"), c.answer});
  ASSERT_EQ(h.run(), -1);

  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), kOld + "added\r\n");
  if (c.overwritten) {
    EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
  } else {
    EXPECT_EQ(response("ABC00001.TXT"), kOld + "theirs\r\n");
    EXPECT_EQ(h.text(24).find("編集中に返信が変更されました。上書きしますか？ (y/[n])"), 4u)
        << h.text(24);
    EXPECT_NE(rowWith("TMP/ABC00001.TXT に残っています。"), 0) << screen();
    EXPECT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplyChangedMeanwhile,
                         ::testing::Values(ChangedReplyCase{"yes", Bytes("y"), true},
                                           ChangedReplyCase{"returnMeansNo", kEnter, false}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(EditPending, AnEditThatChangesNothingCopiesNothingBack) {
  script("ED.SH", "true");
  writeConfig();
  struct stat before{};
  ASSERT_EQ(stat((h.dir / "UP/ABC00001.TXT").c_str(), &before), 0);
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(commandLines().size(), 2u);
  struct stat after{};
  ASSERT_EQ(stat((h.dir / "UP/ABC00001.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_EQ(h.program.state.current, 1);
}

struct BadDiskCase {
  const char* what;
  bool full;  // else read-only
  const char* error;
};

class ReplyDirectoryCannotBeWritten : public EditPending,
                                      public ::testing::WithParamInterface<BadDiskCase> {};

TEST_P(ReplyDirectoryCannotBeWritten, TheFailureSaysWhereTheEditIsAndWAgainKeepsIt) {
  const BadDiskCase& c = GetParam();
  writeConfig();
  SmallDisk disk(h.dir / "UP");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  writeResponse("ABC00001.TXT", kOld);
  writeResponse("ABC00002.TXT", crlfLines({"#2 second"}));
  if (c.full) {
    std::ofstream filler(h.dir / "UP/FILLER.BIN", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  } else {
    ASSERT_TRUE(disk.makeReadOnly());
  }
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);

  std::string shown = screen();
  EXPECT_NE(shown.find("返信 A:\\UP\\ABC00001.TXT に書き戻せませんでした"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
  EXPECT_NE(shown.find((h.dir / "TMP/ABC00001.TXT").string() + " に残っています。"),
            std::string::npos)
      << shown;
  EXPECT_EQ(response("ABC00001.TXT"), kOld);

  if (c.full) {
    std::filesystem::remove(h.dir / "UP/FILLER.BIN");
  } else {
    ASSERT_TRUE(disk.makeWritable());
  }
  ASSERT_EQ(runAgain({kEnter, key("w"), kEnter, key("q"), key("y")}), 0);
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\nadded\r\n");
}

INSTANTIATE_TEST_SUITE_P(Disks, ReplyDirectoryCannotBeWritten,
                         ::testing::Values(BadDiskCase{"readOnly", false, "(ERR=70)"},
                                           BadDiskCase{"full", true, "(ERR=61)"}),
                         [](const auto& param) { return std::string(param.param.what); });

struct BlankCopyCase {
  const char* what;
  const char* copyCommand;
};

class BlankCopyCommand : public EditPending, public ::testing::WithParamInterface<BlankCopyCase> {};

// Without a copy command the copy line would start with the reply, here a script that would
// be run with the reply directory and TMP as its arguments.
TEST_P(BlankCopyCommand, IsRefusedBeforeAnythingRunsAndTheReplyNeverRuns) {
  Config config;
  config.copyCommand = GetParam().copyCommand;
  writeConfig(config);
  writeScript(h.dir / "UP/ABC00001.TXT", "echo ran > " + (h.dir / "RAN").string());
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);

  EXPECT_NE(rowWith("CPCMD:"), 0) << screen();
  EXPECT_NE(rowWith("何かキーを押してください"), 0);
  EXPECT_TRUE(commandLines().empty());
  EXPECT_FALSE(h.dir.exists("RAN"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Settings, BlankCopyCommand,
                         ::testing::Values(BlankCopyCase{"empty", ""},
                                           BlankCopyCase{"blank", "   "}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace zentab::test
