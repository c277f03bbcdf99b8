// K into the desktop's trash and U out of it, on real directories: the trash's files and info,
// a reply on a file system of its own, no usable trash, U after a renumbering, after the
// directory changed behind the program's back, twice, and after a restart; and a trash tool
// of the desktop (trash-cli) reading what K left.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "commands/commands_fixture.h"
#include "commands/reply_journal.h"
#include "commands/undo_delete.h"
#include "commands/undo_record.h"
#include "dosfs/percent_encoding.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

class UndoDelete : public CommandsTest {
 protected:
  // Replies whose text is their own name, so that a rename shows in the content.
  void files(const std::vector<std::string>& names, const std::string& directory = "UP") {
    for (const auto& name : names) h.dir.write(directory + "/" + name, name + "\r\n");
  }
  static std::vector<std::string> series(int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back("ABC0000" + std::to_string(n) + ".TXT");
    return names;
  }
  // The viewer on the reply at `index`, K and Yes: the list screen follows.
  static std::vector<Bytes> deleteAt(int index) {
    std::vector<Bytes> keys = {kEnter};
    for (int i = 0; i < index; ++i) keys.push_back(kRight);
    keys.insert(keys.end(), {key("k"), key("y")});
    return keys;
  }
  // The program started anew on the same directories, from the top of the list, quitting at
  // the end.
  int run(std::vector<Bytes> keys) {
    h.program.state = BrowseState{};
    keys.insert(keys.end(), {kEsc, key("y")});
    h.keys(keys);
    return h.run();
  }
  // Each name of the reply directory with its text.
  std::map<std::string, Bytes> replies(const std::string& directory = "UP") const {
    std::map<std::string, Bytes> texts;
    for (const auto& name : namesIn(h.dir / directory)) {
      if (name[0] == '.') continue;  // a trash of the directory's file system
      texts[name] = h.dir.read(directory + "/" + name);
    }
    return texts;
  }
  static std::map<std::string, Bytes> asNamed(const std::vector<std::string>& names) {
    std::map<std::string, Bytes> texts;
    for (const auto& name : names) texts[name] = name + "\r\n";
    return texts;
  }
  std::vector<std::string> trashed(const std::string& part = "files") const {
    return namesIn(h.dir / ".local/share/Trash" / part);
  }
  std::vector<std::string> records() const { return namesIn(h.dir / ".local/state/zentab"); }
  // The directories as a test starts with them, for the next case of a table.
  void startAfresh() {
    for (const char* part : {"UP", "TMP", ".local"}) fs::remove_all(h.dir / part);
    h.dir.makeDirectory("UP");
    h.dir.makeDirectory("TMP");
  }
  // The program started anew, which finishes what a killed run left first: the screen it
  // shows then, before its key. It quits on the list that follows.
  ScreenText startAndRead() {
    h.program.state = BrowseState{};
    std::optional<ScreenText> said;
    h.device.addAction([&] { said.emplace(h.console.screen()); });
    h.keys({key(" "), kEsc, key("y")});
    EXPECT_EQ(h.run(), 0);
    return said ? *said : h.screen();
  }
};

TEST_F(UndoDelete, KPutsTheReplyInTheHomeTrashWithItsEscapedPathAndTheDate) {
  Config config;
  config.upDir = "A:\\返信";
  writeConfig(config);
  files({"ABC00001.TXT", "ABC00002.TXT"}, "返信");
  ASSERT_EQ(run(deleteAt(0)), 0);

  EXPECT_EQ(trashed(), (std::vector<std::string>{"ABC00001.TXT"}));
  EXPECT_EQ(h.dir.read(".local/share/Trash/files/ABC00001.TXT"), "ABC00001.TXT\r\n");
  Bytes info = h.dir.read(".local/share/Trash/info/ABC00001.TXT.trashinfo");
  std::string path =
      percentEncoded(fs::canonical(h.dir.path()).string()) + "/%E8%BF%94%E4%BF%A1/ABC00001.TXT";
  EXPECT_EQ(info.substr(0, info.find("DeletionDate=")), "[Trash Info]\nPath=" + path + "\n");
  // The script's clock: 2026-12-20 from 12:00 on.
  EXPECT_EQ(info.substr(info.find("DeletionDate=")).substr(0, 28), "DeletionDate=2026-12-20T12:0");
  EXPECT_EQ(info.back(), '\n');
  EXPECT_EQ(replies("返信"), (std::map<std::string, Bytes>{{"ABC00001.TXT", "ABC00002.TXT\r\n"}}));
  ASSERT_EQ(records().size(), 1u);
  struct stat status{};
  ASSERT_EQ(stat((h.dir / ".local/state/zentab").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(UndoDelete, UTakesBackTheDeleteAndItsRenumberingOfSeveralFiles) {
  writeConfig();
  files(series(5));
  std::vector<Bytes> keys = deleteAt(1);
  keys.insert(keys.end(), {key("u"), key("y")});  // on the list screen that follows
  ASSERT_EQ(run(keys), 0);

  EXPECT_EQ(replies(), asNamed(series(5)));
  EXPECT_TRUE(trashed().empty());
  EXPECT_TRUE(trashed("info").empty());
  EXPECT_TRUE(records().empty());
  // The list opens on the reply that came back.
  EXPECT_EQ(h.program.state.current, 1);
}

TEST_F(UndoDelete, UAsksFirstAndNoOrNothingToUndoChangesNothing) {
  writeConfig();
  files(series(3));
  h.keys({key("U")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), Shows("元に戻せる削除はありません。"));

  ASSERT_EQ(run(deleteAt(2)), 0);
  h.keys({key("\xC5")});  // ﾅ, the kana on the U key
  ASSERT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(24), "    ABC00003.TXTを元に戻しますか？ ([y]/n)");
  ASSERT_EQ(run({key("u"), key("n"), kEnter, key("u"), kEsc}),
            0);  // No on the list, Esc in the viewer
  EXPECT_EQ(replies(), asNamed(series(2)));
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(UndoDelete, UWorksAfterARestartAndTwiceTakesBackTheDeleteBefore) {
  writeConfig();
  files(series(5));
  ASSERT_EQ(run(deleteAt(1)), 0);  // ABC00002 goes, 3 to 5 move down
  ASSERT_EQ(run(deleteAt(3)), 0);  // then the one that was ABC00005
  EXPECT_EQ(replies().size(), 3u);
  // Each in the viewer this time.
  ASSERT_EQ(run({kEnter, key("u"), key("y")}), 0);
  EXPECT_EQ(replies().at("ABC00004.TXT"), "ABC00005.TXT\r\n");
  ASSERT_EQ(run({kEnter, key("U"), key("y")}), 0);
  EXPECT_EQ(replies(), asNamed(series(5)));
  EXPECT_TRUE(trashed().empty());
  EXPECT_TRUE(records().empty());
}

// With the last reply deleted no screen is left to press U on: the next start asks instead.
TEST_F(UndoDelete, TheNextStartOffersToTakeBackTheDeleteOfTheLastReply) {
  writeConfig();
  files(series(1));
  ASSERT_EQ(run(deleteAt(0)), 0);
  ASSERT_TRUE(replies().empty());

  h.program.state = BrowseState{};
  h.keys({key("n")});
  ASSERT_EQ(h.run(), 0);  // No: the program ends as before
  EXPECT_THAT(h.screen(), Shows("未アップのレス・ファイルはありません。"));
  EXPECT_TRUE(replies().empty());
  EXPECT_EQ(records().size(), 1u);

  h.program.state = BrowseState{};
  h.keys({key("y")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), RowStartsWith(4, "ABC00001.TXT"));  // the list screen
  EXPECT_EQ(replies(), asNamed(series(1)));
  EXPECT_TRUE(trashed().empty());
  EXPECT_TRUE(records().empty());
}

TEST_F(UndoDelete, WhenTheDirectoryChangedTheReplyComesBackUnderTheNextFreeNumber) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
    std::map<std::string, Bytes> after;
  };
  // After deleting ABC00002 of five: 1, 3→2, 4→3, 5→4.
  const Case cases[] = {
      {"a renamed reply edited",
       [](const TempDir& d) { d.write("UP/ABC00003.TXT", "edited\r\n"); },
       {{"ABC00001.TXT", "ABC00001.TXT\r\n"},
        {"ABC00002.TXT", "ABC00003.TXT\r\n"},
        {"ABC00003.TXT", "edited\r\n"},
        {"ABC00004.TXT", "ABC00005.TXT\r\n"},
        {"ABC00005.TXT", "ABC00002.TXT\r\n"}}},
      // The first free number from the reply's own, in a gap too.
      {"a renamed reply gone",
       [](const TempDir& d) { fs::remove(d / "UP/ABC00004.TXT"); },
       {{"ABC00001.TXT", "ABC00001.TXT\r\n"},
        {"ABC00002.TXT", "ABC00003.TXT\r\n"},
        {"ABC00003.TXT", "ABC00004.TXT\r\n"},
        {"ABC00004.TXT", "ABC00002.TXT\r\n"}}},
      {"a new reply at the freed number, which a rename would take back",
       [](const TempDir& d) { d.write("UP/ABC00005.TXT", "new\r\n"); },
       {{"ABC00001.TXT", "ABC00001.TXT\r\n"},
        {"ABC00002.TXT", "ABC00003.TXT\r\n"},
        {"ABC00003.TXT", "ABC00004.TXT\r\n"},
        {"ABC00004.TXT", "ABC00005.TXT\r\n"},
        {"ABC00005.TXT", "new\r\n"},
        {"ABC00006.TXT", "ABC00002.TXT\r\n"}}},
  };
  writeConfig();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    startAfresh();
    files(series(5));
    ASSERT_EQ(run(deleteAt(1)), 0);
    test.change(h.dir);
    ASSERT_EQ(run({key("u"), key("y"), key("x")}), 0);  // x closes the notice
    EXPECT_EQ(replies(), test.after);
    EXPECT_TRUE(trashed().empty());
    EXPECT_TRUE(records().empty());
  }
}

TEST_F(UndoDelete, TheScreenSaysWhenTheReplyCameBackUnderANewNumber) {
  writeConfig();
  files(series(3));
  ASSERT_EQ(run(deleteAt(0)), 0);
  h.dir.write("UP/ABC00002.TXT", "changed\r\n");
  h.keys({key("u"), key("y")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), Shows("番号は元に戻していません。"));
  EXPECT_THAT(h.screen(), Shows("ABC00001.TXT は ABC00003.TXT として戻しました。"));
}

TEST_F(UndoDelete, AReplyNoLongerInTheTrashIsSaidAndTheDeleteBeforeComesNext) {
  writeConfig();
  files(series(3));
  ASSERT_EQ(run(deleteAt(2)), 0);
  ASSERT_EQ(run(deleteAt(1)), 0);
  fs::remove(h.dir / ".local/share/Trash/files/ABC00002.TXT");  // the trash emptied of it
  h.keys({key("u"), key("y")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), Shows("ABC00002.TXT はもうゴミ箱にないので、元に戻せません。"));
  ASSERT_EQ(run({key("x"), key("u"), key("y")}), 0);
  EXPECT_EQ(replies(), asNamed({"ABC00001.TXT", "ABC00003.TXT"}));
  EXPECT_TRUE(records().empty());
}

// A kill inside K or U leaves the files between two steps; each step is found done or not
// from the files alone, so the next U finishes the undo.
TEST_F(UndoDelete, AKillInsideKOrULeavesAStateTheNextUFinishes) {
  struct Case {
    const char* what;
    int deleted;
    std::function<void(const TempDir&)> stop;
    const char* said;
    std::map<std::string, Bytes> after = asNamed(series(5));
  };
  const Case cases[] = {
      // The last REN of K never ran, or U had taken it back already: the same files.
      {"between two renames", 1,
       [](const TempDir& d) { fs::rename(d / "UP/ABC00004.TXT", d / "UP/ABC00005.TXT"); }, nullptr},
      // The record written, the reply not moved yet (or U restored it and stopped).
      {"before the reply moved", 4,
       [](const TempDir& d) {
         fs::rename(d / ".local/share/Trash/files/ABC00005.TXT", d / "UP/ABC00005.TXT");
       },
       "ABC00005.TXT は元の場所にあります。"},
      // The record written, the trash's name not reserved yet.
      {"before the trash's info was made", 4,
       [](const TempDir& d) {
         fs::rename(d / ".local/share/Trash/files/ABC00005.TXT", d / "UP/ABC00005.TXT");
         fs::remove(d / ".local/share/Trash/info/ABC00005.TXT.trashinfo");
       },
       "ABC00005.TXT は元の場所にあります。"},
      // A file had changed, and U had brought the reply back under the first free number.
      {"after the reply came back under a new number",
       1,
       [](const TempDir& d) {
         d.write("UP/ABC00002.TXT", "edited\r\n");
         fs::rename(d / ".local/share/Trash/files/ABC00002.TXT", d / "UP/ABC00005.TXT");
       },
       "ABC00002.TXT は ABC00005.TXT として戻っています。",
       {{"ABC00001.TXT", "ABC00001.TXT\r\n"},
        {"ABC00002.TXT", "edited\r\n"},
        {"ABC00003.TXT", "ABC00004.TXT\r\n"},
        {"ABC00004.TXT", "ABC00005.TXT\r\n"},
        {"ABC00005.TXT", "ABC00002.TXT\r\n"}}},
  };
  writeConfig();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    startAfresh();
    files(series(5));
    ASSERT_EQ(run(deleteAt(test.deleted)), 0);
    test.stop(h.dir);
    h.program.state = BrowseState{};
    h.keys({key("u"), key("y")});
    ASSERT_EQ(h.run(), -1);
    if (test.said) {
      EXPECT_THAT(h.screen(), Shows(test.said));
    }
    EXPECT_EQ(replies(), test.after);
    EXPECT_TRUE(trashed().empty());
    EXPECT_TRUE(trashed("info").empty());
    EXPECT_TRUE(records().empty());
  }
}

// A K killed after its record, its journal and the trash's names, before the reply moved: the
// next start gives the delete up and says that nothing changed.
TEST_F(UndoDelete, AKKilledBeforeTheTrashMoveIsGivenUpByTheNextStart) {
  writeConfig();
  files(series(3));
  ASSERT_EQ(run(deleteAt(1)), 0);
  // What the kill left: the reply and the renamed file where they were, the trash's info
  // reserved, the record and the journal as K wrote them.
  fs::rename(h.dir / "UP/ABC00002.TXT", h.dir / "UP/ABC00003.TXT");
  fs::rename(h.dir / ".local/share/Trash/files/ABC00002.TXT", h.dir / "UP/ABC00002.TXT");
  ASSERT_EQ(trashed("info").size(), 1u);
  ReplyJournal journal;
  journal.steps.push_back(
      {JournalStep::Act::kDelete, "ABC00002.TXT", {}, *identityOf(h.dir / "UP/ABC00002.TXT")});
  journal.steps.push_back({JournalStep::Act::kRename, "ABC00003.TXT", "ABC00002.TXT",
                           *identityOf(h.dir / "UP/ABC00003.TXT")});
  writeJournal(h.dir / "UP", journal);

  EXPECT_THAT(startAndRead(),
              ShowsWrapped("前回の削除は ABC00002.TXT をゴミ箱に移す前に止まっていたので、何も変え"
                           "ていません。"));
  EXPECT_EQ(replies(), asNamed(series(3)));
  EXPECT_TRUE(trashed().empty());
  EXPECT_TRUE(trashed("info").empty());
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(h.dir.exists("UP/.zentab-journal"));
}

// A U killed after it had renamed ABC00002 back to ABC00003, before that reply's pending edit
// followed and before the reply came out of the trash: the next start finishes it, the edit
// taken along, and says so.
TEST_F(UndoDelete, AUKilledHalfwayIsFinishedByTheNextStartItsPendingEditTakenAlong) {
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"");
  writeConfig(config);
  files(series(3));
  h.keys({kEnter, kRight, kRight, key("w")});  // the edit of ABC00003 stays in TMP
  ASSERT_EQ(h.run(), -1);
  const Bytes working = h.dir.read("TMP/ABC00003.TXT");
  ASSERT_EQ(run(deleteAt(1)), 0);
  ASSERT_EQ(h.dir.read("TMP/ABC00002.TXT"), working);
  UndoStore store(h.dir / ".local/state/zentab");
  auto found = store.last(fs::canonical(h.dir / "UP"));
  ASSERT_TRUE(found);
  writeJournal(h.dir / "UP", undoJournal(found->record));
  fs::rename(h.dir / "UP/ABC00002.TXT", h.dir / "UP/ABC00003.TXT");

  EXPECT_THAT(startAndRead(),
              Shows("前回の削除の取り消しが途中で終わっていたので、残りを済ませました。"));
  EXPECT_EQ(replies(), asNamed(series(3)));
  EXPECT_EQ(h.dir.read("TMP/ABC00003.TXT"), working);
  EXPECT_NE(h.dir.read("TMP/ABC00003.TXT.zentab-edit").find("reply=ABC00003.TXT"), Bytes::npos);
  EXPECT_FALSE(h.dir.exists("TMP/ABC00002.TXT") || h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
  EXPECT_TRUE(trashed().empty());
  EXPECT_TRUE(records().empty());
  EXPECT_FALSE(h.dir.exists("UP/.zentab-journal"));
}

TEST_F(UndoDelete, APendingEditGoesToTheTrashWithItsReplyAndComesBackWithIt) {
  // A copy back that fails leaves the edit of ABC00001 in TMP with its record.
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"");
  writeConfig(config);
  files(series(2));
  h.keys({kEnter, key("w")});
  ASSERT_EQ(h.run(), -1);
  ASSERT_TRUE(h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  const Bytes working = h.dir.read("TMP/ABC00001.TXT");
  const Bytes record = h.dir.read("TMP/ABC00001.TXT.zentab-edit");

  ASSERT_EQ(run(deleteAt(0)), 0);
  EXPECT_FALSE(h.dir.exists("TMP/ABC00001.TXT") || h.dir.exists("TMP/ABC00001.TXT.zentab-edit"));
  EXPECT_EQ(trashed(), (std::vector<std::string>{"ABC00001.2.TXT", "ABC00001.TXT",
                                                 "ABC00001.TXT.zentab-edit"}));
  ASSERT_EQ(run({key("u"), key("y")}), 0);
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT"), working);
  EXPECT_EQ(h.dir.read("TMP/ABC00001.TXT.zentab-edit"), record);
  EXPECT_EQ(replies(), asNamed(series(2)));
  EXPECT_TRUE(trashed().empty());
}

TEST_F(UndoDelete, APendingEditOfARenamedReplyFollowsItThereAndBack) {
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"");
  writeConfig(config);
  files(series(3));
  h.keys({kEnter, kRight, kRight, key("w")});  // the edit of ABC00003 stays in TMP
  ASSERT_EQ(h.run(), -1);
  ASSERT_TRUE(h.dir.exists("TMP/ABC00003.TXT.zentab-edit"));
  const Bytes working = h.dir.read("TMP/ABC00003.TXT");

  ASSERT_EQ(run(deleteAt(1)), 0);
  EXPECT_EQ(h.dir.read("TMP/ABC00002.TXT"), working);
  EXPECT_NE(h.dir.read("TMP/ABC00002.TXT.zentab-edit").find("reply=ABC00002.TXT"), Bytes::npos);
  EXPECT_FALSE(h.dir.exists("TMP/ABC00003.TXT"));
  ASSERT_EQ(run({key("u"), key("y")}), 0);
  EXPECT_EQ(h.dir.read("TMP/ABC00003.TXT"), working);
  EXPECT_NE(h.dir.read("TMP/ABC00003.TXT.zentab-edit").find("reply=ABC00003.TXT"), Bytes::npos);
  EXPECT_FALSE(h.dir.exists("TMP/ABC00002.TXT") || h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
  EXPECT_EQ(replies(), asNamed(series(3)));
}

// A later edit left its working copy in TMP under the deleted reply's name: the pending edit
// stays whole in the trash, never split from its record, which beside the other copy would
// offer that text for the reply.
TEST_F(UndoDelete, APendingEditWhosePlaceInTmpIsTakenStaysWholeInTheTrash) {
  Config config;
  config.copyCommand = "A:\\CP.SH";
  script("CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
  script("ED.SH", "printf 'added\\r\\n' >> \"$1\"");
  writeConfig(config);
  files(series(2));
  h.keys({kEnter, key("w")});  // the edit of ABC00001 stays in TMP
  ASSERT_EQ(h.run(), -1);
  const Bytes pending = h.dir.read("TMP/ABC00001.TXT");
  ASSERT_EQ(run(deleteAt(0)), 0);
  // Now copies back work: the reply that took the name is edited, its copy stays in TMP.
  script("CP.SH", "cp \"$1\" \"$2\"");
  ASSERT_EQ(run({kEnter, key("w")}), 0);
  ASSERT_EQ(replies().at("ABC00001.TXT"), "ABC00002.TXT\r\nadded\r\n");

  ASSERT_EQ(run({key("u"), key("y"), key("x")}), 0);
  EXPECT_EQ(replies(), (std::map<std::string, Bytes>{{"ABC00001.TXT", "ABC00002.TXT\r\nadded\r\n"},
                                                     {"ABC00002.TXT", "ABC00001.TXT\r\n"}}));
  // The only record in TMP is the later edit's own, beside its copy, which holds no edit.
  EXPECT_FALSE(h.dir.exists("TMP/ABC00002.TXT.zentab-edit"));
  EXPECT_NE(h.dir.read("TMP/ABC00001.TXT.zentab-edit").find("copied="), Bytes::npos);
  EXPECT_EQ(trashed(), (std::vector<std::string>{"ABC00001.2.TXT", "ABC00001.TXT.zentab-edit"}));
  EXPECT_EQ(h.dir.read(".local/share/Trash/files/ABC00001.2.TXT"), pending);
  // W on the reply that came back starts from its own text.
  ASSERT_EQ(run({kEnter, kRight, key("w")}), 0);
  EXPECT_EQ(replies().at("ABC00002.TXT"), "ABC00001.TXT\r\nadded\r\n");
}

// The same name deleted twice: the second gets a numbered name in the trash, and each U takes
// back its own.
TEST_F(UndoDelete, ANameAlreadyInTheTrashGetsANewOneAndEachUTakesBackItsOwn) {
  writeConfig();
  files(series(3));
  ASSERT_EQ(run(deleteAt(0)), 0);
  ASSERT_EQ(run(deleteAt(0)), 0);
  EXPECT_EQ(trashed(), (std::vector<std::string>{"ABC00001.2.TXT", "ABC00001.TXT"}));
  EXPECT_EQ(h.dir.read(".local/share/Trash/files/ABC00001.2.TXT"), "ABC00002.TXT\r\n");
  const Bytes info = h.dir.read(".local/share/Trash/info/ABC00001.2.TXT.trashinfo");
  EXPECT_NE(info.find("/UP/ABC00001.TXT\n"), Bytes::npos) << info;
  EXPECT_EQ(replies(), (std::map<std::string, Bytes>{{"ABC00001.TXT", "ABC00003.TXT\r\n"}}));

  ASSERT_EQ(run({key("u"), key("y")}), 0);
  EXPECT_EQ(trashed(), (std::vector<std::string>{"ABC00001.TXT"}));
  EXPECT_EQ(replies().at("ABC00001.TXT"), "ABC00002.TXT\r\n");
  ASSERT_EQ(run({key("u"), key("y")}), 0);
  EXPECT_EQ(replies(), asNamed(series(3)));
  EXPECT_TRUE(trashed().empty());
  EXPECT_TRUE(trashed("info").empty());
}

TEST_F(UndoDelete, WithoutAUsableTrashOrRecordNothingIsDeletedOrRenamed) {
  struct Case {
    const char* what;
    std::function<bool(const TempDir&)> spoil;
    const char* said;
  };
  const Case cases[] = {
      {"a state directory open to others",
       [](const TempDir& d) {
         d.makeDirectory(".local/state/zentab");
         return chmod((d / ".local/state/zentab").c_str(), 0777) == 0;
       },
       "他のユーザー"},
      {"a home trash that is a file",
       [](const TempDir& d) {
         d.write(".local/share/Trash", "");
         return true;
       },
       ".local/share/Trash"},
  };
  writeConfig();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    startAfresh();
    files(series(3));
    ASSERT_TRUE(test.spoil(h.dir));
    h.program.state = BrowseState{};
    h.keys({kEnter, key("k"), key("y")});
    ASSERT_EQ(h.run(), -1);
    EXPECT_THAT(h.screen(), Shows("ABC00001.TXT を削除できません"));
    EXPECT_THAT(h.screen(), Shows(test.said));
    EXPECT_TRUE(commandLines().empty());
    EXPECT_EQ(replies(), asNamed(series(3)));
    // A key shows the reply again.
    h.program.state = BrowseState{};
    h.keys({kEnter, key("k"), key("y"), key("x")});
    ASSERT_EQ(h.run(), -1);
    EXPECT_EQ(h.text(4), "ABC00001.TXT");
    EXPECT_EQ(replies(), asNamed(series(3)));
  }
}

// A reply directory on a file system of its own: a small tmpfs.
class UndoDeleteOnItsOwnDisk : public UndoDelete {
 protected:
  UndoDeleteOnItsOwnDisk() : disk(h.dir / "DISK") {}
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    Config config;
    config.upDir = "A:\\DISK";
    writeConfig(config);
    files(series(3), "DISK");
  }
  SmallDisk disk;
  const std::string trash = "DISK/.Trash-" + std::to_string(getuid());
};

TEST_F(UndoDeleteOnItsOwnDisk, TheReplyGoesToTheTopDirectorysTrashAndComesBack) {
  ASSERT_EQ(run(deleteAt(0)), 0);
  EXPECT_EQ(h.dir.read(trash + "/files/ABC00001.TXT"), "ABC00001.TXT\r\n");
  Bytes info = h.dir.read(trash + "/info/ABC00001.TXT.trashinfo");
  EXPECT_EQ(info.substr(0, info.find("DeletionDate")), "[Trash Info]\nPath=ABC00001.TXT\n");
  EXPECT_FALSE(h.dir.exists(".local/share/Trash"));
  ASSERT_EQ(run({key("u"), key("y")}), 0);
  EXPECT_EQ(replies("DISK"), asNamed(series(3)));
  EXPECT_TRUE(namesIn(h.dir / trash / "files").empty());
}

TEST_F(UndoDeleteOnItsOwnDisk, AReadOnlyDiskDeletesNothingAndSaysWhere) {
  ASSERT_TRUE(disk.makeReadOnly());
  h.keys({kEnter, key("k"), key("y")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), Shows("を削除できません"));
  EXPECT_THAT(h.screen(), Shows(".Trash-" + std::to_string(getuid())));
  EXPECT_THAT(h.screen(), Shows("(ERR=70)"));
  EXPECT_EQ(replies("DISK"), asNamed(series(3)));
}

TEST_F(UndoDeleteOnItsOwnDisk, AFullDiskDeletesNothingAndLeavesNoInfoBehind) {
  // The trash's directories first, so that the disk fills with nothing but the filler.
  ASSERT_EQ(run(deleteAt(0)), 0);
  ASSERT_EQ(run({key("u"), key("y")}), 0);
  {
    std::ofstream filler(h.dir / "DISK/FILLER", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  h.program.state = BrowseState{};
  h.keys({kEnter, key("k"), key("y")});
  ASSERT_EQ(h.run(), -1);
  EXPECT_THAT(h.screen(), Shows("ABC00001.TXT を削除できません"));
  EXPECT_THAT(h.screen(), Shows("(ERR=61)"));
  fs::remove(h.dir / "DISK/FILLER");
  EXPECT_EQ(replies("DISK"), asNamed(series(3)));
  EXPECT_TRUE(namesIn(h.dir / trash / "files").empty());
  EXPECT_TRUE(namesIn(h.dir / trash / "info").empty());
  EXPECT_TRUE(records().empty());
}

// What the desktop's trash tools make of it: Debian's trash-cli.
std::string runTool(const std::string& line) {
  std::string output;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

TEST_F(UndoDelete, TrashCliListsTheReplyWithItsPathAndRestoresIt) {
  if (system("command -v trash-list >/dev/null && command -v trash-restore >/dev/null") != 0) {
    GTEST_SKIP() << "trash-cli is not installed";
  }
  writeConfig();
  files(series(2));
  ASSERT_EQ(run(deleteAt(1)), 0);
  const std::string environment = "XDG_DATA_HOME='" + (h.dir / ".local/share").string() + "' ";
  const std::string original = (fs::canonical(h.dir.path()) / "UP/ABC00002.TXT").string();
  std::string listed = runTool(environment + "trash-list 2>&1");
  EXPECT_NE(listed.find("2026-12-20 12:0"), std::string::npos) << listed;
  EXPECT_NE(listed.find(" " + original + "\n"), std::string::npos) << listed;

  std::string restored = runTool("cd '" + (h.dir / "UP").string() + "' && echo 0 | " + environment +
                                 "trash-restore 2>&1");
  EXPECT_EQ(replies(), asNamed(series(2))) << restored;
  EXPECT_TRUE(trashed().empty());
  // U then finds the reply back in its place and says so.
  ASSERT_EQ(run({key("u"), key("y"), key("x")}), 0);
  EXPECT_TRUE(records().empty());
}

TEST_F(UndoDeleteOnItsOwnDisk, TrashCliFindsTheReplyInTheTopDirectorysTrash) {
  if (system("command -v trash-list >/dev/null") != 0) GTEST_SKIP() << "trash-cli is not installed";
  ASSERT_EQ(run(deleteAt(1)), 0);
  const std::string environment = "XDG_DATA_HOME='" + (h.dir / ".local/share").string() + "' ";
  // trash-cli 0.24 (Debian 13) looks for top directories' trashes on disks only, never on a
  // tmpfs but /tmp, and names the trashes it reads; 0.17 (Debian 12) reads every mount's.
  const std::string trashes = runTool(environment + "trash-list --trash-dirs 2>/dev/null");
  if (trashes.find("/.local/share/Trash") != std::string::npos &&
      trashes.find("/DISK/.Trash-") == std::string::npos) {
    GTEST_SKIP() << "this trash-cli reads no top directory's trash on a tmpfs";
  }
  const std::string listed = runTool(environment + "trash-list 2>&1");
  const std::string original = (fs::canonical(h.dir / "DISK") / "ABC00002.TXT").string();
  EXPECT_NE(listed.find(" " + original + "\n"), std::string::npos) << listed;
}

}  // namespace
}  // namespace zentab::test
