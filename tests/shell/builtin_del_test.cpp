/*
 * Checks the shell's DEL, also called ERASE, by what is left in the test directory after it. A
 * name or pattern takes files in any case, but directories and their contents have to stay, even
 * when their names match. A delete that finds nothing must return an error and leave one message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell_fixture.h"

namespace zentab::test {
namespace {

using DelTest = BuiltinTest;

TEST_F(DelTest, DeletesOneFileInAnyCase) {
  dir.write("UP/ABC00012.TXT", "x");
  dir.write("UP/ABC00013.TXT", "y");
  EXPECT_EQ(run("del", {"a:\\up\\abc00012.txt"}), 0);
  EXPECT_FALSE(dir.exists("UP/ABC00012.TXT"));
  EXPECT_TRUE(dir.exists("UP/ABC00013.TXT"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DelTest, APatternDeletesTheMatchingFilesButNoDirectory) {
  dir.write("UP/A.TXT", "");
  dir.write("UP/b.txt", "");
  dir.write("UP/C.UP", "");
  // The directory's own name matches *.TXT, so it is passed over for being a directory.
  dir.write("UP/FOLDER.TXT/INSIDE.TXT", "kept");
  EXPECT_EQ(run("ERASE", {"A:\\UP\\*.TXT"}), 0);
  EXPECT_FALSE(dir.exists("UP/A.TXT"));
  EXPECT_FALSE(dir.exists("UP/b.txt"));
  EXPECT_TRUE(dir.exists("UP/C.UP"));
  EXPECT_EQ(dir.read("UP/FOLDER.TXT/INSIDE.TXT"), "kept");

  EXPECT_EQ(run("DEL", {"A:\\UP\\*.*"}), 0);
  EXPECT_FALSE(dir.exists("UP/C.UP"));
  EXPECT_TRUE(dir.exists("UP/FOLDER.TXT/INSIDE.TXT"));
}

TEST_F(DelTest, NothingToDeleteGivesAMessage) {
  dir.write("UP/SUB/KEEP.TXT", "kept");
  // A directory named outright, with or without a closing separator, counts as no file, and the
  // file inside it stays.
  for (const Bytes& path : {Bytes("A:\\UP\\NONE.TXT"), Bytes("A:\\UP\\*.ZZZ"), Bytes("A:\\UP\\SUB"),
                            Bytes("A:\\UP\\SUB\\")}) {
    SCOPED_TRACE(path);
    messages.clear();
    EXPECT_NE(run("DEL", {path}), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File not found");
  }
  EXPECT_EQ(dir.read("UP/SUB/KEEP.TXT"), "kept");

  // A missing directory gets another message than a missing file in an existing one.
  messages.clear();
  EXPECT_NE(run("DEL", {"A:\\NODIR\\X.TXT"}), 0);
  EXPECT_EQ(messages, std::vector<Bytes>{errorMessage(err::kPathNotFound)});
}

TEST_F(DelTest, ALinkGoesAndWhatItNamesStays) {
  dir.write("TARGET.TXT", "target");
  std::filesystem::create_symlink(dir / "TARGET.TXT", dir / "UP" / "LINK.TXT");
  EXPECT_EQ(run("DEL", {"A:\\UP\\LINK.TXT"}), 0);
  EXPECT_FALSE(dir.exists("UP/LINK.TXT"));
  EXPECT_EQ(dir.read("TARGET.TXT"), "target");
}

}  // namespace
}  // namespace zentab::test
