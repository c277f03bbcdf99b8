// What a directory shows to DOS.
#include <algorithm>
#include <map>

#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using ListDirectoryTest = DosFsTest;

// Keys the entries by the name a DOS user would type, leaving out the dot where the extension is
// empty. A second entry with the same key fails the test and the first one is kept; a plain
// assignment would hide the duplicate.
std::map<Bytes, DirectoryEntry> byName(const std::vector<DirectoryEntry>& entries) {
  std::map<Bytes, DirectoryEntry> result;
  for (const auto& entry : entries) {
    Bytes key = entry.extension.empty() ? entry.name : entry.name + "." + entry.extension;
    EXPECT_TRUE(result.emplace(key, entry).second) << "listed twice: " << key;
  }
  return result;
}

TEST_F(ListDirectoryTest, ShowsEightThreeNamesInUpperCase) {
  // The limit of eight applies to the converted name: 日本語 is nine bytes in UTF-8 but six in
  // Shift-JIS, so it is listed.
  for (const char* name : {"A", "ABCDEFGH", "x.tx", "readme.txt", "noext", "Mixed.Up", "日本語.txt",
                           "ヂ.txt", "表.up"}) {
    dir.write(name, "12345");
  }
  // Names that do not fit the eight-three form or its characters, among them nine letters, a
  // second dot, a leading dot, a blank and an extension of four. They are left out, not shortened.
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
  // The map gives its keys in byte order, so the expected names are sorted by the same comparison.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // operator[] makes a default entry for a key that is missing; the comparison of the names above
  // has then already failed.
  EXPECT_TRUE(listed["."].directory);
  EXPECT_TRUE(listed[".."].directory);
  EXPECT_TRUE(listed["SUB"].directory);
  EXPECT_FALSE(listed["README.TXT"].directory);
  EXPECT_EQ(listed["README.TXT"].size, 5u);
  EXPECT_EQ(listed["README.TXT"].name, "README");
  EXPECT_EQ(listed["README.TXT"].extension, "TXT");
  // The entry's DOS name is in upper case, but its host path keeps the host's spelling, which is
  // what opens the file.
  EXPECT_EQ(listed["README.TXT"].hostPath, dir.path() / "readme.txt");
  EXPECT_EQ(listed["NOEXT"].extension, "");
}

TEST_F(ListDirectoryTest, JapaneseNamesOpenAgainByTheirListedBytes) {
  dir.write("sub/日本語.txt", "kanji\r");
  dir.write("sub/表示.up", "hyouji\r");
  for (const auto& entry : fs.listDirectory("A:\\SUB")) {
    if (entry.directory) continue;
    // The listed bytes are joined into a path again. The second byte of 表 equals the separator, so
    // this works only if the path is split by characters. Both files have an extension, so the dot
    // can be added without a check.
    TextReader reader(fs, "A:\\SUB\\" + entry.name + "." + entry.extension);
    EXPECT_FALSE(reader.readLine().empty()) << entry.name;
  }
  EXPECT_EQ(TextReader(fs, sjis("SUB\\表示.UP")).readLine(), "hyouji");
}

// Host names that differ only in case are one DOS name, which opens one of them: only that one
// is listed, or a command over the listing would act on its file twice and never on the other.
TEST_F(ListDirectoryTest, NamesThatDifferOnlyInCaseAreListedOnceAsTheFileTheirNameOpens) {
  for (const char* name : {"abc.txt", "ABC.TXT", "Abc.txt", "aBc.up", "Abc.up", "x.up"}) {
    dir.write(name, name);
  }
  auto listed = byName(fs.listDirectory(""));
  // Six files make three DOS names, and the two directory entries bring the count to five. It is
  // asserted so that the lookups below do not run on a wrong listing.
  ASSERT_EQ(listed.size(), 5u);  // with . and ..
  for (const char* name : {"ABC.TXT", "ABC.UP", "X.UP"}) {
    ASSERT_TRUE(listed.count(name)) << name;
    EXPECT_EQ(listed[name].hostPath, fs.hostPath(name)) << name;
  }
  EXPECT_EQ(listed["ABC.TXT"].hostPath.filename(), "ABC.TXT");
  // No file is called exactly ABC.UP, so byte order decides: "Abc.up" comes before "aBc.up"
  // because "A" is 0x41 and "a" is 0x61.
  EXPECT_EQ(listed["ABC.UP"].hostPath.filename(), "Abc.up");
}

TEST_F(ListDirectoryTest, ListsAnyPathToADirectory) {
  dir.write("sub/deeper/ONE.TXT", "1");
  auto listed = byName(fs.listDirectory("SUB\\DEEPER\\"));
  // The file and the two entries "." and "..".
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_TRUE(listed.count("ONE.TXT"));
}

TEST_F(ListDirectoryTest, MissingDirectoryIsPathNotFound) {
  dir.write("FILE.TXT", "x");
  // FILE.TXT exists but is no directory, and gets the same error as a name that is missing.
  for (Bytes dos : {"NODIR", "NODIR\\X", "FILE.TXT", "Q:\\"}) {
    EXPECT_EQ(failureNumber([&] { fs.listDirectory(dos); }), err::kPathNotFound) << dos;
  }
}

}  // namespace
}  // namespace zentab::test
