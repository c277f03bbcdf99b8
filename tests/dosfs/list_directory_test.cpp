// What a directory shows to DOS.
#include <algorithm>
#include <map>

#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using ListDirectoryTest = DosFsTest;

std::map<Bytes, DirectoryEntry> byName(const std::vector<DirectoryEntry>& entries) {
  std::map<Bytes, DirectoryEntry> result;
  for (const auto& entry : entries) {
    Bytes key = entry.extension.empty() ? entry.name : entry.name + "." + entry.extension;
    EXPECT_TRUE(result.emplace(key, entry).second) << "listed twice: " << key;
  }
  return result;
}

TEST_F(ListDirectoryTest, ShowsEightThreeNamesInUpperCase) {
  for (const char* name : {"A", "ABCDEFGH", "x.tx", "readme.txt", "noext", "Mixed.Up", "日本語.txt",
                           "ヂ.txt", "表.up"}) {
    dir.write(name, "12345");
  }
  for (const char* hidden : {"abcdefghi", "a.b.c", ".hidden", "with space", "a+b", "name.text",
                             "x.", "€uro", "ABC.UP.BAK"}) {
    dir.write(hidden, "x");
  }
  dir.makeDirectory("sub");

  auto listed = byName(fs.listDirectory(""));
  std::vector<Bytes> names;
  for (const auto& [key, entry] : listed) names.push_back(key);
  std::vector<Bytes> expected = {
      ".",          "..",  "A",    "ABCDEFGH",     "MIXED.UP",         "NOEXT",
      "README.TXT", "SUB", "X.TX", sjis("ヂ.TXT"), sjis("日本語.TXT"), sjis("表.UP")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  EXPECT_TRUE(listed["."].directory);
  EXPECT_TRUE(listed[".."].directory);
  EXPECT_TRUE(listed["SUB"].directory);
  EXPECT_FALSE(listed["README.TXT"].directory);
  EXPECT_EQ(listed["README.TXT"].size, 5u);
  EXPECT_EQ(listed["README.TXT"].name, "README");
  EXPECT_EQ(listed["README.TXT"].extension, "TXT");
  EXPECT_EQ(listed["README.TXT"].hostPath, dir.path() / "readme.txt");
  EXPECT_EQ(listed["NOEXT"].extension, "");
}

TEST_F(ListDirectoryTest, JapaneseNamesOpenAgainByTheirListedBytes) {
  dir.write("sub/日本語.txt", "kanji\r");
  dir.write("sub/表示.up", "hyouji\r");
  for (const auto& entry : fs.listDirectory("A:\\SUB")) {
    if (entry.directory) continue;
    TextReader reader(fs, "A:\\SUB\\" + entry.name + "." + entry.extension);
    EXPECT_FALSE(reader.readLine().empty()) << entry.name;
  }
  EXPECT_EQ(TextReader(fs, sjis("SUB\\表示.UP")).readLine(), "hyouji");
}

TEST_F(ListDirectoryTest, ListsAnyPathToADirectory) {
  dir.write("sub/deeper/ONE.TXT", "1");
  auto listed = byName(fs.listDirectory("SUB\\DEEPER\\"));
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_TRUE(listed.count("ONE.TXT"));
}

TEST_F(ListDirectoryTest, MissingDirectoryIsPathNotFound) {
  dir.write("FILE.TXT", "x");
  for (Bytes dos : {"NODIR", "NODIR\\X", "FILE.TXT", "Q:\\"}) {
    EXPECT_EQ(failureNumber([&] { fs.listDirectory(dos); }), err::kPathNotFound) << dos;
  }
}

}  // namespace
}  // namespace zentab::test
