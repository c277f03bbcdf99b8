// The lock two ZENTABs take turns by, and the identity that tells a file from the one that
// took its name.
#include "dosfs/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "dosfs/file_identity.h"
#include "support/temp_dir.h"

namespace zentab::test {
namespace {

using Kind = FileLock::Kind;

// Taking the lock must not need write permission on the directory. A second attempt is refused
// even within the process that holds the first, until that one is reset.
TEST(FileLock, ADirectoryThatCannotBeWrittenIsLockedOnceAtATime) {
  TempDir dir;
  dir.makeDirectory("UP");
  chmod((dir / "UP").c_str(), 0555);
  int error = 0;
  auto first = FileLock::tryLock(dir / "UP", Kind::kDirectory, error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(FileLock::tryLock(dir / "UP", Kind::kDirectory, error));
  EXPECT_EQ(error, EWOULDBLOCK);
  first.reset();
  EXPECT_TRUE(FileLock::tryLock(dir / "UP", Kind::kDirectory, error));
}

// The child writes to the pipe only after trying the lock, so the parent's read makes it wait
// until the lock is held.
TEST(FileLock, AProcessKilledWhileItHoldsTheLockLetsGoOfIt) {
  TempDir dir;
  dir.write("RECORD", "x");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    int error = 0;
    auto lock = FileLock::tryLock(dir / "RECORD", Kind::kFile, error);
    (void)!write(ready[1], lock ? "y" : "n", 1);
    // Keeps the lock held until SIGKILL ends the child. No destructor runs then, so the system has
    // to release the lock.
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  EXPECT_TRUE(FileLock::heldElsewhere(dir / "RECORD"));
  kill(holder, SIGKILL);
  // kill only sends the signal; waiting for the child makes sure it has ended before the lock is
  // checked again.
  waitpid(holder, nullptr, 0);
  EXPECT_FALSE(FileLock::heldElsewhere(dir / "RECORD"));
  close(ready[0]);
  close(ready[1]);
}

TEST(FileLock, AMissingFileIsHeldByNobodyAndCannotBeLocked) {
  TempDir dir;
  EXPECT_FALSE(FileLock::heldElsewhere(dir / "GONE"));
  int error = 0;
  EXPECT_FALSE(FileLock::tryLock(dir / "GONE", Kind::kFile, error));
  EXPECT_EQ(error, ENOENT);
}

TEST(FileIdentity, ARenameOverTheNameIsAnotherFileAWriteInPlaceTheSameOneChanged) {
  TempDir dir;
  dir.write("ABC.TXT", "first");
  auto before = identityOf(dir / "ABC.TXT");
  ASSERT_TRUE(before);

  dir.write("ABC.TXT", "written in place, longer");
  auto inPlace = identityOf(dir / "ABC.TXT");
  ASSERT_TRUE(inPlace);
  EXPECT_TRUE(inPlace->sameFile(*before));
  EXPECT_NE(*inPlace, *before);

  // The text is the same as at the start, so only the file behind the name can tell the two apart.
  // Both files exist before the rename, so they cannot share an inode number.
  dir.write("OTHER", "first");
  ASSERT_EQ(rename((dir / "OTHER").c_str(), (dir / "ABC.TXT").c_str()), 0);
  auto replaced = identityOf(dir / "ABC.TXT");
  ASSERT_TRUE(replaced);
  EXPECT_FALSE(replaced->sameFile(*before));
  EXPECT_FALSE(identityOf(dir / "OTHER"));
}

}  // namespace
}  // namespace zentab::test
