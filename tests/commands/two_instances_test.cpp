// Two ZENTABs on one reply directory, as a user with two terminals runs them: they take turns
// by the directory's lock, act only on the file they showed or copied, and leave the other's
// open edit where it is.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "commands/commands_fixture.h"
#include "commands/reply_directory_lock.h"
#include "dosfs/file_lock.h"

namespace zentab::test {
namespace {

Bytes body(int number) {
  return crlfLines({"#" + std::to_string(number) + " reply " + std::to_string(number)});
}

class TwoInstances : public CommandsTest {
 protected:
  void SetUp() override {
    writeConfig();
    for (int number = 1; number <= 5; ++number) writeResponse(name(number), body(number));
  }
  static std::string name(int number) { return "ABC0000" + std::to_string(number) + ".TXT"; }

  // Every file of a directory below drive A: with its bytes (none where it is not there).
  std::map<std::string, Bytes> filesIn(const std::string& directory) const {
    std::map<std::string, Bytes> files;
    if (!std::filesystem::exists(h.dir / directory)) return files;
    for (const std::string& file : namesIn(h.dir / directory)) {
      files[file] = h.dir.read(directory + "/" + file);
    }
    return files;
  }
};

struct BusyCase {
  const char* what;
  const char* extension;            // of the replies
  std::vector<Bytes> keys;          // up to the key before which the other takes the lock
  Bytes answer;                     // the answer after which the command waits for the lock
  std::vector<Bytes> earlier = {};  // a run before, to the end (U's delete)
};

class LockHeldElsewhere : public TwoInstances, public ::testing::WithParamInterface<BusyCase> {};

// While another ZENTAB holds the directory, a command waits a short while and then changes
// nothing at all: no delete, no undo, no rename, no PAD, no copy back.
TEST_P(LockHeldElsewhere, ACommandWaitsThenSaysAnotherIsAtWorkAndChangesNothing) {
  for (int number = 1; number <= 5; ++number) {
    std::filesystem::remove(h.dir / "UP" / name(number));
    writeResponse("ABC0000" + std::to_string(number) + "." + GetParam().extension, body(number));
  }
  // The editor ends with an error status, so that its question comes between it and the copy
  // back.
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"; exit 1");
  h.dir.write("PAD/UPLOAD.PAD", "old\r\n");
  if (!GetParam().earlier.empty()) {
    h.keys(GetParam().earlier);
    ASSERT_EQ(h.run(), 0);
    h.program.state = BrowseState{};
  }
  const auto before = filesIn("UP");
  const auto trashed = filesIn(".local/share/Trash/files");
  const auto records = filesIn(".local/state/zentab");
  std::optional<FileLock> other;
  LocalMs taken = 0;
  h.keys(GetParam().keys);
  h.device.addAction([&] {
    int error = 0;
    other = FileLock::tryLock(h.dir / "UP", FileLock::Kind::kDirectory, error);
    taken = h.device.now();
  });
  h.keys({GetParam().answer});
  EXPECT_EQ(h.run(), -1);

  ASSERT_TRUE(other);
  EXPECT_THAT(h.screen(), Shows("別の ZENTAB が A:\\UP で作業中なので、いまは何も変えません。"));
  EXPECT_GE(h.device.now() - taken, kReplyDirectoryWaitMs);
  EXPECT_EQ(filesIn("UP"), before);
  EXPECT_EQ(filesIn(".local/share/Trash/files"), trashed);
  EXPECT_EQ(filesIn(".local/state/zentab"), records);
  EXPECT_EQ(h.dir.read("PAD/UPLOAD.PAD"), "old\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LockHeldElsewhere,
    ::testing::Values(BusyCase{"delete", "TXT", {kEnter, Bytes("k")}, Bytes("y")},
                      BusyCase{"rewrite", "TXT", {Bytes("r")}, Bytes("y")},
                      BusyCase{"undo",
                               "TXT",
                               {Bytes("u")},
                               Bytes("y"),
                               {kEnter, kRight, Bytes("k"), Bytes("y"), kEsc, Bytes("y")}},
                      BusyCase{"pad", "UP", {kEnter, Bytes("p")}, Bytes("y")},
                      BusyCase{"editsCopy", "TXT", {kEnter}, Bytes("w")},
                      BusyCase{"copyBack", "TXT", {kEnter, Bytes("w")}, Bytes("y")}),
    [](const auto& param) { return std::string(param.param.what); });

// A shows ABC00003 and asks whether to delete it; B meanwhile deletes ABC00002 and renumbers,
// so that the name ABC00003 now gives the reply that was ABC00004. A's Yes deletes nothing:
// the file is not the one on its screen, and A's list is built anew.
TEST_F(TwoInstances, ADeleteOfAReplyThatAnotherRenamedMeanwhileDeletesNothing) {
  ProgramHarness other(h);
  h.keys({kEnter, kRight, kRight, key("k")});
  h.device.addAction([&] {
    other.keys({kEnter, kRight, key("k"), key("y")});
    other.run();
  });
  h.keys({key("y")});
  std::optional<ScreenText> said;
  h.device.addAction([&] { said = h.drawn(); });
  h.keys({key(" ")});
  EXPECT_EQ(h.run(), -1);

  ASSERT_TRUE(said);
  EXPECT_THAT(*said, Shows("ABC00003.TXT は表示したときのファイルではなくなっているので"));
  // Only B's delete took a reply; every other text is there, renumbered once.
  EXPECT_EQ(filesIn("UP"),
            (std::map<std::string, Bytes>{
                {name(1), body(1)}, {name(2), body(3)}, {name(3), body(4)}, {name(4), body(5)}}));
  EXPECT_EQ(h.program.files.size(), 4);
}

// A asks whether to take back the delete of ABC00002; B meanwhile takes it back itself and then
// deletes ABC00004. A's Yes takes nothing back: the newest delete is no longer the one it asked
// about.
TEST_F(TwoInstances, AnUndoOfADeleteThatAnotherChangedMeanwhileTakesNothingBack) {
  h.keys({kEnter, kRight, key("k"), key("y"), kEsc, key("y")});
  ASSERT_EQ(h.run(), 0);
  h.program.state = BrowseState{};
  ProgramHarness other(h);
  h.keys({key("u")});
  h.device.addAction([&] {
    other.keys({key("u"), key("y"), kEnter, kRight, kRight, key("k"), key("y")});
    other.run();
  });
  h.keys({key("y")});
  std::optional<ScreenText> said;
  h.device.addAction([&] { said = h.drawn(); });
  h.keys({key(" ")});
  EXPECT_EQ(h.run(), -1);

  ASSERT_TRUE(said);
  EXPECT_THAT(*said, Shows("削除の記録が別の ZENTAB で変わったので、元に戻しません。"));
  EXPECT_EQ(filesIn("UP"),
            (std::map<std::string, Bytes>{
                {name(1), body(1)}, {name(2), body(2)}, {name(3), body(3)}, {name(4), body(5)}}));
  EXPECT_EQ(filesIn(".local/state/zentab").size(), 1u);
  EXPECT_EQ(h.program.files.size(), 4);
}

// A edits ABC00003 in a process of its own; while its editor runs, B offers no "前回の編集"
// for that reply but says it is open elsewhere, and B's renumbering leaves A's working copy
// where it is. A's copy back then finds that ABC00003 is another file: it writes nothing, sets
// its edit aside under a name of its own and says where.
TEST_F(TwoInstances, AnOpenEditIsLeftAloneAndItsCopyBackNeverWritesOverAnotherReply) {
  const auto started = h.dir / "STARTED";
  const auto go = h.dir / "GO";
  script("ED.SH", ": > " + started.string() + "; while [ ! -e " + go.string() +
                      " ]; do sleep 0.02; done; printf 'A\\r\\n' >> \"$1\"");
  pid_t first = fork();
  if (first == 0) {
    ProgramHarness a(h);
    a.keys({kEnter, kRight, kRight, key("w")});
    a.run();
    std::ofstream(h.dir / "A.SCREEN") << a.screen().allBytes();
    _exit(0);
  }
  for (int wait = 0; wait < 500 && !std::filesystem::exists(started); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(started));

  ProgramHarness b(h);
  std::optional<ScreenText> bEdit;
  b.keys({kEnter, kRight, kRight, key("w")});
  b.device.addAction([&] { bEdit = b.drawn(); });
  b.keys({key(" "), keys::kLeft, key("k"), key("y")});
  b.run();
  const ScreenText bScreen = b.screen();
  std::ofstream(go.string()).flush();
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const ScreenText aScreen = ScreenText::fromBytes(h.dir.read("A.SCREEN"));

  EXPECT_EQ(filesIn("UP"),
            (std::map<std::string, Bytes>{
                {name(1), body(1)}, {name(2), body(3)}, {name(3), body(4)}, {name(4), body(5)}}));
  ASSERT_TRUE(h.dir.exists("TMP/ABC00003.TXT.kept"))
      << "A's " << testing::PrintToString(aScreen) << "B's " << testing::PrintToString(bScreen);
  EXPECT_EQ(h.dir.read("TMP/ABC00003.TXT.kept"), body(3) + "A\r\n");
  EXPECT_THAT(aScreen, Shows("は書き戻す前に別のファイルになったので、書き戻しません。"));
  EXPECT_THAT(aScreen, Shows("ABC00003.TXT.kept に移しました。"));
  ASSERT_TRUE(bEdit);
  EXPECT_THAT(*bEdit, Shows("この返信は別の ZENTAB で編集中です"));
  EXPECT_THAT(*bEdit, Not(Shows("続きを編集しますか")));
  EXPECT_THAT(bScreen, Shows("の編集は別の ZENTAB で開かれているので"));
}

}  // namespace
}  // namespace zentab::test
