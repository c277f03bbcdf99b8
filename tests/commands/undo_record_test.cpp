// The records of deletes: their text keeps any name whole, and the store gives back the last
// delete of one reply directory, keeps a bounded number and lives in a private directory.
#include "commands/undo_record.h"

#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

// Fills each list of the record, so that a round trip through the text covers the optional lines
// too. The paths are only text here: nothing is created on disk, and the identities are made-up
// numbers.
UndoRecord sample(const fs::path& directory, const std::string& name) {
  UndoRecord record;
  record.directory = directory;
  record.replyName = name;
  record.identity = {2049, 1234, 77, 1798200000123456789};
  record.trash = {directory / name, "/home/u/.local/share/Trash/files/" + name,
                  "/home/u/.local/share/Trash/info/" + name + ".trashinfo"};
  // The second rename carries the awkward values: names ending in a blank, a blank and multibyte
  // characters inside the third name, and an identity with 0 and -1.
  record.renames = {{"ABC00004.TXT", "ABC00003.TXT", "abc00004.txt", {2049, 1235, 10, 5}},
                    {"ABC00005.UP ", "ABC00004.UP ", "返 信.up", {2049, 1236, 0, -1}}};
  record.editFiles = {{"/tmp/t/" + name, "/trash/files/" + name, "/trash/info/x.trashinfo"}};
  return record;
}

TEST(UndoRecordText, KeepsEveryFieldThroughBlanksLineEndsAndOtherBytes) {
  UndoRecord record = sample("/home/u/返 信\nUP", "ABC00003.TXT");
  record.replyName = "\x95\x5C 1.TXT";  // CP932 bytes, a blank among them
  std::string text = formatUndoRecord(record);
  EXPECT_EQ(parseUndoRecord(text), record);
  // The directory holds a line end of its own. Written raw it would make an eighth line, so 7
  // shows that it was escaped and that each entry keeps to one line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);

  // Rename and edit lines are optional: a record without them is still whole and comes back with
  // empty lists.
  UndoRecord bare = sample("/r", "A1.TXT");
  bare.renames.clear();
  bare.editFiles.clear();
  EXPECT_EQ(parseUndoRecord(formatUndoRecord(bare)), bare);
}

TEST(UndoRecordText, AnythingButAWholeRecordIsNoRecord) {
  std::string whole = formatUndoRecord(sample("/r", "A1.TXT"));
  // The short rename replaces all lines from the first rename on. As those are optional, only its
  // three numbers in place of four can make the parse fail.
  const std::string broken[] = {
      "",
      whole.substr(0, whole.size() - 1),                 // its last line cut
      "zentab undo 2" + whole.substr(whole.find('\n')),  // another version
      whole + "unknown line\n",
      whole.substr(0, whole.find("trash ")),                            // no trash line
      whole.substr(0, whole.find("rename ")) + "rename a b c 1 2 3\n",  // an identity short
      whole + "edit %ZZ b c\n",
  };
  for (const std::string& text : broken) EXPECT_EQ(parseUndoRecord(text), std::nullopt) << text;
}

TEST(UndoStore, GivesTheLastDeleteOfTheReplyDirectoryAndForgetsRemovedOnes) {
  TempDir dir;
  UndoStore store(dir / "state/zentab");
  EXPECT_EQ(store.last("/up"), std::nullopt);  // nothing made yet
  fs::path first = store.add(sample("/up", "A1.TXT"));
  fs::path other = store.add(sample("/elsewhere", "B1.TXT"));
  fs::path second = store.add(sample("/up", "A2.TXT"));
  struct stat status{};
  ASSERT_EQ(stat(store.directory().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  // The record for /elsewhere lies between the two for /up, so the lookup has to go by directory
  // as well as by age.
  EXPECT_EQ(store.last("/up")->file, second);
  EXPECT_EQ(store.last("/up")->record.replyName, "A2.TXT");
  store.remove(second);
  EXPECT_EQ(store.last("/up")->file, first);
  EXPECT_EQ(store.last("/elsewhere")->file, other);
  // A record cut short (a disk that filled up) is passed over.
  dir.write("state/zentab/delete-00000009", "zentab undo 1\ndirectory /up\n");
  // Number 9 is above those the three adds received, so the cut record would count as the newest
  // for /up if it were accepted.
  EXPECT_EQ(store.last("/up")->file, first);
  store.remove(first);
  EXPECT_EQ(store.last("/up"), std::nullopt);
}

TEST(UndoStore, KeepsTheNewestRecordsOnly) {
  TempDir dir;
  UndoStore store(dir / "zentab");
  // Two adds beyond the limit push out the two oldest records, A1 and A2.
  for (int i = 1; i <= UndoStore::kKept + 2; ++i) store.add(sample("/up", "A" + std::to_string(i)));
  EXPECT_EQ(namesIn(dir / "zentab").size(), static_cast<size_t>(UndoStore::kKept));
  EXPECT_EQ(store.last("/up")->record.replyName, "A" + std::to_string(UndoStore::kKept + 2));
  EXPECT_FALSE(fs::exists(dir / "zentab/delete-00000001"));
}

TEST(UndoStore, ADirectoryOthersCanChangeIsRefusedForReadingAndWriting) {
  TempDir dir;
  UndoStore store(dir / "zentab");
  store.add(sample("/up", "A1.TXT"));
  // The mode changes after a successful add, so the store has to check the directory at each use,
  // not just when creating it. The record already there means that last() has something to refuse.
  chmod((dir / "zentab").c_str(), 0777);
  EXPECT_THROW(store.last("/up"), Failure);
  EXPECT_THROW(store.add(sample("/up", "A2.TXT")), Failure);
}

TEST(UndoStore, LivesUnderTheStateHome) {
  Environment environment(std::map<std::string, std::string>{{"HOME", "/home/u"}});
  EXPECT_EQ(UndoStore::directoryFor(environment), "/home/u/.local/state/zentab");
  // XDG_STATE_HOME takes precedence over HOME, and replaces the whole /home/u/.local/state part.
  environment.set("XDG_STATE_HOME", "/s");
  EXPECT_EQ(UndoStore::directoryFor(environment), "/s/zentab");
}

}  // namespace
}  // namespace zentab::test
