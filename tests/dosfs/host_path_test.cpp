// DOS paths to host paths: separators, drives, the DOS way of matching names.
#include <string>

#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

// The tree that the tests look up, in mixed case so that a name spelled otherwise must be answered
// with the host's spelling. "plain" is a file that stands where a path wants a directory. The
// second byte of 表 and of ソ in Shift-JIS is 0x5C, the byte of the backslash, so a path split byte
// by byte would break these two names in the middle.
class HostPathTest : public DosFsTest {
 protected:
  void SetUp() override {
    dir.write("sub/File.txt", "x");
    dir.write("sub/deeper/NOTE.UP", "x");
    dir.write("ABC.UP", "x");
    dir.write("abc00001.up", "x");
    dir.write("plain", "x");
    dir.write("表示.txt", "x");
    dir.write("ソフト/中.txt", "x");
  }
};

TEST_F(HostPathTest, ResolvesSeparatorsDrivesAndCase) {
  struct Case {
    Bytes dos;
    std::string host;  // relative to the temporary directory, "" for the directory itself
  } cases[] = {
      {"SUB\\FILE.TXT", "sub/File.txt"},
      {"sub/file.txt", "sub/File.txt"},
      {"Sub\\Deeper/note.up", "sub/deeper/NOTE.UP"},
      {"SUB\\\\FILE.TXT", "sub/File.txt"},
      {"A:\\SUB\\FILE.TXT", "sub/File.txt"},
      {"a:sub\\file.txt", "sub/File.txt"},
      {"A:", ""},
      {"A:\\", ""},
      {"", ""},
      {"SUB\\..\\ABC.UP", "ABC.UP"},
      {"SUB\\DEEPER\\..\\.\\..\\ABC.UP", "ABC.UP"},
      {".\\ABC.UP", "ABC.UP"},
      {"SUB\\NEW.TXT", "sub/NEW.TXT"},  // missing last part: the name as written
      {"new.Txt", "new.Txt"},
      {sjis("表示.TXT"), "表示.txt"},  // 表 ends in the byte of "\"
      {sjis("ソフト\\中.txt"), "ソフト/中.txt"},
  };
  for (const auto& c : cases) {
    // An empty host part is kept apart because joining a path with "" adds a trailing separator,
    // and "/tmp/x/" does not compare equal to "/tmp/x".
    fs::path expected = c.host.empty() ? dir.path() : dir.path() / c.host;
    EXPECT_EQ(fs.hostPath(c.dos), expected) << c.dos;
  }
}

TEST_F(HostPathTest, LeadingSeparatorIsAbsoluteOnTheHost) {
  std::string absolute = dir.path().string();
  Bytes backslashed = absolute;
  // Turns each "/" of the temporary directory's path into a backslash, so the first lookup is
  // absolute without one host separator in it.
  for (auto& byte : backslashed) {
    if (byte == '/') byte = '\\';
  }
  EXPECT_EQ(fs.hostPath(backslashed + "\\sub\\file.txt"), dir.path() / "sub/File.txt");
  EXPECT_EQ(fs.hostPath(absolute + "/SUB/FILE.TXT"), dir.path() / "sub/File.txt");
}

TEST_F(HostPathTest, OtherDrivesComeFromTheirVariables) {
  TempDir other;
  other.write("data/list.txt", "x");
  // Set while the file system object is already in use, and unset again before the failing lookup:
  // the variable has to be read at each call, since a remembered drive would still resolve Q:
  // afterwards.
  environment.set("ZENTAB_DRIVE_Q", other.path().string());
  EXPECT_EQ(fs.hostPath("q:\\DATA\\LIST.TXT"), other.path() / "data/list.txt");
  EXPECT_EQ(fs.hostPath("Q:data\\list.txt"), other.path() / "data/list.txt");
  environment.unset("ZENTAB_DRIVE_Q");
  EXPECT_EQ(failureNumber([&] { fs.hostPath("Q:\\DATA\\LIST.TXT"); }), err::kPathNotFound);
  EXPECT_EQ(failureNumber([&] { fs.hostPath("Z:X.TXT"); }), err::kPathNotFound);
}

// As on DOS, ".." at a drive's root stays there: no DOS path reaches above the directory
// that ZENTAB_DRIVE_X names, not even through a linked directory.
TEST_F(HostPathTest, DotDotNeverClimbsAboveADrivesDirectory) {
  // T: is the subdirectory, so its parent really exists and holds ABC.UP. A lookup that climbed
  // out would find a file there instead of failing visibly.
  environment.set("ZENTAB_DRIVE_T", (dir.path() / "sub").string());
  fs::create_directory_symlink(dir.path() / "sub/deeper", dir.path() / "sub/link");
  struct Case {
    Bytes dos;
    std::string host;  // relative to the drive's directory, "" for the directory itself
  } cases[] = {
      {"T:\\..", ""},
      {"T:..", ""},
      {"T:\\..\\..\\FILE.TXT", "File.txt"},
      {"T:\\DEEPER\\..\\..\\FILE.TXT", "File.txt"},
      {"T:\\..\\ABC.UP", "ABC.UP"},  // not the ABC.UP beside the drive's directory
      {"T:\\LINK\\..\\FILE.TXT", "File.txt"},
      {"T:\\LINK\\..\\..\\..\\ABC.UP", "ABC.UP"},
  };
  for (const auto& c : cases) {
    // For "T:\..\ABC.UP" this expects sub/ABC.UP, which does not exist: the missing last part is
    // kept as written. Had ".." left the drive, the answer would be the ABC.UP one level higher.
    fs::path expected = c.host.empty() ? dir.path() / "sub" : dir.path() / "sub" / c.host;
    EXPECT_EQ(fs.hostPath(c.dos), expected) << c.dos;
  }
  // Without a drive letter the root is the host's own, and ".." stays there in the same way.
  EXPECT_EQ(fs.hostPath("\\..\\.."), fs::path("/"));
  // A path relative to the current directory may still climb above it.
  std::string name = dir.path().filename().string();
  // Compared as files and not as text, because the path returned may still hold the ".." and so be
  // spelled differently from the expected one.
  EXPECT_TRUE(fs::equivalent(fs.hostPath("..\\" + name + "\\ABC.UP"), dir.path() / "ABC.UP"));
}

// Needs a host file system that tells case apart, as the three spellings must exist side by side.
// For "mIXED.TXT" none matches exactly and the first in byte order wins: "MIXED.TXT" comes before
// "Mixed.Txt" because "I" is 0x49 and "i" is 0x69, and both come before "mixed.txt".
TEST_F(HostPathTest, ExactMatchIsPreferredOverOtherCase) {
  dir.write("Mixed.Txt", "x");
  dir.write("MIXED.TXT", "x");
  dir.write("mixed.txt", "x");
  EXPECT_EQ(fs.hostPath("mixed.txt"), dir.path() / "mixed.txt");
  EXPECT_EQ(fs.hostPath("Mixed.Txt"), dir.path() / "Mixed.Txt");
  EXPECT_EQ(fs.hostPath("MIXED.TXT"), dir.path() / "MIXED.TXT");
  // No exact match: the same choice every time, whatever the host's order.
  EXPECT_EQ(fs.hostPath("mIXED.TXT"), dir.path() / "MIXED.TXT");
}

// Names padded to fixed widths must find their files. Blanks go from the end of the name and of
// the extension: "ABC     .UP " becomes "ABC.UP". Where nothing is left of the extension the dot
// goes too, so "NOEXT   .   " is "NOEXT". Directory parts follow the same rule.
TEST_F(HostPathTest, TrailingBlanksOfNameAndExtensionAreIgnored) {
  dir.write("NOEXT", "x");
  struct Case {
    Bytes dos;
    std::string host;
  } cases[] = {
      {"ABC     .UP ", "ABC.UP"},
      {"ABC00001.UP ", "abc00001.up"},
      {"ABC00001.UP", "abc00001.up"},
      {"NOEXT   .   ", "NOEXT"},
      {"noext.", "NOEXT"},
      {"SUB \\FILE    .TXT", "sub/File.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.hostPath(c.dos), dir.path() / c.host) << c.dos;
}

TEST_F(HostPathTest, MissingDirectoryPartIsPathNotFound) {
  for (Bytes dos : {"NODIR\\FILE.TXT", "SUB\\NODIR\\X", "PLAIN\\X", "A:\\NODIR\\X"}) {
    // The same path is asked both ways: hostPath throws, while findHostPath reports the failure by
    // an empty result.
    EXPECT_EQ(failureNumber([&] { fs.hostPath(dos); }), err::kPathNotFound) << dos;
    EXPECT_FALSE(fs.findHostPath(dos)) << dos;
  }
  // The variable is set but its directory is missing. A missing last part alone would be accepted,
  // so this shows that the drive's directory counts as a directory part.
  environment.set("ZENTAB_DRIVE_M", (dir.path() / "missing").string());
  EXPECT_EQ(failureNumber([&] { fs.hostPath("M:X"); }), err::kPathNotFound);
}

TEST_F(HostPathTest, NamesTheHostCannotTakeAreBadFileNames) {
  // The last name is built with its length, as a plain literal would end at the NUL and test only
  // "A". The name of three blanks is empty once its trailing blanks are dropped.
  for (Bytes dos : {Bytes("\x85\x40.TXT"), Bytes("SUB\\\xFF"), Bytes("   "), Bytes("A\0B", 3)}) {
    EXPECT_EQ(failureNumber([&] { fs.hostPath(dos); }), err::kBadFileName);
  }
}

TEST_F(HostPathTest, FailureNoteNamesThePath) {
  try {
    // The second argument is the note that the failure carries, and where() must give it back
    // unchanged.
    fs.hostPath("NODIR\\X.TXT", sjis("ファイル NODIR\\X.TXT を開くとき"));
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.where(), sjis("ファイル NODIR\\X.TXT を開くとき"));
  }
}

// What makes hostPath throw, such as an unknown drive, a missing directory or a name without a
// host form, is answered here with false. "SUB\NEW.TXT" is different: it resolves to a host path,
// but no file is there.
TEST_F(HostPathTest, ExistenceQueriesNeverFail) {
  EXPECT_TRUE(fs.isDirectory("SUB"));
  EXPECT_TRUE(fs.isDirectory("a:\\sub\\DEEPER\\"));
  EXPECT_TRUE(fs.isDirectory("A:"));
  EXPECT_FALSE(fs.isDirectory("ABC.UP"));
  EXPECT_FALSE(fs.isDirectory("NODIR\\X"));
  EXPECT_FALSE(fs.isDirectory("Q:\\"));
  EXPECT_TRUE(fs.exists("abc.up"));
  EXPECT_TRUE(fs.exists("sub"));
  EXPECT_FALSE(fs.exists("SUB\\NEW.TXT"));
  EXPECT_FALSE(fs.exists("\xFF"));
}

}  // namespace
}  // namespace zentab::test
