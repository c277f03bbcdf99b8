/*
 * Checks the shell's COPY on real files in a test directory that serves as drive A:. Each test
 * writes its sources, runs the command through the fixture and then looks at the exit status, the
 * output or messages and the files left on the host. Between them they fix which name the copy
 * gets, how an existing file or link is replaced, and that a refused copy leaves the files as they
 * were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "shell_fixture.h"

namespace zentab::test {
namespace {

using CopyTest = BuiltinTest;

// Bytes that a text-mode copy could trip over: a NUL, a Ctrl-Z, which DOS took as the end of a
// text, and a CP932 character whose second byte is a backslash. The length is given because the
// NUL would otherwise end the literal.
const Bytes kBody("line 1\r\nNUL \0 and Ctrl-Z \x1a and \x83\x5c\r\nno end", 40);

// Tells a file put in another's place from one rewritten where it stood, which keeps its inode.
ino_t inodeOf(const std::filesystem::path& path) {
  struct stat info{};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_ino;
}

TEST_F(CopyTest, IntoADirectoryUnderItsOwnName) {
  dir.write("UP/ABC00001.TXT", kBody);
  for (const Bytes& destination : {Bytes("A:\\TMP\\"), Bytes("A:\\TMP"), Bytes("a:\\tmp")}) {
    SCOPED_TRACE(destination);
    // Without this the copy from the round before would satisfy the read below.
    std::filesystem::remove(dir / "TMP" / "ABC00001.TXT");
    EXPECT_EQ(run("COPY", {"A:\\UP\\ABC00001.TXT", destination}), 0);
    EXPECT_EQ(dir.read("TMP/ABC00001.TXT"), kBody);
    EXPECT_EQ(output, "        1 file(s) copied\r\n");
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CopyTest, IntoADirectoryUnderTheNameAsWrittenNotTheHostsCase) {
  dir.write("UP/abc00001.txt", kBody);
  dir.write("UP/def00002.txt", "wild");
  // A host path, as a TMP of /tmp/ gives it: no later lookup there ignores case.
  Bytes tmp = (dir / "TMP").string() + "/";
  // The source is found although its case differs, and the copy takes the spelling of the
  // argument.
  EXPECT_EQ(run("COPY", {"A:\\UP\\ABC00001.TXT", tmp}), 0);
  EXPECT_EQ(dir.read("TMP/ABC00001.TXT"), kBody);
  EXPECT_FALSE(dir.exists("TMP/abc00001.txt"));
  // Matched by a wildcard, a file has no other name than the host's.
  EXPECT_EQ(run("COPY", {"A:\\UP\\DEF*.TXT", tmp}), 0);
  EXPECT_EQ(dir.read("TMP/def00002.txt"), "wild");
}

TEST_F(CopyTest, OntoAnExistingFileByReplacingItWhole) {
  dir.write("TMP/ABC00001.TXT", kBody);
  dir.write("UP/abc00001.txt", "old text");
  // Read before the copy, to be compared with the inode under the same name afterwards.
  ino_t before = inodeOf(dir / "UP" / "abc00001.txt");
  // Into the directory: the existing name in another case is the one replaced.
  EXPECT_EQ(run("COPY", {"A:\\TMP\\ABC00001.TXT", "A:\\UP"}), 0);
  EXPECT_EQ(dir.read("UP/abc00001.txt"), kBody);
  EXPECT_FALSE(dir.exists("UP/ABC00001.TXT"));
  EXPECT_NE(inodeOf(dir / "UP" / "abc00001.txt"), before) << "written in place, not replaced";

  // A destination that is no directory is the name of the copy itself; here no such file stood
  // there before.
  EXPECT_EQ(run("COPY", {"A:\\TMP\\ABC00001.TXT", "A:\\UP\\OTHER.TXT"}), 0);
  EXPECT_EQ(dir.read("UP/OTHER.TXT"), kBody);
}

TEST_F(CopyTest, OntoASymbolicLinkReplacesTheFileItNames) {
  dir.write("TMP/NEW.TXT", kBody);
  dir.write("REAL.TXT", "old");
  std::filesystem::create_symlink(dir / "REAL.TXT", dir / "UP" / "LINK.TXT");
  EXPECT_EQ(run("COPY", {"A:\\TMP\\NEW.TXT", "A:\\UP\\LINK.TXT"}), 0);
  // The link must still be a link: replacing the directory entry itself would leave REAL.TXT with
  // its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "UP" / "LINK.TXT"));
  EXPECT_EQ(dir.read("REAL.TXT"), kBody);
}

TEST_F(CopyTest, WithoutADestinationIntoTheCurrentDirectory) {
  dir.write("UP/ABC00001.TXT", kBody);
  // The current directory is the root of the drive here, where the copy is then read.
  EXPECT_EQ(run("COPY", {"A:\\UP\\ABC00001.TXT"}), 0);
  EXPECT_EQ(dir.read("ABC00001.TXT"), kBody);
}

TEST_F(CopyTest, FailuresLeaveAMessageAndNothingBehind) {
  dir.write("UP/ABC.TXT", kBody);
  dir.write("TMP/FILE", "a file, not a directory");
  struct Case {
    std::vector<Bytes> arguments;
  } cases[] = {
      {{"A:\\UP\\NONE.TXT", "A:\\TMP"}},     // no source
      {{"A:\\UP", "A:\\TMP"}},               // a directory is no source
      {{"A:\\UP\\ABC.TXT", "A:\\NODIR\\"}},  // the destination directory is missing
      {{"A:\\UP\\ABC.TXT", "A:\\NODIR\\X.TXT"}},
      {{"A:\\UP\\ABC.TXT", "A:\\TMP\\FILE\\"}},  // a file where a directory is meant
      {{"A:\\UP\\ABC.TXT", "A:\\UP"}},           // onto itself
      {{"A:\\UP\\ABC.TXT", "Q:\\"}},             // a drive that does not exist
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.arguments.back());
    // Emptied for each case, so that the count below proves exactly one message per failure.
    messages.clear();
    EXPECT_NE(run("COPY", test.arguments), 0);
    EXPECT_EQ(messages.size(), 1u);
  }
  // Copying onto itself was among the cases, so the source must still have its whole body.
  EXPECT_EQ(dir.read("UP/ABC.TXT"), kBody);
  EXPECT_EQ(dir.read("TMP/FILE"), "a file, not a directory");
  EXPECT_FALSE(dir.exists("NODIR"));
  EXPECT_FALSE(dir.exists("TMP/ABC.TXT"));
}

TEST_F(CopyTest, WildcardsCopyEveryMatchIntoADirectory) {
  dir.write("UP/A.TXT", "a");
  dir.write("UP/B.TXT", "b");
  dir.write("UP/C.UP", "c");
  EXPECT_EQ(run("COPY", {"A:\\UP\\*.TXT", "A:\\TMP\\"}), 0);
  EXPECT_EQ(dir.read("TMP/A.TXT"), "a");
  EXPECT_EQ(dir.read("TMP/B.TXT"), "b");
  EXPECT_FALSE(dir.exists("TMP/C.UP"));
  // The count is of the files copied: C.UP does not match and is not in it.
  EXPECT_EQ(output, "        2 file(s) copied\r\n");
}

}  // namespace
}  // namespace zentab::test
