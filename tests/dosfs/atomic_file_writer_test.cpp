// Whole-file replacement: the old file stays whole until the new one is complete.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "dosfs/text_writer.h"
#include "dosfs_fixture.h"
#include "support/ended_process.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;
using AtomicFileWriterTest = DosFsTest;

// The mask drops the file type and keeps the permission, set-id and sticky bits, so results
// compare directly with octal modes.
mode_t modeOf(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Until commit the target name does not exist. Only writeLine ends a line, so "raw" followed by an
// empty writeLine comes out as one line, "raw" with CR LF.
TEST_F(AtomicFileWriterTest, WritesLinesWithCrLfOnCommit) {
  {
    AtomicFileWriter writer(fs, "A:\\NEW.PAD");
    writer.writeLine("*WR");
    writer.write("raw");
    writer.writeLine("");
    writer.writeLine(sjis("表示"));
    EXPECT_FALSE(dir.exists("NEW.PAD"));
    writer.commit();
  }
  EXPECT_EQ(dir.read("NEW.PAD"), "*WR\r\nraw\r\n" + sjis("表示") + "\r\n");
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the new
  // file must have mode 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(modeOf(dir / "NEW.PAD"), 0644 & ~mask);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"NEW.PAD"});
}

// The file on disk is up/old.pad, the name given is UP\OLD.PAD: the replacement must keep the
// spelling on disk and not add a second entry. Mode 0640 is chosen to differ from the 0644 a new
// file starts from.
TEST_F(AtomicFileWriterTest, ReplacesTheFileFoundInAnyCaseAndKeepsItsMode) {
  // A scratch file takes the old one's place by another way than a durable one.
  for (auto durability :
       {AtomicFileWriter::Durability::kDurable, AtomicFileWriter::Durability::kScratch}) {
    dir.write("up/old.pad", "old\r\n");
    chmod((dir / "up/old.pad").c_str(), 0640);
    const Bytes bytes(200000, durability == AtomicFileWriter::Durability::kDurable ? 'd' : 's');
    {
      AtomicFileWriter writer(fs, "UP\\OLD.PAD", durability);
      writer.write(bytes);  // more than one buffer
      writer.commit();
    }
    EXPECT_EQ(dir.read("up/old.pad"), bytes);
    EXPECT_EQ(modeOf(dir / "up/old.pad"), 0640u);
    EXPECT_EQ(namesIn(dir / "up"), std::vector<std::string>{"old.pad"});
  }
}

// Covers both ways out without a commit: the end of the scope and an exception that unwinds past
// the writer. OLD.PAD is the only name left afterwards, so destroying the writer has to remove its
// temporary file too.
TEST_F(AtomicFileWriterTest, WithoutCommitTheOldFileStays) {
  dir.write("OLD.PAD", "old\r\n");
  {
    AtomicFileWriter writer(fs, "OLD.PAD");
    writer.write(Bytes(100000, 'n'));
    // The half-written file is no entry DOS can see.
    EXPECT_EQ(fs.listDirectory("").size(), 3u);
  }
  EXPECT_THROW(
      {
        AtomicFileWriter writer(fs, "OLD.PAD");
        writer.writeLine("new");
        throw std::runtime_error("interrupted");
      },
      std::runtime_error);
  EXPECT_EQ(dir.read("OLD.PAD"), "old\r\n");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"OLD.PAD"});
}

// The temporary file is there as soon as the constructor returns, before anything is written.
// Process 1234 would give ".zentab-1234-" and six more characters.
TEST_F(AtomicFileWriterTest, TheTemporaryFileNamesItsProcess) {
  AtomicFileWriter writer(fs, "NEW.PAD");
  auto names = namesIn(dir.path());
  ASSERT_EQ(names.size(), 1u);
  std::string prefix = ".zentab-" + std::to_string(getpid()) + "-";
  EXPECT_EQ(names[0].substr(0, prefix.size()), prefix);
  EXPECT_EQ(names[0].size(), prefix.size() + 6);
}

// A leftover goes only if its whole name fits the pattern, its process has ended and it lies in
// the directory of the file being replaced. A suffix of five characters or a number followed by
// "x" does not fit, so those files stay.
TEST_F(AtomicFileWriterTest, AReplacementRemovesOnlyTheTemporaryFilesOfEndedProcesses) {
  const std::string dead = std::to_string(endedProcess());
  const std::string kept[] = {
      ".zentab-" + std::to_string(getpid()) + "-aB3xYz",   // this process's, at work
      ".zentab-" + std::to_string(getppid()) + "-aB3xYz",  // a running process's
      ".zentab-1-aB3xYz",                                  // init's: it always runs
      ".zentab-aB3xYz",                                    // not of the naming
      ".zentab-" + dead + "-aB3xY",                        // nor this
      ".zentab-" + dead + "x-aB3xYz",
      "ZENTAB-" + dead + "-aB3xYz",
  };
  for (const std::string& name : kept) dir.write("PAD/" + name, "kept");
  dir.write("PAD/.zentab-" + dead + "-aB3xYz", "stale");
  dir.write("PAD/.zentab-" + dead + "-q9Q9q9", "stale");
  dir.write("OTHER/.zentab-" + dead + "-aB3xYz", "another directory");
  {
    AtomicFileWriter writer(fs, "PAD\\UPLOAD.PAD");
    writer.commit();
  }
  // The kept names are listed by reason, not alphabetically, so they are sorted to match the order
  // namesIn gives.
  std::vector<std::string> expected(std::begin(kept), std::end(kept));
  expected.push_back("UPLOAD.PAD");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir / "PAD"), expected);
  EXPECT_TRUE(dir.exists("OTHER/.zentab-" + dead + "-aB3xYz"));
}

// Writing through a link must replace the file at its end and leave the link itself. LINK.PAD and
// CHAIN.PAD both end at target.pad, and CHAIN.PAD is written last, so its text is the one found
// there.
TEST_F(AtomicFileWriterTest, SymbolicLinkStaysAndItsFileIsReplaced) {
  dir.write("real/target.pad", "old");
  fs::create_symlink("real/target.pad", dir / "LINK.PAD");
  // Nothing exists at the end of this link yet, so the first commit creates absent.pad there and
  // the second pass replaces it.
  fs::create_symlink(dir / "real/absent.pad", dir / "DANGLING.PAD");
  fs::create_symlink("LINK.PAD", dir / "CHAIN.PAD");
  for (auto durability :
       {AtomicFileWriter::Durability::kScratch, AtomicFileWriter::Durability::kDurable}) {
    for (Bytes name : {"LINK.PAD", "DANGLING.PAD", "CHAIN.PAD"}) {
      AtomicFileWriter writer(fs, name, durability);
      writer.write("new " + name);
      writer.commit();
    }
  }
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.PAD"));
  EXPECT_TRUE(fs::is_symlink(dir / "DANGLING.PAD"));
  EXPECT_TRUE(fs::is_symlink(dir / "CHAIN.PAD"));
  EXPECT_EQ(dir.read("real/target.pad"), "new CHAIN.PAD");
  EXPECT_EQ(dir.read("real/absent.pad"), "new DANGLING.PAD");
  EXPECT_EQ(namesIn(dir / "real"), (std::vector<std::string>{"absent.pad", "target.pad"}));
}

// Renaming a finished file over a device would put a regular file in its place, so here the bytes
// must go to the device itself. No temporary file may be left beside the link.
TEST_F(AtomicFileWriterTest, DeviceIsWrittenInPlace) {
  fs::create_symlink("/dev/null", dir / "NUL.PAD");
  {
    AtomicFileWriter writer(fs, "NUL.PAD");
    writer.writeLine("gone");
    writer.commit();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir / "NUL.PAD"));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"NUL.PAD"});
}

TEST_F(AtomicFileWriterTest, CreationFailures) {
  dir.makeDirectory("SUB");
  struct Case {
    Bytes dos;
    int number;
  } cases[] = {
      {"NODIR\\NEW.PAD", err::kPathNotFound},
      {"Q:\\NEW.PAD", err::kPathNotFound},
      {"SUB", err::kAccessDenied},
      {Bytes(300, 'N'), err::kBadFileName},
  };
  // The failure may come from the constructor or from commit, so both run inside the lambda. A
  // wrong number is reported with the DOS name that gave it.
  for (const auto& c : cases) {
    EXPECT_EQ(failureNumber([&] {
                AtomicFileWriter writer(fs, c.dos);
                writer.commit();
              }),
              c.number)
        << c.dos;
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"SUB"});
  fs::create_symlink(dir / "nodir/x.pad", dir / "BROKEN.PAD");
  // No commit is called here: the constructor alone must fail when the link's target directory is
  // absent.
  EXPECT_EQ(failureNumber([&] { AtomicFileWriter writer(fs, "BROKEN.PAD"); }), err::kPathNotFound);
  EXPECT_EQ(failureNumber([&] { AtomicFileWriter writer(dir / "nodir/x.pad"); }),
            err::kPathNotFound);
}

// Mode 0555 on the directory forbids new entries, so no temporary file can be made in it. Root is
// not bound by permission bits, so under root the attempt runs in a child process as nobody.
TEST_F(AtomicFileWriterTest, ReadOnlyDirectoryIsAccessDenied) {
  dir.write("ro/OLD.PAD", "old");
  // Lets the user nobody pass through the temporary directory to the one under test.
  chmod(dir.path().c_str(), 0755);
  chmod((dir / "ro").c_str(), 0555);
  auto attempt = [&] {
    return failureNumber([&] {
      AtomicFileWriter writer(fs, "RO\\OLD.PAD");
      writer.commit();
    });
  };
  int number = geteuid() != 0 ? attempt() : runAsNobody(attempt);
  if (number < 0) GTEST_SKIP() << "running as root and cannot change to the user nobody";
  EXPECT_EQ(number, err::kAccessDenied);
  EXPECT_EQ(dir.read("ro/OLD.PAD"), "old");
}

// A rename needs write permission on the directory, not on the file it replaces, so it would
// succeed here. The writer therefore has to refuse because of the file's own mode. Mode 0444
// denies writing to the owner as well, so the test holds with or without the change of user.
TEST_F(AtomicFileWriterTest, FileWeMayNotWriteIsNotReplaced) {
  dir.write("open/THEIRS.PAD", "theirs");
  chmod(dir.path().c_str(), 0755);
  chmod((dir / "open").c_str(), 0777);  // anyone may rename in it
  chmod((dir / "open/THEIRS.PAD").c_str(), 0444);
  auto attempt = [&] {
    return failureNumber([&] {
      AtomicFileWriter writer(fs, "OPEN\\THEIRS.PAD");
      writer.write("mine");
      writer.commit();
    });
  };
  int number = geteuid() != 0 ? attempt() : runAsNobody(attempt);
  if (number < 0) GTEST_SKIP() << "running as root and cannot change to the user nobody";
  EXPECT_EQ(number, err::kAccessDenied);
  EXPECT_EQ(dir.read("open/THEIRS.PAD"), "theirs");
  EXPECT_EQ(namesIn(dir / "open"), std::vector<std::string>{"THEIRS.PAD"});
}

// A new file belongs to whoever creates it, here root, so the writer must hand the replacement to
// the old file's user and group.
TEST_F(AtomicFileWriterTest, ReplacementKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another owner";
  dir.write("OWNED.PAD", "old");
  ASSERT_EQ(chown((dir / "OWNED.PAD").c_str(), 65534, 65534), 0);
  {
    AtomicFileWriter writer(fs, "OWNED.PAD");
    writer.write("new");
    writer.commit();
  }
  struct stat info{};
  ASSERT_EQ(stat((dir / "OWNED.PAD").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(dir.read("OWNED.PAD"), "new");
}

TEST_F(AtomicFileWriterTest, ALinkPlantedByAnotherUserInAStickyDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link of another owner";
  dir.write("precious.txt", "mine");
  dir.makeDirectory("shared");
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  fs::create_symlink(dir / "precious.txt", dir / "shared/ABC.TXT");
  // lchown changes the link itself; chown would follow it and give away precious.txt instead.
  ASSERT_EQ(lchown((dir / "shared/ABC.TXT").c_str(), 65534, 65534), 0);

  try {
    AtomicFileWriter writer(fs, "shared\\ABC.TXT");
    writer.write("planted");
    writer.commit();
    FAIL() << "the planted link was followed";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), err::kAccessDenied);
  }
  EXPECT_EQ(dir.read("precious.txt"), "mine");

  // The same link of our own is followed as usual.
  ASSERT_EQ(lchown((dir / "shared/ABC.TXT").c_str(), 0, 0), 0);
  // This writer lives until the end of the test, so the check below also shows that commit, not
  // the destructor, puts the new text in place.
  AtomicFileWriter writer(fs, "shared\\ABC.TXT");
  writer.write("ours");
  writer.commit();
  EXPECT_EQ(dir.read("precious.txt"), "ours");
}

TEST_F(AtomicFileWriterTest, FullDiskIsDiskFullAndLeavesTheOldFile) {
  SmallDisk disk(dir / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  dir.write("disk/OLD.PAD", "old\r\n");
  // The small size takes 70 writes of 1000 bytes and the large one 1049. Writes and commit share
  // the lambda, so the error counts wherever the space runs out.
  for (size_t size : {size_t{70000}, size_t{1} << 20}) {
    int number = failureNumber([&] {
      AtomicFileWriter writer(fs, "DISK\\OLD.PAD");
      for (size_t written = 0; written < size; written += 1000) writer.write(Bytes(1000, 'n'));
      writer.commit();
    });
    EXPECT_EQ(number, err::kDiskFull) << size;
    EXPECT_EQ(dir.read("disk/OLD.PAD"), "old\r\n");
    EXPECT_EQ(namesIn(dir / "disk"), std::vector<std::string>{"OLD.PAD"});
  }
}

}  // namespace
}  // namespace zentab::test
