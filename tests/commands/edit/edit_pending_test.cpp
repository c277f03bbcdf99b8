// W when things go wrong around the edit: the working copy is the one file the first copy
// wrote, an edit that did not reach its reply is kept and offered again, a reply changed
// meanwhile is not overwritten unasked, and settings never turn a reply into a program.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "commands/commands_fixture.h"
#include "dosfs/file_lock.h"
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

  // A first run whose copy back fails: the edit of `reply` stays in TMP with its record.
  void leaveAPendingEdit(const std::vector<Bytes>& keysBefore = {kEnter},
                         const std::string& reply = "ABC00001.TXT") {
    Config config;
    config.copyCommand = "A:\\CP.SH";
    script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
    writeConfig(config);
    std::vector<Bytes> keys = keysBefore;
    keys.push_back(key("w"));
    h.keys(keys);
    ASSERT_EQ(h.run(), -1);
    for (const char* name : {"ABC00001.TXT", "ABC00002.TXT"}) {
      ASSERT_EQ(h.dir.exists("TMP/" + std::string(name) + ".zentab-edit"), name == reply) << name;
    }
    script("CP.SH", "cp \"$1\" \"$2\"");
  }

  // The program started anew on the same directories, from the top of the list.
  int runAgain(const std::vector<Bytes>& keys) {
    h.program.state = BrowseState{};
    h.keys(keys);
    return h.run();
  }

  // After a copy back the working copy and its record stay, the copy holding no edit: its bytes
  // are the reply's, and the record knows them as copied back.
  void expectCopiedBack(const std::string& copy, const std::string& reply) const {
    EXPECT_EQ(h.dir.read("TMP/" + copy), response(reply));
    EXPECT_NE(h.dir.read("TMP/" + copy + ".zentab-edit").find("copied="), Bytes::npos);
  }
};

// TMP as a host path, holding the reply's name in lower case from an earlier edit: the editor
// must get the file the copy wrote, not a new empty one in the name as the list gives it.
TEST_F(EditPending, AHostPathTmpHoldingTheNameInLowerCaseEditsTheReplysText) {
  writeConfig();
  h.dir.write("TMP/abc00001.txt", kOld);
  h.environment.set("TMP", (h.dir / "TMP").string() + "/");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));
  std::vector<Bytes> lines = commandLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "A:\\ED.SH " + (h.dir / "TMP").string() + "/abc00001.txt");
}

// A file under the working copy's name without a record (an older ZENTAB's copy, a late save
// whose record went): what it holds may be the only copy of an edit, so it is set aside, and
// never written over, unless it holds the reply's own bytes.
TEST_F(EditPending, AWorkingCopyWithoutARecordHoldingOtherTextIsSetAsideNotOverwritten) {
  writeConfig();
  h.dir.write("TMP/ABC00001.TXT", "an edit of its own\r\n");
  h.keys({kEnter, key("w"), key(" "), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.kept"), "an edit of its own\r\n");
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "added\r\n");
}

// A graphical editor started without its wait option returns at once and saves later. The copy
// and its record stay, so that the late save is not overwritten by the next W but offered.
TEST_F(EditPending, AnEditorThatReturnsAtOnceAndSavesLaterLosesNothing) {
  const auto saved = h.dir / "SAVED";
  script("ED.SH", "( sleep 0.3; printf 'late\\r\\n' >> \"$1\"; : > " + saved.string() +
                      " ) > /dev/null 2>&1 &");
  writeConfig();
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(
      h.screen(),
      Shows("エディタがすぐ終わりました。ZENTABは終わるまで待ちます(GUIなら gvim -f など)。"));
  for (int wait = 0; wait < 200 && !std::filesystem::exists(saved); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(saved));

  script("ED.SH", "true");
  ASSERT_EQ(runAgain({kEnter, key("w"), kEnter, key("q"), key("y")}), 0);
  EXPECT_EQ(response("ABC00001.TXT"), kOld + "late\r\n");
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
  expectCopiedBack("ABC00001.TXT", "ABC00001.TXT");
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
  EXPECT_THAT(h.screen(), Shows("書き戻していない前回の編集が"));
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
  leaveAPendingEdit({kEnter, kRight}, "ABC00002.TXT");
  Bytes second = crlfLines({"#2 second"});
  ASSERT_EQ(runAgain({kEnter, key("k"), key("y"), kEnter, key("w"), kEnter, key("q"), key("y")}),
            0);

  EXPECT_FALSE(hasResponse("ABC00002.TXT"));
  EXPECT_EQ(response("ABC00001.TXT"), second + "added\r\nadded\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00002.TXT"));
  expectCopiedBack("ABC00001.TXT", "ABC00001.TXT");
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
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.kept"));
  expectCopiedBack("ABC00001.UP", "ABC00001.UP");
}

// The trash takes a deleted reply's pending edit along, but not one whose editor runs in
// another ZENTAB: that editor saves into TMP.
TEST_F(EditPending, ADeletedRepliesEditOpenElsewhereStaysInTmp) {
  leaveAPendingEdit();
  int error = 0;
  auto other =
      FileLock::tryLock(h.dir / "TMP/ABC00001.TXT.zentab-edit", FileLock::Kind::kFile, error);
  ASSERT_TRUE(other);
  runAgain({kEnter, key("k"), key("y")});
  EXPECT_FALSE(hasResponse("ABC00002.TXT"));
  EXPECT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), kOld + "added\r\n");
  EXPECT_THAT(h.screen(), Shows("の編集は別の ZENTAB で開かれているので"));
}

// Deleting ABC00001 with its pending edit renames ABC00002 to ABC00001: the edit goes into
// the trash with its reply, and the reply now under the name is edited from its own text.
TEST_F(EditPending, ADeletedRepliesRecordIsRetired) {
  leaveAPendingEdit();
  ASSERT_EQ(runAgain({kEnter, key("k"), key("y")}), -1);
  EXPECT_FALSE(hasResponse("ABC00002.TXT"));
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#2 second"}));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));

  ASSERT_EQ(runAgain({kEnter, key("w"), key("q"), key("y")}), 0);
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#2 second"}) + "added\r\n");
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
    EXPECT_THAT(h.screen(), Shows("TMP/ABC00001.TXT に残っています。"));
    EXPECT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplyChangedMeanwhile,
                         ::testing::Values(ChangedReplyCase{"yes", Bytes("y"), true},
                                           ChangedReplyCase{"returnMeansNo", kEnter, false}),
                         [](const auto& param) { return std::string(param.param.what); });

struct UnchangedCase {
  const char* what;
  const char* editor;
  bool notice;  // the editor returned at once
};

class UnchangedEdit : public EditPending, public ::testing::WithParamInterface<UnchangedCase> {};

// Nothing to copy back: the reply keeps its bytes and time, the copy and its record stay. An
// editor that returned at once (a graphical one without its wait option) gets a notice and the
// same reply is shown again, so that its late save is not missed.
TEST_P(UnchangedEdit, CopiesNothingBackAndAnEditorThatReturnedAtOnceGetsANotice) {
  script("ED.SH", GetParam().editor);
  writeConfig();
  struct stat before{};
  ASSERT_EQ(stat((h.dir / "UP/ABC00001.TXT").c_str(), &before), 0);
  std::vector<Bytes> keys = {kEnter, key("w")};
  if (GetParam().notice) keys.push_back(key(" "));
  keys.insert(keys.end(), {key("q"), key("y")});
  h.keys(keys);
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(commandLines().size(), 2u);
  struct stat after{};
  ASSERT_EQ(stat((h.dir / "UP/ABC00001.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_EQ(h.program.state.current, GetParam().notice ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Editors, UnchangedEdit,
                         ::testing::Values(UnchangedCase{"atOnce", "true", true},
                                           UnchangedCase{"afterASecond", "sleep 1.1", false}),
                         [](const auto& param) { return std::string(param.param.what); });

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

  const ScreenText shown = h.screen();
  EXPECT_THAT(shown, Shows("返信 A:\\UP\\ABC00001.TXT に書き戻せませんでした"));
  EXPECT_THAT(shown, Shows(c.error));
  EXPECT_THAT(shown, Shows((h.dir / "TMP/ABC00001.TXT").string() + " に残っています。"));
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

struct ReadOnlyTmpCase {
  const char* what;
  std::vector<Bytes> toEdit;  // the keys to the reply whose edit is left
  std::vector<Bytes> command;
  const char* from;
  const char* to;
};

class ReadOnlyTmp : public EditPending, public ::testing::WithParamInterface<ReadOnlyTmpCase> {};

// TMP turns read-only after the list is built: K's renumbering and R rename the replies, but the
// pending edit cannot follow. It stays under the old name, and the screen says so, where and why.
TEST_P(ReadOnlyTmp, AnEditThatCannotFollowItsRenamedReplyIsNamedWithWhereItStays) {
  const ReadOnlyTmpCase& c = GetParam();
  SmallDisk disk(h.dir / "TMP");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  leaveAPendingEdit(c.toEdit, c.from);
  const std::string copy = std::string("TMP/") + c.from;
  const Bytes edit = h.dir.read(copy);

  h.program.state = BrowseState{};
  h.keys(c.command);
  h.device.addAction([&] { ASSERT_TRUE(disk.makeReadOnly()); });
  h.keys({key("y")});
  std::optional<ScreenText> said;
  h.device.addAction([&] { said.emplace(h.console.screen()); });
  h.keys({key(" ")});  // past the notice; the list build then stops at UPFILE.TMP
  h.run();
  ASSERT_TRUE(disk.makeWritable());

  ASSERT_TRUE(said);
  EXPECT_THAT(*said,
              ShowsWrapped(std::string("返信 ") + c.from + " の編集は新しい名前 " + c.to +
                           " について行けず、" + (h.dir / copy).string() + " に残っています: "));
  EXPECT_THAT(*said, ShowsWrapped("(ERR=70)"));
  EXPECT_TRUE(hasResponse(c.to));
  EXPECT_EQ(h.dir.read(copy), edit);
  EXPECT_TRUE(h.dir.exists(copy + ".zentab-edit"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReadOnlyTmp,
    ::testing::Values(
        ReadOnlyTmpCase{
            "delete", {kEnter, kRight}, {kEnter, Bytes("k")}, "ABC00002.TXT", "ABC00001.TXT"},
        ReadOnlyTmpCase{"rewrite", {kEnter}, {Bytes("r")}, "ABC00001.TXT", "ABC00001.UP"}),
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

  EXPECT_THAT(h.screen(), Shows("CPCMD:"));
  EXPECT_THAT(h.screen(), Shows("何かキーを押してください"));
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
