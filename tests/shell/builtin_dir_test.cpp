/*
 * Checks the columns of the shell's DIR listing, because the reply list is built from its text.
 * SetUp fills UP with names that must appear and names that must not. The tests cut the output
 * into lines and compare the fixed columns: name and extension in bytes 1 to 12, the size
 * right-aligned up to byte 26. Byte 10, where the extension starts, decides whether the list build
 * takes a line, so it has to be blank in lines that are no entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/bytes.h"
#include "base/sjis.h"
#include "shell_fixture.h"

namespace zentab::test {
namespace {

class DirTest : public BuiltinTest {
 protected:
  void SetUp() override {
    dir.write("UP/A", "1");
    dir.write("UP/ABCDEFGH.TXT", "12345678");
    dir.write("UP/AB.UP", "12");
    dir.write("UP/abc.txt", "abc");
    dir.write("UP/X.TX", "");
    dir.write("UP/ポイ.TXT", "japanese");
    dir.write("UP/longfilename.txt", "not 8.3");
    dir.write("UP/two words.txt", "a blank");
    dir.write("UP/.hidden", "a leading period");
    dir.makeDirectory("UP/SUB");
  }

  // Bytes 1-12 of the line of each entry that must be listed, with its size field.
  std::map<Bytes, Bytes> expectedEntries() const {
    // Name of eight bytes, a blank, extension of three. The widths count CP932 bytes: ポイ takes
    // four, so five blanks bring its extension to byte 10. The long name, the one with a blank and
    // the one with a leading period are absent because they must not be listed.
    return {{".           ", "<DIR>"}, {"..          ", "<DIR>"},
            {"A           ", "1"},     {"ABCDEFGH TXT", "8"},
            {"AB       UP ", "2"},     {"ABC      TXT", "3"},
            {"X        TX ", "0"},     {sjis("ポイ") + "     TXT", "8"},
            {"SUB         ", "<DIR>"}};
  }
};

// The list build's test: the first occurrence of the extension, or of "UP ", at byte 10.
bool keptByListBuild(const Bytes& line, const Bytes& upExt) {
  // Positions count from 1, so 10 is line[9]. An earlier occurrence in the line hides the one at
  // byte 10.
  return findText(line, upExt) == 10 || findText(line, "UP ") == 10;
}

TEST_F(DirTest, ListsEveryVisibleEntryInItsColumnsAndNothingElseAtByte10) {
  ASSERT_EQ(run("DIR", {"A:\\UP"}), 0);
  ASSERT_EQ(output.substr(output.size() - 2), "\r\n");
  auto expected = expectedEntries();
  std::set<Bytes> seen;
  for (const Bytes& line : outputLines()) {
    SCOPED_TRACE(line);
    ASSERT_GE(line.size(), 10u);
    auto found = expected.find(line.substr(0, 12));
    if (found != expected.end()) {
      // The set refuses a second insert, which shows an entry listed twice.
      EXPECT_TRUE(seen.insert(found->first).second) << "listed twice";
      Bytes size = line.substr(12, 14);
      EXPECT_EQ(size.substr(size.find_first_not_of(' ')), found->second);
      EXPECT_GT(line.size(), 26u);  // date and time follow
      continue;
    }
    // Header and closing lines reach this point. A character at byte 10 could pass them off as
    // replies.
    EXPECT_EQ(line[9], ' ') << "a line that is not an entry";
    EXPECT_EQ(line.find("LONG"), Bytes::npos);
  }
  // Each name seen was an expected one, so equal counts mean that none is missing.
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_EQ(output.find("HIDDEN"), Bytes::npos);
  EXPECT_EQ(output.find("TWO"), Bytes::npos);
}

TEST_F(DirTest, TheListBuildKeepsExactlyTheResponseFiles) {
  ASSERT_EQ(run("DIR", {"A:\\UP"}), 0);
  struct Case {
    Bytes upExt;
    std::set<Bytes> kept;
  } cases[] = {
      {"TXT", {"ABCDEFGH TXT", "ABC      TXT", sjis("ポイ") + "     TXT", "AB       UP "}},
      {"TX",
       {"ABCDEFGH TXT", "ABC      TXT", sjis("ポイ") + "     TXT", "X        TX ", "AB       UP "}},
      {"DIR", {"AB       UP "}},
      {"", {"AB       UP "}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.upExt);
    std::set<Bytes> kept;
    // The same output serves all cases: the extension changes what is kept, not what DIR lists.
    for (const Bytes& line : outputLines()) {
      if (keptByListBuild(line, test.upExt)) kept.insert(line.substr(0, 12));
    }
    EXPECT_EQ(kept, test.kept);
  }
}

TEST_F(DirTest, WildcardsListTheMatchingNamesOnly) {
  ASSERT_EQ(run("dir", {"a:\\up\\*.txt"}), 0);
  std::set<Bytes> names;
  for (const Bytes& line : outputLines()) {
    if (line[9] != ' ') names.insert(line.substr(0, 12));
  }
  EXPECT_EQ(names, (std::set<Bytes>{"ABCDEFGH TXT", "ABC      TXT", sjis("ポイ") + "     TXT"}));
  EXPECT_EQ(output.find(".           "), Bytes::npos);

  ASSERT_EQ(run("DIR", {"A:\\UP\\AB.UP"}), 0);  // a file's own name
  // The 12 bytes of the name, 13 blanks and the digit end the size at byte 26.
  EXPECT_NE(output.find("AB       UP " + Bytes(13, ' ') + "2  "), Bytes::npos);
  EXPECT_EQ(output.find("ABC "), Bytes::npos);
}

TEST_F(DirTest, RelativePathsAndTrailingSeparators) {
  ASSERT_EQ(run("DIR", {"UP\\"}), 0);
  // Saved because the next run puts its own listing into output.
  Bytes relative = output;
  ASSERT_EQ(run("DIR", {"a:\\up"}), 0);
  EXPECT_NE(relative.find("ABCDEFGH TXT"), Bytes::npos);
  EXPECT_NE(output.find("ABCDEFGH TXT"), Bytes::npos);
  ASSERT_EQ(run("DIR", {}), 0);  // the current directory
  EXPECT_NE(output.find("UP" + Bytes(19, ' ') + "<DIR>"), Bytes::npos);
}

TEST_F(DirTest, AMissingPathListsOneNotFoundLine) {
  for (const Bytes& path : {Bytes("A:\\NOPE"), Bytes("A:\\NOPE\\DEEPER"), Bytes("Q:\\UP"),
                            Bytes("A:\\UP\\*.ZZZ"), Bytes("A:\\UP\\MISSING.TXT")}) {
    SCOPED_TRACE(path);
    EXPECT_NE(run("DIR", {path}), 0);
    auto lines = outputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), " File not found");
    // Even " File not found" has a blank at byte 10, between "not" and "found", so the error line
    // is not taken for a reply.
    for (const Bytes& line : lines) EXPECT_EQ(line[9], ' ');
    // The error belongs to the listing itself and does not come as a message.
    EXPECT_TRUE(messages.empty());
  }
}

}  // namespace
}  // namespace zentab::test
