// A run killed in the middle of a delete and its renumbering leaves its journal: the next start
// finishes the steps that the files still allow, takes the pending edits along, and says what
// it did and what it left.
#include <optional>

#include "commands/commands_fixture.h"
#include "commands/edit/pending_edits.h"
#include "commands/reply_journal.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

Bytes body(int number) {
  return crlfLines({"#" + std::to_string(number) + " reply " + std::to_string(number)});
}

std::string name(int number) {
  return "ABC0000" + std::to_string(number) + ".TXT";
}

class LeftWork : public CommandsTest {
 protected:
  // What a kill after the delete of ABC00002 and the rename of ABC00003 to ABC00002 leaves:
  // ABC00004 and ABC00005 still wait for theirs, and ABC00004 has an edit pending in TMP.
  void SetUp() override {
    writeConfig();
    for (int number : {1, 3, 4, 5}) writeResponse(name(number), body(number));
    h.dir.write("TMP/ABC00004.TXT", body(4) + "pending\r\n");
    ReplyJournal journal;
    journal.steps.push_back({JournalStep::Act::kDelete, name(2), {}, {1, 1, 1, 1}});
    for (int number = 3; number <= 5; ++number) {
      journal.steps.push_back({JournalStep::Act::kRename, name(number), name(number - 1),
                               *identityOf(h.dir / "UP" / name(number))});
    }
    std::filesystem::rename(h.dir / "UP" / name(3), h.dir / "UP" / name(2));
    writeJournal(h.dir / "UP", journal);
  }

  // Starts the program, which finishes the work first: what it says then, before its key.
  ScreenText startAndRead() {
    std::optional<ScreenText> said;
    h.device.addAction([&] { said = h.drawn(); });
    h.keys({key(" ")});
    EXPECT_EQ(h.run(), -1);
    EXPECT_TRUE(said) << "the program read no key";
    return said.value_or(h.screen());
  }
};

TEST_F(LeftWork, TheNextStartFinishesTheRenamesAndSaysSo) {
  // The pending edit of ABC00004 was made by the program: its record names its reply.
  Bytes record = "ZENTAB edit record 1\nreply=ABC00004.TXT\ndirectory=" +
                 std::filesystem::canonical(h.dir / "UP").string() +
                 "\nsize=" + std::to_string(body(4).size()) +
                 "\nmodified=0\nhash=" + contentHash(body(4)) + "\ntext=CP932\n";
  h.dir.write("TMP/ABC00004.TXT.zentab-edit", record);
  const ScreenText said = startAndRead();

  EXPECT_THAT(
      said,
      Shows("前回の削除とファイル番号の付け替えが途中で終わっていたので、残りを済ませました。"));
  for (int number = 1; number <= 4; ++number) {
    EXPECT_EQ(response(name(number)), body(number == 1 ? 1 : number + 1)) << number;
  }
  EXPECT_FALSE(hasResponse(name(5)));
  EXPECT_FALSE(h.dir.exists("UP/.zentab-journal"));
  EXPECT_EQ(h.dir.read("TMP/ABC00003.TXT"), body(4) + "pending\r\n");
  EXPECT_FALSE(h.dir.exists("TMP/ABC00004.TXT.zentab-edit"));
  EXPECT_EQ(h.program.files.size(), 4);
}

// A file that changed since the journal was written is never renamed by it: the rest is done,
// that one is named.
TEST_F(LeftWork, AFileChangedSinceIsLeftAsItIsAndNamed) {
  writeResponse(name(5), body(5) + "changed meanwhile\r\n");
  const ScreenText said = startAndRead();

  EXPECT_EQ(response(name(3)), body(4));
  EXPECT_EQ(response(name(5)), body(5) + "changed meanwhile\r\n");
  EXPECT_FALSE(hasResponse(name(4)));
  EXPECT_THAT(said, Shows("前回の削除とファイル番号の付け替えが途中で終わっていました。"));
  EXPECT_THAT(said, Shows("  ABC00005.TXT"));
}

struct ReadOnlyCase {
  const char* what;
  std::vector<Bytes> keys;
  const char* said;
};

class ReadOnlyReplyDirectory : public CommandsTest,
                               public ::testing::WithParamInterface<ReadOnlyCase> {};

// Where neither the trash nor the journal can be written, a kill could leave the work half
// done unknown: K and R change nothing and say why.
TEST_P(ReadOnlyReplyDirectory, KAndRChangeNothingWithoutTheirJournal) {
  writeConfig();
  SmallDisk disk(h.dir / "UP");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  for (int number = 1; number <= 3; ++number) writeResponse(name(number), body(number));
  ASSERT_TRUE(disk.makeReadOnly());
  std::optional<ScreenText> said;
  h.keys(GetParam().keys);
  h.device.addAction([&] { said = h.drawn(); });
  h.keys({key(" ")});
  EXPECT_EQ(h.run(), -1);

  ASSERT_TRUE(said);
  EXPECT_THAT(*said, Shows(GetParam().said));
  EXPECT_THAT(*said, Shows("書き込み禁止です"));
  for (int number = 1; number <= 3; ++number) EXPECT_EQ(response(name(number)), body(number));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReadOnlyReplyDirectory,
    ::testing::Values(ReadOnlyCase{"delete",
                                   {kEnter, Bytes("k"), Bytes("y")},
                                   "を削除できません（何も削除せず、番号もそのままです）"},
                      ReadOnlyCase{"rewrite",
                                   {Bytes("r"), Bytes("y")},
                                   "作業の記録を書けないので、書き換えません"}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace zentab::test
