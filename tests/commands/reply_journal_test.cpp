// The journal of a delete or a rewrite: read back as written, and never half.
#include "commands/reply_journal.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zentab::test {
namespace {

// The smallest renumbering: the delete frees the name that the rename then takes, so the order of
// the steps matters. The command is left at its default, which the first test expects to be
// kDelete. The negative last number shows that the sign survives the round trip.
ReplyJournal renumbering() {
  ReplyJournal journal;
  journal.steps.push_back({JournalStep::Act::kDelete, "ABC00002.UP ", "", {1, 2, 30, 40}});
  journal.steps.push_back(
      {JournalStep::Act::kRename, "ABC00003.UP ", "ABC00002.UP ", {1, 3, 31, -41}});
  return journal;
}

TEST(ReplyJournal, ReadsBackAsWrittenTrailingBlanksOfTheNamesIncluded) {
  TempDir dir;
  writeJournal(dir.path(), renumbering());
  auto journal = readJournal(dir.path());
  ASSERT_TRUE(journal);
  ASSERT_EQ(journal->steps.size(), 2u);
  EXPECT_EQ(journal->command, ReplyJournal::Command::kDelete);
  EXPECT_EQ(journal->steps[1].name, "ABC00003.UP ");
  EXPECT_EQ(journal->steps[1].newName, "ABC00002.UP ");
  EXPECT_EQ(journal->steps[1].identity, (FileIdentity{1, 3, 31, -41}));
  // Two blanks stand between the names: the first belongs to the padded extension, the second
  // separates the arguments.
  EXPECT_EQ(renameLine(journal->steps[1], "A:\\UP"), "REN A:\\UP\\ABC00003.UP  ABC00002.UP ");
  // Each pass writes over the journal already there, so the read must give the newest command.
  for (auto command : {ReplyJournal::Command::kRewrite, ReplyJournal::Command::kUndo}) {
    ReplyJournal other = renumbering();
    other.command = command;
    writeJournal(dir.path(), other);
    EXPECT_EQ(readJournal(dir.path())->command, command);
  }
  removeJournal(dir.path());
  EXPECT_FALSE(journalExists(dir.path()));
}

TEST(ReplyJournal, OneWithoutItsEndOrWithAStepItCannotReadIsNoJournal) {
  TempDir dir;
  writeJournal(dir.path(), renumbering());
  Bytes whole = dir.read(".zentab-journal");
  // The first cut takes off the closing "end" line with its CR LF; the second keeps that line but
  // puts an unknown step before it. Both files still exist, so journalExists and readJournal give
  // different answers.
  for (const Bytes& broken : {whole.substr(0, whole.size() - 5),
                              whole.substr(0, whole.find("rename")) + "move\tX\r\nend\r\n"}) {
    dir.write(".zentab-journal", broken);
    EXPECT_TRUE(journalExists(dir.path()));
    EXPECT_FALSE(readJournal(dir.path()));
  }
}

}  // namespace
}  // namespace zentab::test
