// W in the viewer: the copy into TMP, the editor, the copy back, and the next file.
#include "commands/commands_fixture.h"

namespace zentab::test {
namespace {

class EditFile : public CommandsTest {
 protected:
  void SetUp() override {
    writeResponse("ABC00001.TXT", crlfLines({"#1 first", "old text"}));
    writeResponse("ABC00002.TXT", crlfLines({"#2 second"}));
    // The test editor replaces the working copy and notes what it was given.
    script("ED.SH",
           "printf 'edited\\r\\n' > \"$1\"; echo \"$1\" >> " + (h.dir / "EDITED").string());
  }
};

TEST_F(EditFile, EditsAWorkingCopyCopiesItBackAndShowsTheNextFile) {
  writeConfig();
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), "edited\r\n");
  EXPECT_EQ(commandLines(), (std::vector<Bytes>{"COPY A:\\UP\\ABC00001.TXT A:\\TMP\\",
                                                "A:\\ED.SH A:\\TMP\\ABC00001.TXT",
                                                "COPY A:\\TMP\\ABC00001.TXT A:\\UP"}));
  EXPECT_EQ(h.program.state.current, 1);
  EXPECT_EQ(h.text(4), "#2 second");
  EXPECT_NE(h.text(25).find("[  2/  2]  < ABC00002.TXT"), std::string::npos) << h.text(25);
  EXPECT_NE(h.text(2).find("ZENTAB.EXE"), std::string::npos);
}

TEST_F(EditFile, TheLastFileLeadsToTheFirstAndATwoLetterExtensionKeepsItsBlank) {
  writeResponse("ABC00003.UP", crlfLines({"#3 third"}));
  Config config;
  std::string log = (h.dir / "LOG").string();
  config.fepOn = "A:\\FEPON.SH";
  config.fepOff = "A:\\FEPOFF.SH";
  script("FEPON.SH", "echo on >> " + log);
  script("FEPOFF.SH", "echo off >> " + log);
  script("ED.SH", "echo edit >> " + log + "; printf 'new\\r\\n' > \"$1\"");
  writeConfig(config);
  h.keys({kEnter, kRight, kRight, key("W"), key("Q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(commandLines(),
            (std::vector<Bytes>{"COPY A:\\UP\\ABC00003.UP  A:\\TMP\\", "A:\\FEPON.SH",
                                "A:\\ED.SH A:\\TMP\\ABC00003.UP ", "A:\\FEPOFF.SH",
                                "COPY A:\\TMP\\ABC00003.UP  A:\\UP"}));
  EXPECT_EQ(h.dir.read("LOG"), "on\nedit\noff\n");
  EXPECT_EQ(response("ABC00003.UP"), "new\r\n");
  EXPECT_EQ(h.program.state.current, 0);
  EXPECT_EQ(h.text(4), "#1 first");
}

TEST_F(EditFile, AFailedFirstCopyNeverCopiesAStaleWorkingCopyBack) {
  // The copy program refuses to copy out of the response directory; copying back works.
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH", "case \"$1\" in */UP/*) echo 'cannot copy' >&2; exit 1;; esac; cp \"$1\" \"$2\"");
  writeConfig(config);
  h.dir.write("TMP/ABC00001.TXT", "stale\r\n");
  // The stale copy, which holds text of its own, is set aside first (a notice and a key).
  h.keys({kEnter, key("w"), key(" "), key("x"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "old text"}));
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.kept"), "stale\r\n");
  EXPECT_FALSE(h.dir.exists("EDITED"));
  EXPECT_EQ(commandLines(), (std::vector<Bytes>{"A:\\CP.SH A:\\UP\\ABC00001.TXT A:\\TMP\\"}));
  // The viewer shows the same file again, from its first page, under a fresh header.
  EXPECT_EQ(h.program.state.current, 0);
  EXPECT_EQ(h.text(4), "#1 first");
  EXPECT_NE(h.text(2).find("ZENTAB.EXE"), std::string::npos);
}

TEST_F(EditFile, AFailedCopyBackWaitsForAKeyAndShowsTheSameFileAgain) {
  // The copy program cannot write into the response directory.
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH",
         "case \"$2\" in */UP) echo 'cannot copy back' >&2; exit 1;; esac; cp \"$1\" \"$2\"");
  writeConfig(config);
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);  // waiting for the key
  EXPECT_THAT(h.screen(), Shows("何かキーを押してください"));
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), "edited\r\n");  // the edit is kept in TMP
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "old text"}));
}

TEST_F(EditFile, AfterAFailedCopyBackTheSameFileIsShownAgain) {
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
  writeConfig(config);
  h.keys({kEnter, key("w"), key("x"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(h.program.state.current, 0);
  EXPECT_EQ(h.text(4), "#1 first");
}

TEST_F(EditFile, AnEditorThatCannotBeFoundIsNoEditAndItsMessageStaysReadable) {
  Config config;
  config.editor = "NOEDIT";
  writeConfig(config);
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);  // waiting for the key
  // The message stands in the cleared text area, on a line of its own, not behind the clock.
  EXPECT_THAT(h.screen(), ShowsInRows(4, 24, "NOEDIT"));
  EXPECT_THAT(h.screen(), ShowsInRows(4, 24, "何かキーを押してください"));
  EXPECT_EQ(h.text(2).substr(h.text(2).size() - 8).find_first_not_of("0123456789:"),
            std::string::npos)
      << h.text(2);
  // Nothing was copied back.
  EXPECT_EQ(commandLines().size(), 2u);
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "old text"}));
}

TEST_F(EditFile, AFailedFirstCopyLeavesTheInterpretersMessageUntilAKeyIsPressed) {
  writeConfig();
  // A directory in the working copy's place makes the built-in COPY fail.
  h.dir.makeDirectory("TMP/ABC00001.TXT");
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);  // waiting for the key

  const ScreenText screen = h.screen();
  EXPECT_THAT(screen, RowStartsWith(screen.rowWith("何かキーを押してください"),
                                    "何かキーを押してください"));
  EXPECT_EQ(commandLines().size(), 1u);
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "old text"}));
}

TEST_F(EditFile, AnInputMethodLineTooLongToRunStopsTheProgramBeforeTheFirstCopy) {
  // Found only after the editor, it would leave the edited text behind in TMP.
  Config config;
  config.fepOff = "A:\\" + std::string(CommandShell::kMaxLineBytes, 'F');
  writeConfig(config);
  h.keys({kEnter, key("w")});
  keyAfterTheErrorReportsPause();
  ASSERT_EQ(h.run(), 1);

  EXPECT_THAT(h.screen(), Shows("引数が許される範囲ではありません(ERR=5)"));
  EXPECT_TRUE(commandLines().empty());
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT"));
  EXPECT_FALSE(h.dir.exists("EDITED"));
}

struct MissingCopyCase {
  const char* what;
  const char* tmp;
  const char* copyCommand;
};

class MissingWorkingCopy : public EditFile,
                           public ::testing::WithParamInterface<MissingCopyCase> {};

// The editor would start on an empty file, and the copy back put the text beside the reply.
TEST_P(MissingWorkingCopy, StopsTheEditBeforeTheEditor) {
  const MissingCopyCase& c = GetParam();
  Config config;
  config.copyCommand = c.copyCommand;
  script("NOCOPY.SH", "exit 0");
  writeConfig(config);
  h.environment.set("TMP", c.tmp);
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);  // waiting for the key

  EXPECT_THAT(h.screen(), Shows("が TMP のディレクトリにありません。"));
  EXPECT_THAT(h.screen(), Shows("何かキーを押してください"));
  EXPECT_EQ(commandLines().size(), 1u);
  EXPECT_FALSE(h.dir.exists("EDITED"));
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "old text"}));
}

INSTANTIATE_TEST_SUITE_P(
    Copies, MissingWorkingCopy,
    ::testing::Values(MissingCopyCase{"tmpWithoutItsSeparator", "A:\\TMP", "COPY"},
                      MissingCopyCase{"copyThatCopiedNothing", "A:\\TMP\\", "A:\\NOCOPY.SH"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(EditFile, AKilledEditorCopiesNothingBackWithoutAQuestionAndSaysWhereTheEditIs) {
  script("ED.SH", "printf 'half' > \"$1\"; kill -KILL $$");
  writeConfig();
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);  // waiting for the key

  EXPECT_THAT(h.screen(), Shows("エディタがシグナル 9 で終わったので、書き戻しません。"));
  EXPECT_THAT(h.screen(), Shows("TMP/ABC00001.TXT に残っています。"));
  EXPECT_THAT(h.screen(), Not(Shows("書き戻しますか？")));
  EXPECT_THAT(h.screen(), Shows("何かキーを押してください"));
  EXPECT_EQ(commandLines().size(), 2u);  // no copy back
  EXPECT_EQ(response("ABC00001.TXT"), crlfLines({"#1 first", "old text"}));
}

struct ErrorStatusCase {
  const char* what;
  Bytes answer;
  bool copiedBack;
};

class EditorErrorStatus : public EditFile, public ::testing::WithParamInterface<ErrorStatusCase> {};

// Some editors end with an error status after a normal save: the user decides, No by default.
TEST_P(EditorErrorStatus, AsksWhetherToCopyBackStartingOnNo) {
  const ErrorStatusCase& c = GetParam();
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"; exit 1");
  writeConfig();
  h.keys({kEnter, key("w"), c.answer});
  ASSERT_EQ(h.run(), -1);

  Bytes before = crlfLines({"#1 first", "old text"});
  if (c.copiedBack) {
    EXPECT_EQ(response("ABC00001.TXT"), before + "added\r\n");
    EXPECT_EQ(h.program.state.current, 1);
    EXPECT_NE(h.dir.read("TMP/ABC00001.TXT.zentab-edit").find("copied="), Bytes::npos);
  } else {
    EXPECT_EQ(response("ABC00001.TXT"), before);
    EXPECT_THAT(h.screen(), Shows("エディタが終了コード 1 で終わりました。"));
    EXPECT_EQ(h.text(24).find("書き戻しますか？ (y/[n])"), 4u) << h.text(24);
    EXPECT_THAT(h.screen(), Shows("TMP/ABC00001.TXT に残っています。"));
    EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), before + "added\r\n");
    EXPECT_EQ(commandLines().size(), 2u);
  }
}

struct EmptiedCase {
  const char* what;
  Bytes answer;
  bool emptied;
};

class EmptiedReply : public EditFile, public ::testing::WithParamInterface<EmptiedCase> {};

// An editor that leaves the working copy empty and ends well: the reply is not emptied unasked,
// and No (the default) keeps both the reply and the working copy.
TEST_P(EmptiedReply, AsksBeforeEmptyingTheReplyAndNoKeepsIt) {
  script("ED.SH", ": > \"$1\"");
  writeConfig();
  h.keys({kEnter, key("w"), GetParam().answer});
  ASSERT_EQ(h.run(), -1);

  const Bytes before = crlfLines({"#1 first", "old text"});
  if (GetParam().emptied) {
    EXPECT_EQ(response("ABC00001.TXT"), "");
    EXPECT_EQ(h.program.state.current, 1);
  } else {
    EXPECT_EQ(h.text(24).find("返信が空になります。書き戻しますか？ (y/[n])"), 4u) << h.text(24);
    EXPECT_EQ(response("ABC00001.TXT"), before);
    EXPECT_TRUE(h.dir.exists("TMP/ABC00001.TXT"));
    EXPECT_THAT(h.screen(), Shows("返信は元のままです。"));
    EXPECT_EQ(commandLines().size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, EmptiedReply,
                         ::testing::Values(EmptiedCase{"returnMeansNo", kEnter, false},
                                           EmptiedCase{"yes", Bytes("y"), true}),
                         [](const auto& param) { return std::string(param.param.what); });

INSTANTIATE_TEST_SUITE_P(Answers, EditorErrorStatus,
                         ::testing::Values(ErrorStatusCase{"yes", "y", true},
                                           ErrorStatusCase{"returnMeansNo", kEnter, false}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(EditFile, AnEmptyTmpEditsAWorkingCopyInTheCurrentDirectory) {
  writeConfig();
  h.environment.unset("TMP");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  // The first copy goes into the current directory, named as ".".
  EXPECT_EQ(commandLines(),
            (std::vector<Bytes>{"COPY A:\\UP\\ABC00001.TXT .", "A:\\ED.SH ABC00001.TXT",
                                "COPY ABC00001.TXT A:\\UP"}));
  EXPECT_EQ(h.dir.read("ABC00001.TXT"), "edited\r\n");
  EXPECT_EQ(response("ABC00001.TXT"), "edited\r\n");
  EXPECT_EQ(h.program.state.current, 1);
}

TEST_F(EditFile, AReplyNamedLikeAnOptionReachesTheEditorAndTheCopyBackAsAPath) {
  writeResponse("-RX.TXT", crlfLines({"#3 dash"}));
  Config config;
  config.copyCommand = "A:\\CP.SH";
  // An external copy, so that its arguments are seen as a program sees them: it takes no
  // option and needs its destination.
  script("CP.SH",
         "case \"$1\" in -*) echo \"option $1\" >&2; exit 1;; esac; [ $# = 2 ] || exit 1; "
         "cp \"$1\" \"$2\"");
  writeConfig(config);
  h.environment.unset("TMP");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(commandLines(),
            (std::vector<Bytes>{"A:\\CP.SH A:\\UP\\-RX.TXT .", "A:\\ED.SH .\\-RX.TXT",
                                "A:\\CP.SH .\\-RX.TXT A:\\UP"}));
  EXPECT_EQ(h.dir.read("EDITED"), (h.dir / "-RX.TXT").string() + "\n");
  EXPECT_EQ(response("-RX.TXT"), "edited\r\n");
}

struct EditorCase {
  const char* what;
  const char* setting;  // the EDITOR: value line
  bool visual;
  bool editor;
  bool systemEditor;   // a program "editor" on PATH, as Debian's alternative puts one
  const char* edited;  // what the chosen editor writes
};

class UsersEditor : public EditFile, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(UsersEditor, AnEmptyEditorSettingEditsWithVisualThenEditorThenTheSystemsThenVi) {
  const EditorCase& c = GetParam();
  Config config;
  config.editor = c.setting;
  writeConfig(config);
  script("VIS.SH", "printf 'visual\\r\\n' > \"$1\"");
  script("EDI.SH", "printf 'editor\\r\\n' > \"$1\"");
  script("bin/vi", "printf 'vi\\r\\n' > \"$1\"");
  if (c.systemEditor) script("bin/editor", "printf 'system\\r\\n' > \"$1\"");
  h.environment.unset("VISUAL");
  h.environment.unset("EDITOR");
  if (c.visual) h.environment.set("VISUAL", (h.dir / "VIS.SH").string());
  if (c.editor) h.environment.set("EDITOR", (h.dir / "EDI.SH").string());
  // Only the test's programs: the machine's own PATH may well hold an editor.
  h.environment.set("PATH", (h.dir / "bin").string());
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), Bytes(c.edited) + "\r\n");
  ASSERT_EQ(commandLines().size(), 3u);
  Bytes expected = c.visual         ? (h.dir / "VIS.SH").string()
                   : c.editor       ? (h.dir / "EDI.SH").string()
                   : c.systemEditor ? "editor"
                                    : "vi";
  EXPECT_EQ(commandLines()[1], expected + " A:\\TMP\\ABC00001.TXT");
}

INSTANTIATE_TEST_SUITE_P(Editors, UsersEditor,
                         ::testing::Values(EditorCase{"visual", "", true, true, true, "visual"},
                                           EditorCase{"editor", "", false, true, true, "editor"},
                                           EditorCase{"system", "", false, false, true, "system"},
                                           EditorCase{"vi", "", false, false, false, "vi"},
                                           EditorCase{"blank", " \t ", true, true, true, "visual"}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace zentab::test
