// Why a file cannot be opened, in the program's error numbers.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "dosfs/host_errors.h"
#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using OpenFailureTest = DosFsTest;

TEST(HostErrors, ErrnoToErrorNumber) {
  struct Case {
    int errnoValue;
    HostAct act;
    int number;
  } cases[] = {
      {ENOENT, HostAct::kRead, err::kFileNotFound},
      {ENOENT, HostAct::kWrite, err::kPathNotFound},
      {ENOTDIR, HostAct::kRead, err::kPathNotFound},
      {EACCES, HostAct::kRead, err::kAccessDenied},
      {EPERM, HostAct::kWrite, err::kAccessDenied},
      {EISDIR, HostAct::kRead, err::kAccessDenied},
      {EROFS, HostAct::kWrite, err::kWriteProtected},
      {ETXTBSY, HostAct::kWrite, err::kWriteProtected},
      {ENAMETOOLONG, HostAct::kRead, err::kBadFileName},
      {EINVAL, HostAct::kRead, err::kBadFileName},
      {ENOSPC, HostAct::kWrite, err::kDiskFull},
      {EDQUOT, HostAct::kWrite, err::kDiskFull},
      {EIO, HostAct::kRead, err::kDeviceError},
      {ENXIO, HostAct::kRead, err::kDeviceError},
      {EMFILE, HostAct::kRead, err::kDeviceError},
      {ENOMEM, HostAct::kRead, err::kTextSpace},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorNumberFor(c.errnoValue, c.act), c.number) << c.errnoValue;
}

TEST_F(OpenFailureTest, MissingNamesAndDirectories) {
  dir.write("SUB/FILE.TXT", "x");
  dir.write("PLAIN.TXT", "x");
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
      {Bytes(300, 'N'), err::kBadFileName},
      {"\xFF.TXT", err::kBadFileName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureNumber([&] { TextReader reader(fs, c.dos); }), c.number) << c.dos;
  }
  EXPECT_EQ(failureNumber([&] { TextReader reader(dir.path() / "missing"); }), err::kFileNotFound);
}

TEST_F(OpenFailureTest, NoteNamesTheFileAndTheAct) {
  try {
    TextReader reader(fs, "NOFILE.TXT");
    FAIL() << "opened a missing file";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.where(), sjis("ファイル NOFILE.TXT を開くとき"));
    EXPECT_EQ(failure.message(), sjis("ファイルが見つかりません(ERR=53)"));
  }
}

TEST_F(OpenFailureTest, NoReadPermissionIsAccessDenied) {
  dir.write("SECRET.TXT", "x");
  chmod((dir.path() / "SECRET.TXT").c_str(), 0000);
  chmod(dir.path().c_str(), 0755);
  auto attempt = [&] { return failureNumber([&] { TextReader reader(fs, "SECRET.TXT"); }); };
  if (geteuid() != 0) {
    EXPECT_EQ(attempt(), err::kAccessDenied);
    return;
  }
  int number = runAsNobody(attempt);
  if (number < 0) GTEST_SKIP() << "running as root and cannot change to the user nobody";
  EXPECT_EQ(number, err::kAccessDenied);
}

}  // namespace
}  // namespace zentab::test
