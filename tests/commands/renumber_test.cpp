/*
 * Checks how a numbered series closes up after a delete, and how a free name in a series is found.
 * The renumbering tests build listing lines in fixed columns from short file names, pass the list
 * with the index of the deleted entry to renumberAfterDelete, and compare the renames it returns,
 * order included. The list still contains the deleted entry. The last test gives firstFreeInSeries
 * a predicate over a set of taken names.
 */
#include "commands/renumber.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zentab {
namespace {

// A listing entry for a file name such as "ABC00001.TXT", with size, date and time columns.
ListEntry entry(const std::string& file, const std::string& size = "123") {
  // Columns from 0: name 0-7, dot 8, extension 9-11, size right-aligned in 12-25, then date and
  // time. The min keeps the unsigned subtraction from wrapping when the size has more than 14
  // characters.
  auto dot = file.find('.');
  std::string name = file.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : file.substr(dot + 1);
  name.resize(8, ' ');
  extension.resize(3, ' ');
  std::string sizeField(14 - std::min<size_t>(size.size(), 14), ' ');
  return ListEntry(name + "." + extension + sizeField + size + " 2023-05-01 12:34");
}

std::vector<ListEntry> entries(const std::vector<std::string>& files) {
  std::vector<ListEntry> list;
  for (const auto& file : files) list.push_back(entry(file));
  return list;
}

struct RenumberCase {
  const char* what;
  std::vector<std::string> files;
  // Index into files, counted from 0.
  size_t deleted;
  // In ascending order, so that each target name is already free: 00004 moves to 00003 before
  // 00005 moves to 00004. Names lose the padding before the dot but keep that of the extension,
  // hence "AB2.TXT" and "ABC00002.UP ".
  std::vector<Rename> renames;
};

TEST(Renumber, RenamesTheLaterFilesOfTheSeriesToTheirNumberMinusOne) {
  // A series shares the text around the last run of digits and the width of that run; the
  // extension does not separate it. With AB1 deleted, AB22 differs in width, AB2X in suffix, ABC3
  // and XAB3 in prefix, so only AB2 moves.
  const RenumberCase cases[] = {
      {"middle of a series",
       {"ABC00001.TXT", "ABC00002.TXT", "ABC00003.TXT", "ABC00004.TXT", "ABC00005.TXT"},
       2,
       {{"ABC00004.TXT", "ABC00003.TXT"}, {"ABC00005.TXT", "ABC00004.TXT"}}},
      {"a borrow across digits",
       {"ABC00009.TXT", "ABC00010.TXT", "ABC00011.TXT", "ABC00012.TXT"},
       1,
       {{"ABC00011.TXT", "ABC00010.TXT"}, {"ABC00012.TXT", "ABC00011.TXT"}}},
      {"the last file", {"ABC00001.TXT", "ABC00002.TXT"}, 1, {}},
      {"both extensions, each keeps its own",
       {"ABC00001.TXT", "ABC00002.UP", "ABC00003.TXT", "ABC00004.UP"},
       0,
       {{"ABC00002.UP ", "ABC00001.UP "},
        {"ABC00003.TXT", "ABC00002.TXT"},
        {"ABC00004.UP ", "ABC00003.UP "}}},
      {"an eight-letter name",
       {"ABCD0001.TXT", "ABCD0002.TXT"},
       0,
       {{"ABCD0002.TXT", "ABCD0001.TXT"}}},
      {"a name without digits", {"ABC.TXT", "ABD.TXT", "ABE1.TXT"}, 0, {}},
      {"other series, other widths and suffixes are left alone",
       {"AB1.TXT", "AB2.TXT", "AB22.TXT", "AB2X.TXT", "ABC3.TXT", "XAB3.TXT"},
       0,
       {{"AB2.TXT", "AB1.TXT"}}},
      {"digits inside the name: the last run counts",
       {"R2D001.TXT", "R2D002.TXT", "R3D003.TXT"},
       0,
       {{"R2D002.TXT", "R2D001.TXT"}}},
      {"a name that is all digits",
       {"1.TXT", "2.TXT", "22.TXT", "A2.TXT", "B.TXT"},
       0,
       {{"2.TXT", "1.TXT"}}},
      {"the number still carried by the other extension opens no gap",
       {"ABC00003.TXT", "ABC00003.UP", "ABC00004.TXT", "ABC00004.UP"},
       0,
       {}},
      {"the same, deleting the second extension",
       {"ABC00003.TXT", "ABC00003.UP", "ABC00004.UP"},
       1,
       {}},
      {"gaps further on stay",
       {"ABC01.TXT", "ABC02.TXT", "ABC05.TXT"},
       0,
       {{"ABC02.TXT", "ABC01.TXT"}, {"ABC05.TXT", "ABC04.TXT"}}},
  };
  for (const RenumberCase& c : cases) {
    auto list = entries(c.files);
    EXPECT_EQ(renumberAfterDelete(list, c.deleted), c.renames) << c.what;
  }
}

TEST(Renumber, LooksAtTheNameOnlyNeverAtTheOtherColumns) {
  // The size column of the later entries holds the deleted file's name and digits.
  Bytes second = entry("AB2X.TXT", "12").line();
  // Columns 20-23 lie in the size field, just before its "12", so the line reads "AB2 12" there
  // while its real name stays AB2X.
  second.replace(20, 4, "AB2 ");
  const std::vector<ListEntry> list = {entry("AB1.TXT", "12"), ListEntry(second),
                                       entry("ZZZ.TXT", "2")};
  EXPECT_TRUE(renumberAfterDelete(list, 0).empty());
}

TEST(Renumber, EarlierEntriesAndAnIndexOutsideTheListRenameNothing) {
  auto list = entries({"ABC00001.TXT", "ABC00002.TXT", "ABC00003.TXT"});
  EXPECT_EQ(renumberAfterDelete(list, 1), (std::vector<Rename>{{"ABC00003.TXT", "ABC00002.TXT"}}));
  // Index 3 is one past the last entry.
  EXPECT_TRUE(renumberAfterDelete(list, 3).empty());
}

TEST(Renumber, ARunWiderThanAnyIntegerIsStillCountedDown) {
  // The digits fill the whole eight-character name, and the borrow runs through seven zeros:
  // 20000000 becomes 19999999.
  auto list = entries({"10000000.TXT", "20000000.TXT"});
  EXPECT_EQ(renumberAfterDelete(list, 0), (std::vector<Rename>{{"20000000.TXT", "19999999.TXT"}}));
}

TEST(FirstFreeInSeries, CountsUpFromTheNamesOwnNumberWithinItsWidth) {
  // Names are looked up with the extension's padding, so "AB9.UP" without its trailing blank would
  // count as free. From ABC00003 the count passes 00004, also taken, and stops at 00005.
  const std::set<Bytes> taken = {"ABC00003.TXT", "ABC00004.TXT", "AB9.UP ", "X.TXT"};
  auto isTaken = [&](const Bytes& name) { return taken.count(name) > 0; };
  const std::pair<Bytes, std::optional<Bytes>> cases[] = {
      {"ABC00002.TXT", "ABC00002.TXT"},  // its own number, when free
      {"ABC00003.TXT", "ABC00005.TXT"},
      {"AB9.UP ", std::nullopt},  // 10 would not fit
      {"A1B.TXT", "A1B.TXT"},
      {"X.TXT", std::nullopt},  // no number to count
      {"Y.TXT", "Y.TXT"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(firstFreeInSeries(name, isTaken), expected) << name;
}

}  // namespace
}  // namespace zentab
