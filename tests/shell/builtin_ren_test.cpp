/*
 * Checks the shell's REN, also called RENAME, by the exact names left in the directory. Sources
 * are found in any case, while new names are written as given. The tests hold it to one rule above
 * all: a rename never replaces an existing file, whatever the case of its name. A refused rename
 * returns an error, leaves one message and changes nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "shell_fixture.h"

namespace zentab::test {
namespace {

using RenTest = BuiltinTest;

// The names come from the host with their case, so a set comparison also shows a wrong case or a
// stray file.
std::set<std::string> nameSet(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(RenTest, EveryTxtInAnyCaseBecomesUpAndAnExistingNameIsLeftAlone) {
  dir.write("UP/ABC00001.TXT", "one");
  dir.write("UP/abc00002.txt", "two");
  dir.write("UP/ABC00003.Txt", "three");
  dir.write("UP/ABC00004.TXT", "four, working copy");
  dir.write("UP/abc00004.up", "four, ready");
  dir.write("UP/KEEP.DOC", "other extension");
  dir.makeDirectory("UP/FOLDER.TXT");

  // One refused file makes the status an error, yet the other files are still renamed.
  EXPECT_NE(run("REN", {"A:\\UP\\*.TXT", "*.UP"}), 0);

  // The * keeps the host's spelling of the name and the pattern supplies the extension:
  // abc00002.txt becomes abc00002.UP. ABC00004.TXT stays because abc00004.up differs from its new
  // name in case alone. The directory matches *.TXT but is not renamed.
  EXPECT_EQ(nameSet(dir / "UP"),
            (std::set<std::string>{"ABC00001.UP", "abc00002.UP", "ABC00003.UP", "ABC00004.TXT",
                                   "abc00004.up", "KEEP.DOC", "FOLDER.TXT"}));
  EXPECT_EQ(dir.read("UP/ABC00001.UP"), "one");
  EXPECT_EQ(dir.read("UP/abc00002.UP"), "two");
  EXPECT_EQ(dir.read("UP/ABC00004.TXT"), "four, working copy");
  EXPECT_EQ(dir.read("UP/abc00004.up"), "four, ready");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Duplicate file name - ABC00004.UP");
}

TEST_F(RenTest, OneFileGetsTheNewNameAsWritten) {
  dir.write("UP/ABC00012.TXT", "body");
  EXPECT_EQ(run("ren", {"a:\\up\\abc00012.txt", "Abc00011.TXT"}), 0);
  EXPECT_EQ(nameSet(dir / "UP"), (std::set<std::string>{"Abc00011.TXT"}));
  EXPECT_EQ(dir.read("UP/Abc00011.TXT"), "body");
  EXPECT_TRUE(messages.empty());

  // RENAME is the same command.
  EXPECT_EQ(run("RENAME", {"A:\\UP\\ABC00011.TXT", "ABC00010.UP"}), 0);
  EXPECT_EQ(nameSet(dir / "UP"), (std::set<std::string>{"ABC00010.UP"}));
}

TEST_F(RenTest, NeverOverwritesAndLeavesTheSourceAsItWas) {
  dir.write("UP/OLD.TXT", "old");
  dir.write("UP/new.txt", "new");
  // The existing file in another case, the same file as spelled on the host, and the source's own
  // name: all three are taken.
  for (const Bytes& target : {Bytes("NEW.TXT"), Bytes("new.txt"), Bytes("OLD.TXT")}) {
    SCOPED_TRACE(target);
    messages.clear();
    EXPECT_NE(run("REN", {"A:\\UP\\OLD.TXT", target}), 0);
    EXPECT_EQ(dir.read("UP/OLD.TXT"), "old");
    EXPECT_EQ(dir.read("UP/new.txt"), "new");
    EXPECT_EQ(nameSet(dir / "UP"), (std::set<std::string>{"OLD.TXT", "new.txt"}));
    EXPECT_EQ(messages.size(), 1u);
  }
}

TEST_F(RenTest, RefusedRenames) {
  dir.write("UP/OLD.TXT", "old");
  // The cases cover a missing source, a target with a path, since REN does not move files, names
  // that break the 8.3 form or hold a plus sign, and a missing argument.
  struct Case {
    std::vector<Bytes> arguments;
    Bytes message;
  } cases[] = {
      {{"A:\\UP\\NONE.TXT", "X.TXT"}, "File not found"},
      {{"A:\\NODIR\\OLD.TXT", "X.TXT"}, errorMessage(err::kPathNotFound)},
      {{"A:\\UP\\OLD.TXT", "A:\\TMP\\X.TXT"}, "Invalid parameter - A:\\TMP\\X.TXT"},
      {{"A:\\UP\\OLD.TXT", "TOOLONGNAME.TXT"}, "Invalid file name - TOOLONGNAME.TXT"},
      {{"A:\\UP\\OLD.TXT", "A+B.TXT"}, "Invalid file name - A+B.TXT"},
      {{"A:\\UP\\OLD.TXT"}, "Required parameter missing"},
      {{"A:\\UP", "X"}, "File not found"},  // never a directory
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    messages.clear();
    EXPECT_NE(run("REN", test.arguments), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], test.message);
    // Checked after each case, so a rename that went through despite its message would show at
    // once.
    EXPECT_EQ(nameSet(dir / "UP"), (std::set<std::string>{"OLD.TXT"}));
  }
  EXPECT_TRUE(dir.exists("UP"));
}

}  // namespace
}  // namespace zentab::test
