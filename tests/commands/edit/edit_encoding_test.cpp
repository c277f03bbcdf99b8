// W in the user's encoding: the editor gets the reply as UTF-8 text with LF line ends, the
// reply gets CP932 with CR LF back, and what the user did not touch keeps its bytes.
#include <sys/stat.h>

#include "commands/commands_fixture.h"

namespace zentab::test {
namespace {

class EditEncoding : public CommandsTest {
 protected:
  void SetUp() override {
    h.environment.set("ZENTAB_EDIT_ENCODING", "UTF-8");
    writeConfig();
  }

  // A test editor that first notes what it was given (each run appended to SEEN).
  void editor(const std::string& change) {
    script("ED.SH", "cat \"$1\" >> " + (h.dir / "SEEN").string() + "; " + change);
  }
  Bytes seen() const { return h.dir.read("SEEN"); }

  // A first W whose copy back fails: the edit stays in TMP with its record, and the copy
  // command works again for the next run.
  void leaveAPendingEdit() {
    Config config;
    config.copyCommand = "A:\\CP.SH";
    script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
    writeConfig(config);
    h.keys({kEnter, key("w")});
    ASSERT_EQ(h.run(), -1);
    script("CP.SH", "cp \"$1\" \"$2\"");
  }
};

// The look-alikes that input methods type for CP932's signs come back as those signs.
TEST_F(EditEncoding, TheEditorGetsUtf8AndTheReplyGetsCp932Back) {
  writeResponse("ABC00001.TXT", sj("#1 〜") + "\r\n");
  editor(
      "printf '\\343\\200\\234\\342\\200\\226\\342\\210\\222\\302\\242\\302\\243\\302\\254"
      "\\342\\200\\224\\n' >> \"$1\"");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(seen(), "#1 \xEF\xBD\x9E\n");  // CP932's 0x8160 is U+FF5E; a LF line end
  EXPECT_EQ(response("ABC00001.TXT"),
            sj("#1 〜") + "\r\n" + "\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C\r\n");
  // The record stays, knowing the copy back: the copy, CP932 again, holds no edit any more.
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), response("ABC00001.TXT"));
  EXPECT_NE(h.dir.read("TMP/ABC00001.TXT.zentab-edit").find("copied="), Bytes::npos);
}

TEST_F(EditEncoding, LinesTheUserDidNotTouchKeepTheirBytes) {
  // 0xED40 comes back from Unicode as 0xFA5C; a lone LF inside a line; no final line end.
  Bytes reply = Bytes("#1 first\r\n") + "\xED\x40\r\n" + "a\nb\r\n" + "last";
  writeResponse("ABC00001.TXT", reply);
  editor("sed -i 's/first/changed/' \"$1\"");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"),
            Bytes("#1 changed\r\n") + "\xED\x40\r\n" + "a\nb\r\n" + "last");
}

TEST_F(EditEncoding, AnEditThatChangesNothingLeavesTheReplysBytesAndTime) {
  Bytes reply = Bytes("#1 first\r\n") + "\xED\x40\r\n" + "last";
  writeResponse("ABC00001.TXT", reply);
  editor("true");
  struct stat before{};
  ASSERT_EQ(stat((h.dir / "UP/ABC00001.TXT").c_str(), &before), 0);
  // The editor returns at once: a notice, then the same reply again.
  h.keys({kEnter, key("w"), key(" "), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), reply);
  struct stat after{};
  ASSERT_EQ(stat((h.dir / "UP/ABC00001.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(commandLines().size(), 2u);  // no copy back
}

struct EmojiCase {
  const char* what;
  Bytes answer;
};

class CharacterOutsideCp932 : public EditEncoding,
                              public ::testing::WithParamInterface<EmojiCase> {};

// The first run types an emoji; a second run (after Yes) finds it and puts a word instead.
TEST_P(CharacterOutsideCp932, AsksToEditAgainAndNeverCopiesItBack) {
  writeResponse("ABC00001.TXT", "#1 first\r\n");
  editor(
      "if grep -q smile \"$1\"; then sed -i 's/smile .*/smile/' \"$1\"; "
      "else printf 'smile \\360\\237\\230\\200\\n' >> \"$1\"; fi");
  bool again = GetParam().answer != Bytes("n");
  h.keys({kEnter, key("w"), GetParam().answer});
  ASSERT_EQ(h.run(), -1);

  if (again) {
    EXPECT_EQ(seen(), "#1 first\n#1 first\nsmile \xF0\x9F\x98\x80\n");  // the same text again
    EXPECT_EQ(response("ABC00001.TXT"), "#1 first\r\nsmile\r\n");
  } else {
    EXPECT_THAT(h.screen(), Shows("2 行目の文字 U+1F600 は CP932 にないので、書き戻せません。"));
    EXPECT_EQ(h.text(24).find("もう一度編集しますか？ ([y]/n)"), 4u) << h.text(24);
    EXPECT_THAT(h.screen(), Shows("TMP/ABC00001.TXT に残っています。"));
    EXPECT_EQ(response("ABC00001.TXT"), "#1 first\r\n");
    EXPECT_EQ(commandLines().size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CharacterOutsideCp932,
                         ::testing::Values(EmojiCase{"returnEditsAgain", kEnter},
                                           EmojiCase{"noKeepsTheReply", Bytes("n")}),
                         [](const auto& param) { return std::string(param.param.what); });

// Not valid CP932, the reply would not come back as its bytes: it is edited as it is.
class InvalidCp932Reply : public EditEncoding {
 protected:
  void SetUp() override {
    EditEncoding::SetUp();
    writeResponse("ABC00001.TXT", reply);
    editor("printf 'added\\r\\n' >> \"$1\"");
  }
  const Bytes reply = "#1 \x81\x20 broken\r\n";
};

TEST_F(InvalidCp932Reply, GetsAOneLineNoticeBeforeTheEditor) {
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);  // the notice waits for a key
  EXPECT_THAT(h.screen(), Shows("変換せずにそのまま編集します。"));
  EXPECT_FALSE(h.dir.exists("SEEN"));
}

TEST_F(InvalidCp932Reply, IsEditedUnconverted) {
  h.keys({kEnter, key("w"), key("x"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(seen(), reply);
  EXPECT_EQ(response("ABC00001.TXT"), reply + "added\r\n");
}

TEST_F(EditEncoding, Cp932HandsTheEditorTheFilesBytes) {
  h.environment.set("ZENTAB_EDIT_ENCODING", "CP932");
  Bytes reply = sj("#1 〜") + "\r\n";
  writeResponse("ABC00001.TXT", reply);
  editor("printf 'added\\r\\n' >> \"$1\"");
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(seen(), reply);
  EXPECT_EQ(response("ABC00001.TXT"), reply + "added\r\n");
}

// A copy back that failed leaves CP932 in TMP; going on with it, the editor gets its text again.
TEST_F(EditEncoding, AResumedEditIsConvertedForTheEditorOnce) {
  writeResponse("ABC00001.TXT", sj("#1 〜") + "\r\n");
  editor("printf 'added\\n' >> \"$1\"");
  ASSERT_NO_FATAL_FAILURE(leaveAPendingEdit());

  h.program.state = BrowseState{};
  h.keys({kEnter, key("w"), kEnter, key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(seen(), "#1 \xEF\xBD\x9E\n#1 \xEF\xBD\x9E\nadded\n");
  EXPECT_EQ(response("ABC00001.TXT"), sj("#1 〜") + "\r\nadded\r\nadded\r\n");
}

// A kill after the edited text was converted back into the working copy, before the copy back:
// the record still names UTF-8 but knows the CP932 text by its hash. The bytes decide, and the
// resumed edit brings the user's text to the reply.
TEST_F(EditEncoding, AKillBetweenTheConversionBackAndTheCopyBackLosesNoText) {
  const Bytes reply = sj("#1 〜") + "\r\n";
  writeResponse("ABC00001.TXT", reply);
  editor("printf 'added\\n' >> \"$1\"");
  ASSERT_NO_FATAL_FAILURE(leaveAPendingEdit());
  const Bytes record = h.dir.read("TMP/ABC00001.TXT.zentab-edit");
  ASSERT_NE(record.find("text=UTF-8\n"), Bytes::npos) << record;
  ASSERT_EQ(h.dir.read("TMP/ABC00001.TXT"), reply + "added\r\n");

  h.program.state = BrowseState{};
  h.keys({kEnter, key("w"), kEnter, key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(response("ABC00001.TXT"), reply + "added\r\nadded\r\n");
}

// A kill between the record and the conversion for the editor: the record names UTF-8, the
// copy still holds the reply's own bytes. Those are no edit, and W starts from the reply.
TEST_F(EditEncoding, ACopyCutOffBeforeItsConversionIsTakenForTheReplysBytes) {
  const Bytes reply = sj("#1 〜") + "\r\n";
  writeResponse("ABC00001.TXT", reply);
  editor("printf 'added\\n' >> \"$1\"");
  ASSERT_NO_FATAL_FAILURE(leaveAPendingEdit());
  h.dir.write("TMP/ABC00001.TXT", reply);

  h.program.state = BrowseState{};
  h.keys({kEnter, key("w"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);
  EXPECT_EQ(response("ABC00001.TXT"), reply + "added\r\n");
  EXPECT_THAT(h.screen(), Not(Shows("続きを編集しますか")));
}

}  // namespace
}  // namespace zentab::test
