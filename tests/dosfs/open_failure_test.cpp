// Why a file cannot be opened, in the program's error numbers.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "dosfs/host_errors.h"
#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using OpenFailureTest = DosFsTest;

// Every errno that opening, reading, writing, syncing, renaming or removing a file can give.
TEST(HostErrors, ErrnoToErrorNumberForEachAct) {
  // Short names keep the table below readable as one row for each errno.
  constexpr int k53 = err::kFileNotFound, k76 = err::kPathNotFound, k75 = err::kAccessDenied,
                k70 = err::kWriteProtected, k64 = err::kBadFileName, k61 = err::kDiskFull,
                k57 = err::kDeviceError, k14 = err::kTextSpace;
  // One errno can mean different things by act. ENOENT while reading says that the file is
  // missing, but a file being written would be created, so there it says that its directory is
  // missing. ENAMETOOLONG likewise: no file of that name can exist to be read, while writing makes
  // it a bad name. From EMFILE down, the rows show one pattern: file not found for reading, device
  // error for writing and renaming.
  struct Case {
    int errnoValue;
    const char* name;
    int read, write, rename;
  } cases[] = {
      {ENOENT, "ENOENT", k53, k76, k53},
      {ELOOP, "ELOOP", k53, k76, k53},
      {ENOTDIR, "ENOTDIR", k76, k76, k76},
      {EACCES, "EACCES", k75, k75, k75},
      {EPERM, "EPERM", k75, k75, k75},
      {EISDIR, "EISDIR", k75, k75, k75},
      {EEXIST, "EEXIST", k53, k75, k75},
      {ENOTEMPTY, "ENOTEMPTY", k53, k75, k75},
      {EROFS, "EROFS", k70, k70, k70},
      {ETXTBSY, "ETXTBSY", k70, k70, k70},
      {EBUSY, "EBUSY", k70, k70, k70},
      {EAGAIN, "EAGAIN", k70, k70, k70},
      {EINVAL, "EINVAL", k64, k64, k64},
      {EILSEQ, "EILSEQ", k64, k64, k64},
      {ENAMETOOLONG, "ENAMETOOLONG", k53, k64, k64},
      {ENOSPC, "ENOSPC", k61, k61, k61},
      {EDQUOT, "EDQUOT", k61, k61, k61},
      {EFBIG, "EFBIG", k53, k61, k57},
      {EIO, "EIO", k57, k57, k57},
      {ENOMEM, "ENOMEM", k14, k14, k14},
      {EMFILE, "EMFILE", k53, k57, k57},
      {ENFILE, "ENFILE", k53, k57, k57},
      {ENXIO, "ENXIO", k53, k57, k57},
      {ENODEV, "ENODEV", k53, k57, k57},
      {EOVERFLOW, "EOVERFLOW", k53, k57, k57},
      {EOPNOTSUPP, "EOPNOTSUPP", k53, k57, k57},
      {EFAULT, "EFAULT", k53, k57, k57},
      {EBADF, "EBADF", k53, k57, k57},
      {EINTR, "EINTR", k53, k57, k57},
      {EPIPE, "EPIPE", k53, k57, k57},
      {EXDEV, "EXDEV", k53, k57, k57},
      {EMLINK, "EMLINK", k53, k57, k57},
  };
  // Each row is checked for the three acts. The errno's name is carried as text because the macro
  // leaves only a number to print.
  for (const auto& c : cases) {
    EXPECT_EQ(errorNumberFor(c.errnoValue, HostAct::kRead), c.read) << c.name << " reading";
    EXPECT_EQ(errorNumberFor(c.errnoValue, HostAct::kWrite), c.write) << c.name << " writing";
    EXPECT_EQ(errorNumberFor(c.errnoValue, HostAct::kRename), c.rename) << c.name << " renaming";
  }
}

TEST_F(OpenFailureTest, MissingNamesAndDirectories) {
  dir.write("SUB/FILE.TXT", "x");
  dir.write("PLAIN.TXT", "x");
  // The target is relative and names the link itself, so following it ends in ELOOP, which counts
  // as file not found when reading.
  std::filesystem::create_symlink("LOOP.TXT", dir.path() / "LOOP.TXT");
  struct Case {
    Bytes dos;
    int number;
  } cases[] = {
      {"NOFILE.TXT", err::kFileNotFound},
      {"SUB\\NOFILE.TXT", err::kFileNotFound},
      {"NODIR\\FILE.TXT", err::kPathNotFound},
      {"PLAIN.TXT\\FILE.TXT", err::kPathNotFound},
      {"Q:\\FILE.TXT", err::kPathNotFound},
      {"SUB", err::kAccessDenied},
      {"A:", err::kAccessDenied},
      {Bytes(300, 'N'), err::kFileNotFound},  // too long for the host
      {"LOOP.TXT", err::kFileNotFound},       // a link to itself
      {"\xFF.TXT", err::kBadFileName},
  };
  for (const auto& c : cases) {
    // The reader is made and destroyed inside the lambda, so only the opening is tested. Only a
    // missing last part is file not found; a missing directory, a file used as one or an unknown
    // drive is path not found.
    EXPECT_EQ(failureNumber([&] { TextReader reader(fs, c.dos); }), c.number) << c.dos;
  }
  // The constructor that takes a host path gives its failures the same numbers.
  EXPECT_EQ(failureNumber([&] { TextReader reader(dir.path() / "missing"); }), err::kFileNotFound);
}

TEST_F(OpenFailureTest, NoteNamesTheFileAndTheAct) {
  try {
    TextReader reader(fs, "NOFILE.TXT");
    FAIL() << "opened a missing file";
  } catch (const Failure& failure) {
    // The note holds the name as the caller wrote it, not the host path that it resolved to.
    EXPECT_EQ(failure.where(), sjis("ファイル NOFILE.TXT を開くとき"));
    EXPECT_EQ(failure.message(), sjis("ファイルが見つかりません(ERR=53)"));
  }
}

TEST_F(OpenFailureTest, NoReadPermissionIsAccessDenied) {
  dir.write("SECRET.TXT", "x");
  // Without any permission bits even the owner cannot open the file for reading.
  chmod((dir.path() / "SECRET.TXT").c_str(), 0000);
  // The directory must be open to other users. Otherwise the user nobody would be stopped at the
  // directory, with the same EACCES, and the file's own mode would not be tested.
  chmod(dir.path().c_str(), 0755);
  auto attempt = [&] { return failureNumber([&] { TextReader reader(fs, "SECRET.TXT"); }); };
  // Root passes over permission bits and would open the file, so only another user can make the
  // attempt directly.
  if (geteuid() != 0) {
    EXPECT_EQ(attempt(), err::kAccessDenied);
    return;
  }
  // As root the attempt is made under another user. A negative result means that the change of
  // user failed and says nothing about the file, so the test is skipped.
  int number = runAsNobody(attempt);
  if (number < 0) GTEST_SKIP() << "running as root and cannot change to the user nobody";
  EXPECT_EQ(number, err::kAccessDenied);
}

}  // namespace
}  // namespace zentab::test
