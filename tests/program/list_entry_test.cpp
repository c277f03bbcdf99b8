/*
 * Checks how a line of the reply list is read by its columns, and how the list that holds such
 * lines behaves at its limits. The lines have a name field of eight bytes, a period and an
 * extension field of three, with size, date and time behind them. The ListEntry tests pin which
 * readings keep the padding of those fields and which drop it. The FileList tests cover capacity,
 * reads outside the entries and the step from the last entry to the first.
 */
#include "program/list_entry.h"

#include <gtest/gtest.h>

#include "program/file_list.h"

namespace zentab {
namespace {

// Blanks go from the name field but stay in the extension field: "X       .UP " becomes "X.UP "
// with its last blank, always three bytes after the period.
TEST(ListEntry, CompactNameJoinsTheNameBeforeItsBlanksToThePeriodAndExtension) {
  struct Case {
    const char* entry;
    const char* name;
  };
  const Case cases[] = {
      {"AB      .TXT       123  23-05-01  12:34", "AB.TXT"},
      {"ABCDEFGH.TXT       123  23-05-01  12:34", "ABCDEFGH.TXT"},
      {"ABC00012.UP        123  23-05-01  12:34", "ABC00012.UP "},
      {"X       .UP        123  23-05-01  12:34", "X.UP "},
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(ListEntry(c.entry).compactName(), c.name) << c.entry;
}

TEST(ListEntry, CompactBaseIsTheNameAlone) {
  EXPECT_EQ(ListEntry("ABC00012.UP        123").compactBase(), "ABC00012");
  EXPECT_EQ(ListEntry("AB      .TXT       123").compactBase(), "AB");
}

// Unlike compactName, this also drops the extension's blanks, and with an empty extension the
// period too: "README  ." gives "README".
TEST(ListEntry, FileNameDropsThePaddingOfBothFields) {
  EXPECT_EQ(ListEntry("ABC     .UP       12 95-03-21").fileName(), "ABC.UP");
  EXPECT_EQ(ListEntry("ABC00012.UP ").fileName(), "ABC00012.UP");
  EXPECT_EQ(ListEntry("ABC00012.TXT      812").fileName(), "ABC00012.TXT");
  EXPECT_EQ(ListEntry("A       .T  ").fileName(), "A.T");
  EXPECT_EQ(ListEntry("README  .         12").fileName(), "README");
}

// The board code is the first three bytes, whatever they are: "AB100012" gives "AB1", digit
// included.
TEST(ListEntry, BoardCodeAndExtensionFieldAreTheirBytesAsTheyStand) {
  const ListEntry entry("AB100012.UP        123  23-05-01  12:34");
  EXPECT_EQ(entry.boardCode(), "AB1");
  EXPECT_EQ(entry.extensionField(), "UP ");
}

// The extension field alone tells a working file from a ready one: what else the line holds
// never counts, so no name, size or date can keep the PAD from being written.
TEST(ListEntry, IsWorkingByTheExtensionFieldAlone) {
  struct Case {
    const char* line;
    const char* upExt;
    bool working;
  };
  // The whole field has to match, blanks aside: "TX" does not match a field of "TXT", nor "TXT" a
  // field of "TX ".
  const Case cases[] = {
      {"TXT00001.UP          812 95-03-21  12:34", "TXT", false},  // the name holds TXT
      {"ABC00001.UP           12 95-03-21  12:34", "12", false},   // the size holds 12
      {"ABC00001.UP          812 95-03-21  12:34", "-21", false},  // the date holds -21
      {"ABC00001.TXT         812 95-03-21  12:34", "TXT", true},
      {"ABC00001.TX          812 95-03-21  12:34", "TXT", false},
      {"ABC00001.TXT         812 95-03-21  12:34", "TX", false},  // REN *.TX leaves it
      {"ABC00001.            812 95-03-21  12:34", "", true},     // REN *. renames it
      {"ABC00001.UP          812 95-03-21  12:34", "", false},
      {"", "", false},  // no entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.upExt);
    EXPECT_EQ(ListEntry(c.line).isWorking(c.upExt), c.working);
  }
  EXPECT_TRUE(ListEntry("ABC00001.UP          812 95-03-21  12:34").isReady());
  // UP at the start of the name does not make a reply ready.
  EXPECT_FALSE(ListEntry("UP000001.TXT         812 95-03-21  12:34").isReady());
}

TEST(FileList, HoldsAHundredEntriesAndReadsEmptyOutsideThem) {
  FileList files;
  EXPECT_TRUE(files.empty());
  // One more than fits: indexes 0 to 99 are accepted and the add at 100 is refused, leaving the
  // list as it was.
  for (int i = 0; i < 101; ++i) {
    EXPECT_EQ(files.add(ListEntry("F" + std::to_string(i))), i < FileList::kCapacity) << i;
  }
  EXPECT_EQ(files.size(), 100);
  EXPECT_EQ(files.at(99).line(), "F99");
  // An index outside the list, negative ones included, reads as an empty entry.
  EXPECT_TRUE(files.at(100).empty());
  EXPECT_TRUE(files.at(-1).empty());
  EXPECT_FALSE(files.holds(100));
  files.clear();
  EXPECT_TRUE(files.at(0).empty());
}

TEST(FileList, TheEntryAfterTheLastIsTheFirst) {
  FileList files;
  for (const char* line : {"A", "B", "C"}) files.add(ListEntry(line));
  EXPECT_EQ(files.nextIndex(0), 1);
  EXPECT_EQ(files.nextIndex(1), 2);
  EXPECT_EQ(files.nextIndex(2), 0);
}

}  // namespace
}  // namespace zentab
