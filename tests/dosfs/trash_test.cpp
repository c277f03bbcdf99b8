// The desktop's trash: where a file goes, what its info says, names already taken, a file
// system of its own (a small tmpfs), and trashes that cannot be made.
#include "dosfs/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dosfs/dosfs_fixture.h"
#include "dosfs/percent_encoding.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

// 2026-12-20 09:05:03, local time.
const std::tm kWhen = [] {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 stand for December 2026. The infos
  // below must then read 2026-12-20T09:05:03.
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  return when;
}();

class TrashTest : public DosFsTest {
 protected:
  // The home trash is moved into the test's own temporary directory, so it comes out at data/Trash
  // there. Nothing creates data here: a later test relies on its absence to show that the home
  // trash was not touched.
  TrashTest() { environment.set("XDG_DATA_HOME", (dir / "data").string()); }

  fs::path file(const std::string& relative, const std::string& body = "text\r\n") {
    dir.write(relative, body);
    return dir / relative;
  }
  // Takes the two steps of a delete: the reservation writes the info, and then the file moves to
  // the reserved name. The checks in here have to be EXPECT, because gtest's ASSERT macros return
  // without a value and this function returns one.
  TrashEntry trash(const fs::path& path) {
    TrashEntry entry = reserveInTrash(trashDirectoryFor(path, environment), path, kWhen);
    EXPECT_EQ(moveIntoTrash(entry), 0);
    return entry;
  }
};

TEST_F(TrashTest, TheHomeTrashTakesTheFileWithItsInfo) {
  fs::path reply = file("返信 dir/ABC00003.TXT", "reply\r\n");
  TrashEntry entry = trash(reply);

  const fs::path home = dir / "data" / "Trash";
  EXPECT_EQ(entry.file, home / "files" / "ABC00003.TXT");
  EXPECT_EQ(entry.info, home / "info" / "ABC00003.TXT.trashinfo");
  EXPECT_FALSE(fs::exists(reply));
  EXPECT_EQ(readHostFile(entry.file), "reply\r\n");
  // The path is absolute and URL-escaped: the blank and every byte of 返信 as %XX.
  std::string path =
      percentEncoded(fs::canonical(dir.path()).string()) + "/%E8%BF%94%E4%BF%A1%20dir/ABC00003.TXT";
  EXPECT_EQ(readHostFile(entry.info),
            "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-12-20T09:05:03\n");
  // Just the parent goes through canonical(): the file itself has left its place by now, and
  // canonical() throws on a path that does not exist.
  EXPECT_EQ(entry.original, fs::canonical(dir / "返信 dir") / "ABC00003.TXT");
}

// The first file keeps its plain name and counting starts at 2, so three deletes of one name give
// ABC00003.TXT, ABC00003.2.TXT and ABC00003.3.TXT. The info takes the whole numbered name with
// .trashinfo behind it.
TEST_F(TrashTest, ANameAlreadyInTheTrashGetsANumberBeforeItsExtension) {
  trash(file("UP/ABC00003.TXT", "first\r\n"));
  TrashEntry second = trash(file("UP/ABC00003.TXT", "second\r\n"));
  TrashEntry third = trash(file("UP/ABC00003.TXT", "third\r\n"));
  EXPECT_EQ(second.file.filename(), "ABC00003.2.TXT");
  EXPECT_EQ(third.info.filename(), "ABC00003.3.TXT.trashinfo");
  EXPECT_EQ(readHostFile(dir / "data/Trash/files/ABC00003.TXT"), "first\r\n");
  EXPECT_EQ(readHostFile(third.file), "third\r\n");
  // A file left in files/ without its info (a tool that failed halfway) is no free name either.
  dir.write("data/Trash/files/NOEXT", "left\r\n");
  // Without an extension the number goes to the end of the name. No info for NOEXT exists here, so
  // the name can be found taken by looking in files/ alone.
  EXPECT_EQ(trash(file("UP/NOEXT")).file.filename(), "NOEXT.2");
}

TEST_F(TrashTest, RestoringPutsTheFileBackAndRemovesItsInfoButNeverOverwrites) {
  fs::path reply = file("UP/ABC00001.TXT", "mine\r\n");
  TrashEntry entry = trash(reply);
  dir.write("UP/ABC00001.TXT", "new\r\n");
  // The refusal comes back as an errno value, not as an exception, and leaves the trashed file and
  // its info where they were. The same entry can therefore be used again below, once the way is
  // clear.
  EXPECT_EQ(restoreFromTrash(entry, reply), EEXIST);
  EXPECT_EQ(readHostFile(reply), "new\r\n");
  EXPECT_TRUE(fs::exists(entry.file) && fs::exists(entry.info));

  fs::remove(reply);
  EXPECT_EQ(restoreFromTrash(entry, reply), 0);
  EXPECT_EQ(readHostFile(reply), "mine\r\n");
  EXPECT_FALSE(fs::exists(entry.file) || fs::exists(entry.info));
}

// A reservation consists of the info file; the reply stays in its place until moveIntoTrash. That
// is why a cancel has just the info to remove and nothing to move back.
TEST_F(TrashTest, ACancelledReservationLeavesNothingInTheTrash) {
  fs::path reply = file("UP/ABC00001.TXT");
  TrashEntry entry = reserveInTrash(trashDirectoryFor(reply, environment), reply, kWhen);
  EXPECT_TRUE(fs::exists(entry.info));
  cancelReservation(entry);
  EXPECT_TRUE(namesIn(dir / "data/Trash/info").empty());
  EXPECT_TRUE(fs::exists(reply));
}

// A name is planned first and reserved later (the record of the delete names it in between):
// one taken meanwhile is refused, and a name that another file came to fill since is not
// given up by a cancel.
TEST_F(TrashTest, APlannedNameTakenMeanwhileIsNotReservedNorCancelled) {
  fs::path reply = file("UP/ABC00001.TXT");
  const TrashDirectory home = trashDirectoryFor(reply, environment);
  // Planning picks a name without creating anything, so two plans in a row would pick the same
  // one. The third argument names the entries already planned: with ABC00001.TXT in it, the next
  // free name is ABC00001.2.TXT.
  TrashEntry planned = freeEntryInTrash(home, reply);
  EXPECT_FALSE(fs::exists(planned.info));
  EXPECT_EQ(freeEntryInTrash(home, reply, {planned}).file.filename(), "ABC00001.2.TXT");

  // The file comes from another directory but has the same file name, and names in the trash are
  // taken by file name alone.
  trash(file("ELSE/ABC00001.TXT", "another's\r\n"));  // takes the planned name
  EXPECT_FALSE(reserveEntry(home, planned, kWhen));
  // The entry's reservation failed, so its paths now belong to the other file. A cancel that went
  // by the paths alone would remove that file's info, and with it the record of where it came
  // from.
  cancelReservation(planned);
  EXPECT_EQ(readHostFile(planned.file), "another's\r\n");
  EXPECT_NE(readHostFile(planned.info).find("/ELSE/ABC00001.TXT"), std::string::npos);

  TrashEntry next = freeEntryInTrash(home, reply);
  EXPECT_TRUE(reserveEntry(home, next, kWhen));
  EXPECT_NE(readHostFile(next.info).find("/UP/ABC00001.TXT"), std::string::npos);
}

TEST_F(TrashTest, WithoutXdgDataHomeTheHomeTrashIsUnderTheHomeDirectory) {
  Environment home(std::map<std::string, std::string>{{"HOME", "/home/someone"}});
  EXPECT_EQ(homeTrashPath(home), "/home/someone/.local/share/Trash");
  // A relative XDG_DATA_HOME counts as if it were unset, so the result is still the one made from
  // HOME; the absolute value after it is taken.
  home.set("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(homeTrashPath(home), "/home/someone/.local/share/Trash");
  home.set("XDG_DATA_HOME", "/data");
  EXPECT_EQ(homeTrashPath(home), "/data/Trash");
}

// A file system of its own: the trash of its top directory, by the rules for sharing it.
class TopDirectoryTrash : public TrashTest {
 protected:
  // The disk is mounted inside the temporary directory, so a path such as "disk/UP/X" given to
  // file() lands on the other file system without any special handling.
  TopDirectoryTrash() : disk(dir / "disk") {}
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests below can take the mount for
    // granted.
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  SmallDisk disk;
  // The trash of this one user at the top of the disk, such as .Trash-1000 for user id 1000. It is
  // what a delete falls back on when no shared .Trash can be used.
  const std::string own = ".Trash-" + std::to_string(getuid());
};

TEST_F(TopDirectoryTrash, AFileOnAnotherFileSystemGoesToItsOwnTrashWithARelativePath) {
  fs::path reply = file("disk/UP/ABC00002.TXT", "on the disk\r\n");
  TrashEntry entry = trash(reply);

  fs::path trashDir = dir / "disk" / own;
  EXPECT_EQ(entry.file, trashDir / "files" / "ABC00002.TXT");
  EXPECT_EQ(readHostFile(entry.file), "on the disk\r\n");
  EXPECT_EQ(readHostFile(entry.info),
            "[Trash Info]\nPath=UP/ABC00002.TXT\nDeletionDate=2026-12-20T09:05:03\n");
  // lstat shows a link as itself, so a link to a private directory would not pass for one. The
  // mask 07777 takes in the sticky and set-id bits too, so the mode must be exactly 0700.
  struct stat status{};
  ASSERT_EQ(lstat(trashDir.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_FALSE(fs::exists(dir / "data"));  // the home trash was not made
}

TEST_F(TopDirectoryTrash, ASharedTrashIsUsedOnlyWhenItIsStickyAndNoLink) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool shared;
  };
  // The modes are set by chmod after the directory is made, because the umask would take bits away
  // from a mode given at creation.
  const Case cases[] = {
      {"sticky", [](const fs::path& p) { fs::create_directory(p), chmod(p.c_str(), 01777); }, true},
      {"not sticky", [](const fs::path& p) { fs::create_directory(p), chmod(p.c_str(), 0777); },
       false},
      {"a link to a sticky directory",
       [](const fs::path& p) {
         // The link's target is itself sticky and would do as a shared trash, so the link is the
         // one reason left for the refusal. Its text "real" is relative and resolves from the
         // directory the link is in.
         fs::create_directory(p.parent_path() / "real");
         chmod((p.parent_path() / "real").c_str(), 01777);
         fs::create_directory_symlink("real", p);
       },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Each case starts from an empty disk; otherwise the .Trash of the case before would still be
    // there when the next one makes its own.
    for (const auto& entry : fs::directory_iterator(dir / "disk")) fs::remove_all(entry.path());
    test.make(dir / "disk" / ".Trash");
    TrashEntry entry = trash(file("disk/UP/ABC00001.TXT"));
    fs::path expected =
        test.shared ? dir / "disk" / ".Trash" / std::to_string(getuid()) : dir / "disk" / own;
    // An entry's file is at TRASH/files/NAME, so two parents up is the trash itself. For user id
    // 1000 that is .Trash/1000 when shared and .Trash-1000 when not.
    EXPECT_EQ(entry.file.parent_path().parent_path(), expected);
  }
}

TEST_F(TopDirectoryTrash, WhereNoTrashCanBeMadeTheFailureNamesTheTrash) {
  fs::path reply = file("disk/UP/ABC00001.TXT");
  // Someone else's directory under our trash's name is never used.
  fs::create_directory(dir / "disk" / own);
  ASSERT_EQ(chown((dir / "disk" / own).c_str(), 65534, 65534), 0);
  try {
    trashDirectoryFor(reply, environment);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), err::kAccessDenied);
    EXPECT_NE(failure.where().find(own), std::string::npos);
  }
  // The foreign directory has to go before the disk turns read-only, since nothing can be removed
  // afterwards. With it gone, the second failure comes from the write protection and not from the
  // owner.
  fs::remove(dir / "disk" / own);
  ASSERT_TRUE(disk.makeReadOnly());
  try {
    trashDirectoryFor(reply, environment);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), err::kWriteProtected);
    EXPECT_NE(failure.where().find(own), std::string::npos);
  }
  EXPECT_TRUE(fs::exists(reply));
}

TEST_F(TopDirectoryTrash, AReadOnlyHomeTrashIsNoTrash) {
  // The home trash now lies on the same file system as the reply, so here it is the home trash
  // that cannot be made. The reply is written first, while the disk still takes writes.
  environment.set("XDG_DATA_HOME", (dir / "disk" / "data").string());
  fs::path reply = file("disk/UP/ABC00001.TXT");
  ASSERT_TRUE(disk.makeReadOnly());
  EXPECT_EQ(failureNumber([&] { trashDirectoryFor(reply, environment); }), err::kWriteProtected);
}

TEST(PercentEncoding, KeepsUnreservedBytesAndEscapesTheRest) {
  // Each pair is checked in both directions. The percent sign must itself be escaped, as %25, or
  // decoding "a b%c" again would take "%c" for the start of an escape.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/a/UP/ABC00001.TXT", "/home/a/UP/ABC00001.TXT"},
      {"a b%c", "a%20b%25c"},
      {"返", "%E8%BF%94"},
      {"-_.~", "-_.~"},
      {std::string("\n\x01", 2), "%0A%01"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(percentEncoded(plain), encoded);
    EXPECT_EQ(percentDecoded(encoded), plain);
  }
  // The encoder writes upper-case digits, but the decoder takes lower-case ones too. An escape
  // that is cut short or holds a character that is no hex digit makes the whole text undecodable,
  // not just that part.
  EXPECT_EQ(percentDecoded("%e8%bf%94"), "返");
  for (const char* broken : {"%", "%4", "%G0", "abc%"})
    EXPECT_EQ(percentDecoded(broken), std::nullopt);
}

}  // namespace
}  // namespace zentab::test
