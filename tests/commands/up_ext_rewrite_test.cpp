// R on the list or in the viewer: the scan, the question and the one rename of all working
// files to the upload extension.
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "commands/commands_fixture.h"

namespace zentab::test {
namespace {

class UpExtRewrite : public CommandsTest {};

const std::string kQuestion = "アップ用拡張子に書き換えますか？ ([y]/n)";

TEST_F(UpExtRewrite, WithoutAWorkingFileTheListComesBackWithoutAQuestion) {
  writeConfig();
  writeResponse("ABC00001.UP", "one\r\n");
  writeResponse("ABC00002.UP", "two\r\n");
  // Had R asked, ESC would answer it and the script would run out on the list screen.
  h.keys({kDown, key("r"), kEsc, key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_TRUE(commandLines().empty());
  EXPECT_FALSE(h.program.upExtPending);
  EXPECT_EQ(h.program.state.current, 1);
  EXPECT_EQ(h.program.state.lastViewPage, -1);
}

TEST_F(UpExtRewrite, WithoutAWorkingFileTheViewerReloadsItsFileFromTheFirstPage) {
  writeConfig();
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("line " + std::to_string(i));
  writeResponse("ABC00001.UP", crlfLines(lines));
  h.keys({kEnter, kDown, key("\xBD"), key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_TRUE(commandLines().empty());
  EXPECT_EQ(h.program.state.page, 0);
  EXPECT_EQ(h.text(4), "line 1");
  EXPECT_EQ(h.text(25).rfind("**More**", 0), 0u) << h.text(25);
}

TEST_F(UpExtRewrite, NoInTheViewerReloadsItsFileFromTheFirstPageAndRenamesNothing) {
  writeConfig();
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("line " + std::to_string(i));
  writeResponse("ABC00001.TXT", crlfLines(lines));
  h.keys({kEnter, kDown, key("R"), key("n"), kDown, key("r"), kEsc, key("q"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_TRUE(commandLines().empty());
  EXPECT_TRUE(hasResponse("ABC00001.TXT"));
  EXPECT_TRUE(h.program.upExtPending);
  EXPECT_EQ(h.program.state.page, 0);
  EXPECT_EQ(h.text(4), "line 1");
}

TEST_F(UpExtRewrite, YesRenamesRebuildsTheListAndAsksToQuit) {
  writeConfig();
  writeResponse("ABC00001.TXT", "one\r\n");
  writeResponse("ABC00002.UP", "two\r\n");
  writeResponse("ABC00003.TXT", "three\r\n");
  h.keys({key("R"), key("y")});
  ASSERT_EQ(h.run(), -1);  // at the quit question
  EXPECT_EQ(h.text(24), "    終わりにしますか？ ([y]/n)");
  // The rebuild runs while the flag is still set: rows 4 to 23 are cleared, no loading message.
  EXPECT_THAT(h.screen(), BlankRows(4, 23));
  EXPECT_EQ(commandLines(), (std::vector<Bytes>{"REN A:\\UP\\*.TXT *.UP"}));
  for (const char* name : {"ABC00001.UP", "ABC00002.UP", "ABC00003.UP"}) {
    EXPECT_TRUE(hasResponse(name)) << name;
  }
  EXPECT_EQ(h.program.files.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.program.files.at(i).extensionField(), "UP ") << i;
  }
}

TEST_F(UpExtRewrite, NoOnTheQuitQuestionShowsTheRebuiltList) {
  writeConfig();
  writeResponse("ABC00001.TXT", "one\r\n");
  writeResponse("ABC00002.TXT", "two\r\n");
  h.keys({kDown, key("r"), kEnter, key("n"), kEsc, key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_THAT(h.screen(), Shows("ABC00001.UP"));
  EXPECT_THAT(h.screen(), Shows("ABC00002.UP"));
  EXPECT_THAT(h.screen(), Not(Shows("ABC00001.TXT")));
  EXPECT_EQ(h.program.state.current, 1);
}

TEST_F(UpExtRewrite, AFileWhoseUploadNameIsTakenKeepsItsWorkingExtension) {
  writeConfig();
  writeResponse("ABC00001.TXT", "working\r\n");
  writeResponse("ABC00001.UP", "ready\r\n");
  writeResponse("ABC00002.TXT", "two\r\n");
  // The notice of the file that kept its name waits for a key before the quit question.
  h.keys({key("r"), key("y"), key("x"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(response("ABC00001.TXT"), "working\r\n");
  EXPECT_EQ(response("ABC00001.UP"), "ready\r\n");
  EXPECT_EQ(response("ABC00002.UP"), "two\r\n");
  EXPECT_EQ(h.program.files.size(), 3);
  EXPECT_EQ(h.program.files.at(0).line().substr(0, 12), "ABC00001.TXT");
}

// Answering No keeps the flag set, so a list build after a delete shows no loading message:
// the no-file ending then puts its message right under the empty row 5.
TEST_F(UpExtRewrite, NoKeepsTheFlagSoTheNextListBuildShowsNoLoadingMessage) {
  writeConfig();
  writeResponse("ABC00001.TXT", "one\r\n");
  h.keys({key("r"), key("n"), kEnter, key("k"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_TRUE(h.program.upExtPending);
  EXPECT_EQ(h.text(5), "");
  EXPECT_EQ(h.text(6), "未アップのレス・ファイルはありません。(^^;");
}

TEST_F(UpExtRewrite, WithoutAScanTheSameListBuildShowsItsLoadingMessage) {
  writeConfig();
  writeResponse("ABC00001.TXT", "one\r\n");
  h.keys({kEnter, key("k"), key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(h.text(5), "ファイル・リストを読み込みます。");
  EXPECT_EQ(h.text(7), "未アップのレス・ファイルはありません。(^^;");
}

TEST_F(UpExtRewrite, AFileThatKeptItsNameIsNamedWithTheReason) {
  writeConfig();
  writeResponse("ABC00001.TXT", "working\r\n");
  writeResponse("ABC00001.UP", "ready\r\n");
  writeResponse("ABC00002.TXT", "two\r\n");
  h.keys({key("r"), key("y")});
  ASSERT_EQ(h.run(), -1);  // at the notice

  EXPECT_EQ(h.text(5), "次のファイルはアップ用拡張子に書き換えられませんでした:");
  EXPECT_EQ(h.text(6), "  ABC00001.TXT  ABC00001.UP がすでにあります");
  EXPECT_EQ(h.text(7), "");
}

// A reply directory that cannot be written: R renames nothing, and says so and why.
TEST_F(UpExtRewrite, AReadOnlyReplyDirectoryIsNamedWithTheFilesItKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory";
  writeConfig();
  writeResponse("ABC00001.TXT", "one\r\n");
  writeResponse("ABC00002.TXT", "two\r\n");
  std::filesystem::permissions(h.dir / "UP", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  h.keys({key("r"), key("y")});
  EXPECT_EQ(h.run(), -1);
  std::filesystem::permissions(h.dir / "UP", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  EXPECT_TRUE(hasResponse("ABC00001.TXT"));
  EXPECT_EQ(h.text(6), "  ABC00001.TXT  ディレクトリ A:\\UP に書き込めません");
  EXPECT_EQ(h.text(7), "  ABC00002.TXT  ディレクトリ A:\\UP に書き込めません");
}

// A ready reply whose listing line holds the working extension's text outside its extension
// field is no working file: P writes the PAD at once, without R's question, which would rename
// nothing and come back at every P.
struct NotWorkingCase {
  const char* label;
  const char* upExt;
  const char* name;  // with the code TXT, which the board table carries
  const char* body;
};

class UpExtScan : public UpExtRewrite, public ::testing::WithParamInterface<NotWorkingCase> {};

TEST_P(UpExtScan, AReadyReplyWhoseLineHoldsTheWorkingExtensionElsewhereGoesIntoThePad) {
  Config config;
  config.upExt = GetParam().upExt;
  config.menu = {"menu1", "1", "News board", "NEWS", "label,TXT 5", "", "menuE"};
  writeConfig(config);
  writeResponse(GetParam().name, GetParam().body);
  // Its date is 2020-02-02 wherever the test runs.
  using namespace std::chrono;
  std::filesystem::last_write_time(
      h.dir / "UP" / GetParam().name,
      file_clock::from_sys(sys_time<seconds>{sys_days{year{2020} / 2 / 2} + hours{12}}));
  h.keys({kEnter, key("p"), kEnter, key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_FALSE(h.program.upExtPending);
  EXPECT_TRUE(commandLines().empty());
  EXPECT_EQ(h.dir.read("PAD/UPLOAD.PAD").substr(0, 15), "*WR\r\nNEWS.5,1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpExtScan,
    ::testing::Values(NotWorkingCase{"InTheName", "TXT", "TXT00001.UP", "#1\r\n"},
                      NotWorkingCase{"InTheSize", "12", "TXT00001.UP", "#1 abcdefg\r\n"},
                      NotWorkingCase{"InTheDate", "020", "TXT00001.UP", "#1\r\n"}),
    [](const auto& test) { return std::string(test.param.label); });

// An empty UPEXT stands for the files without an extension, as "REN *." has it: they are
// listed as working files, and R makes them ready.
TEST_F(UpExtRewrite, AnEmptyWorkingExtensionMakesTheFilesWithoutOneReady) {
  Config config;
  config.upExt = "";
  writeConfig(config);
  writeResponse("ABC00001", "#1\r\n");
  writeResponse("ABC00002.UP", "#2\r\n");
  writeResponse("ABC00003.TXT", "#3\r\n");
  h.dir.makeDirectory("UP/SUB");
  h.keys({kEnter, key("p")});  // P hands over to R's question
  h.keys({key("y"), key("n"), kEnter, key("p"), kEnter, key("y")});
  ASSERT_EQ(h.run(), 0);

  EXPECT_EQ(commandLines(), (std::vector<Bytes>{"REN A:\\UP\\*. *.UP"}));
  EXPECT_TRUE(hasResponse("ABC00001.UP"));
  EXPECT_EQ(h.program.files.size(), 2);
  EXPECT_EQ(h.dir.read("PAD/UPLOAD.PAD"),
            crlfLines({"*WR", "NEWS.5,1", "#1", "..", "*WR", "NEWS.5,2", "#2", ".."}));
}

}  // namespace
}  // namespace zentab::test
