// zentab --pad and --list on real files: what they print, what they leave, and their status.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/pad_command.h"
#include "commands/commands_fixture.h"
#include "commands/reply_directory_lock.h"
#include "commands/reply_journal.h"
#include "dosfs/file_lock.h"

namespace zentab::test {
namespace {

// A test lays out the configuration and replies on disk first, then runs a command, since each
// call reads the directory afresh. Both commands write into string streams, so whole messages can
// be compared; text of a second call in one test is appended to that of the first.
class PadCommand : public CommandsTest {
 protected:
  std::ostringstream out;
  std::ostringstream err;

  int pad(bool rewrite = false) {
    return padCommand({h.environment, h.dir.path(), "UTF-8", out, err}, rewrite);
  }
  int list() { return listCommand({h.environment, h.dir.path(), "UTF-8", out, err}); }
  Bytes padFile() const { return h.dir.read("PAD/UPLOAD.PAD"); }
  // The reply directory's lock as another ZENTAB at work there holds it.
  std::optional<FileLock> lockAsAnother() const {
    // The error code is dropped: a lock that could not be had shows as an empty optional, which
    // callers assert on before they rely on it. The lock lasts as long as the returned object.
    int error = 0;
    return FileLock::tryLock(h.dir / "UP", FileLock::Kind::kDirectory, error);
  }
};

TEST_F(PadCommand, WritesThePadAsPDoesAndPrintsTheSummary) {
  Config config;
  // ABC stands in both menus, with 5 in NEWS and 2 in CHAT, so its single reply must give two
  // records. XYZ has no reply and must leave no trace in PAD or summary, while QQQ has a reply but
  // no item.
  config.menu = {"menu1", "1", "News", "NEWS", "a,ABC 5", "b,XYZ 6", "",  //
                 "menu2", "2", "Chat", "CHAT", "a,ABC 2", "",        "menuE"};
  writeConfig(config);
  writeResponse("ABC00001.UP", crlfLines({"#1 件名"}));
  writeResponse("QQQ00001.UP", crlfLines({"#2"}));
  ASSERT_EQ(pad(), 0) << err.str();

  const Bytes written =
      crlfLines({"*WR", "NEWS.5,1", "#1 件名", "..", "*WR", "CHAT.2,1", "#1 件名", ".."});
  EXPECT_EQ(padFile(), written);
  // The path is printed twice, as the DOS name and as the real one, and the byte count includes
  // the CR LF of each line.
  EXPECT_EQ(out.str(), "Wrote A:\\PAD\\UPLOAD.PAD (" + (h.dir / "PAD" / "UPLOAD.PAD").string() +
                           "), " + std::to_string(written.size()) +
                           " bytes\n"
                           "  NEWS.5              1 record\n"
                           "  CHAT.2              1 record\n"
                           "  total               2 records\n"
                           "Left out of the PAD: 1 ready reply\n"
                           "  QQQ00001.UP  no item of the board table has its code\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(PadCommand, RefusesWhileWorkingFilesAreListedAndLeavesTheOldPad) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  // With one ready reply present, the refusal can come only from the two working files, not from
  // an empty list.
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("ABC00002.TXT", crlfLines({"#2"}));
  writeResponse("ABC00003.TXT", crlfLines({"#3"}));
  EXPECT_EQ(pad(), 1);

  EXPECT_EQ(padFile(), "old\r\n");
  EXPECT_TRUE(hasResponse("ABC00002.TXT"));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "zentab: no PAD written: working files are listed (ABC00002.TXT, ABC00003.TXT); R "
            "or --rewrite marks them ready\n");
}

TEST_F(PadCommand, RewriteMakesTheWorkingFilesReadyFirst) {
  writeConfig();
  writeResponse("ABC00001.TXT", crlfLines({"#1"}));
  // The same directory without the rewrite would be refused. The record is read from the file
  // under its new name; its header NEWS.5,1 joins the menu's 5 to the 1 of "#1".
  ASSERT_EQ(pad(true), 0) << err.str();

  EXPECT_TRUE(hasResponse("ABC00001.UP"));
  EXPECT_FALSE(hasResponse("ABC00001.TXT"));
  EXPECT_EQ(padFile(), crlfLines({"*WR", "NEWS.5,1", "#1", ".."}));
}

// As P does, --pad waits a while for another ZENTAB at work in the directory, on the real
// clock, and then renames nothing and leaves the old PAD whole.
TEST_F(PadCommand, WhileAnotherZentabHoldsTheDirectoryNothingChanges) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("ABC00002.TXT", crlfLines({"#2"}));
  auto other = lockAsAnother();
  ASSERT_TRUE(other);
  const auto start = std::chrono::steady_clock::now();
  // The rewrite is asked for so that a rename would be due as well as a new PAD; neither may
  // happen without the lock.
  EXPECT_EQ(pad(true), 1);

  // Only a lower bound is checked, with 200 ms of slack, so a slow machine cannot fail the test.
  // The steady clock keeps changes of the system time out of the measure.
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kReplyDirectoryWaitMs - 200));
  EXPECT_EQ(padFile(), "old\r\n");
  EXPECT_TRUE(hasResponse("ABC00002.TXT"));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "zentab: no PAD written: another ZENTAB is at work in A:\\UP; nothing was changed, "
            "try again when it is done\n");
}

TEST_F(PadCommand, AnotherZentabThatFinishesWithinTheWaitLetsThePadBeWritten) {
  writeConfig();
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  auto other = lockAsAnother();
  ASSERT_TRUE(other);
  // The lock is let go after 300 ms, while pad() is already waiting or about to. Until the join
  // only this thread touches the lock object, which it holds by reference.
  std::thread done([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.reset();
  });
  const int status = pad();
  // The join comes before the checks, as a thread still joinable when destroyed would end the
  // whole test program.
  done.join();

  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(padFile(), crlfLines({"*WR", "NEWS.5,1", "#1", ".."}));
}

// A rewrite that a kill cut short is finished under the lock before the list is built, so
// that its replies go into the PAD as the ready files they were becoming.
TEST_F(PadCommand, WorkThatAKilledRunLeftIsFinishedFirst) {
  writeConfig();
  writeResponse("ABC00001.UP", crlfLines({"#1"}));
  writeResponse("ABC00002.TXT", crlfLines({"#2"}));
  ReplyJournal journal;
  journal.command = ReplyJournal::Command::kRewrite;
  // This is the state after the journal was written and before its rename was done: the reply
  // still has its TXT name. The identity is taken from the file itself, so the file must exist by
  // now.
  journal.steps.push_back({JournalStep::Act::kRename, "ABC00002.TXT", "ABC00002.UP",
                           *identityOf(h.dir / "UP" / "ABC00002.TXT")});
  writeJournal(h.dir / "UP", journal);
  // No rewrite is asked for, so the rename can come only from the journal; were it not finished
  // first, ABC00002.TXT would make the command refuse.
  ASSERT_EQ(pad(), 0) << err.str();

  EXPECT_FALSE(h.dir.exists("UP/.zentab-journal"));
  EXPECT_TRUE(hasResponse("ABC00002.UP"));
  EXPECT_EQ(padFile(), crlfLines({"*WR", "NEWS.5,1", "#1", "..", "*WR", "NEWS.5,2", "#2", ".."}));
  // The notice goes to the error stream although the status is 0.
  EXPECT_EQ(err.str(),
            "zentab: a run killed halfway had left a delete or a rewrite undone in A:\\UP; what "
            "the files allowed was finished first\n");
}

TEST_F(PadCommand, ALineOfTwoPeriodsIsNamedAndLeavesTheOldPad) {
  writeConfig();
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  writeResponse("ABC00001.UP", crlfLines({"#1", "text", ".."}));
  EXPECT_EQ(pad(), 1);

  EXPECT_EQ(padFile(), "old\r\n");
  EXPECT_EQ(err.str(),
            "zentab: no PAD written: line 3 of A:\\UP\\ABC00001.UP is \"..\", which would cut "
            "the reply there\n");
}

TEST_F(PadCommand, AFailureIsItsOneLineAndAPadThatWouldReplaceAReplyIsRefused) {
  Config config;
  // Directory and name together give the PAD the path of the reply itself, A:\UP\ABC00001.UP.
  config.padDir = "A:\\UP";
  config.padName = "ABC00001.UP";
  writeConfig(config);
  writeResponse("ABC00001.UP", crlfLines({"#1", "precious"}));
  EXPECT_EQ(pad(), 1);

  EXPECT_EQ(response("ABC00001.UP"), crlfLines({"#1", "precious"}));
  const std::string line = err.str();
  // rfind from position 0 can match only at the very start, so this tests the beginning of the
  // line and leaves the rest open.
  EXPECT_EQ(line.rfind("zentab: no PAD written: パス名が不適切です(ERR=75) ", 0), 0U) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

TEST_F(PadCommand, NoConfigurationOrNoReplyWritesNoPad) {
  EXPECT_EQ(pad(), 1);
  EXPECT_EQ(err.str().rfind("zentab: no PAD written: ファイルが見つかりません(ERR=53)", 0), 0U)
      << err.str();

  // Drops the first message, or the exact comparison below would see both.
  err.str("");
  writeConfig();
  EXPECT_EQ(pad(), 1);
  EXPECT_EQ(err.str(), "zentab: no response files in A:\\UP\n");
  EXPECT_FALSE(h.dir.exists("PAD/UPLOAD.PAD"));
}

TEST_F(PadCommand, ListPrintsEachReplyAsTheListScreenShowsIt) {
  writeConfig();
  // Two characters and CR LF make the 4 bytes that the list shows as the size.
  writeResponse("ABC00001.UP", "#1\r\n");
  writeResponse("ABC00002.TXT", "#2\r\n");
  writeResponse("OTHER.DOC", "not a reply\r\n");
  ASSERT_EQ(list(), 0) << err.str();

  std::istringstream lines(out.str());
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 2U) << out.str();
  EXPECT_EQ(shown[0].substr(0, 26), "ABC00001.UP              4");
  EXPECT_EQ(shown[1].substr(0, 12), "ABC00002.TXT");
  EXPECT_EQ(err.str(), "");
}

TEST_F(PadCommand, AnEmptyListIsNoFailure) {
  writeConfig();
  // The message is the one --pad gives for an empty directory, but there the status is 1.
  EXPECT_EQ(list(), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "zentab: no response files in A:\\UP\n");
}

}  // namespace
}  // namespace zentab::test
