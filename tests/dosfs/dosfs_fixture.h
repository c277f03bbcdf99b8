// A DOS file system over a fresh temporary directory, which is the current directory and
// drive A:.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "base/environment.h"
#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "support/temp_dir.h"

namespace zentab::test {

class DosFsTest : public ::testing::Test {
 protected:
  DosFsTest()
      : environment({{"ZENTAB_DRIVE_A", dir.path().string()}}), fs(environment, dir.path()) {}

  TempDir dir;
  Environment environment;
  DosFileSystem fs;
};

// The error number of the Failure that `action` throws, or 0 when it throws none.
inline int failureNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.number();
  }
  return 0;
}

// Runs `action` in a child process as the user nobody and gives back what it returns (0-199),
// or -1 when the privileges cannot be dropped here.
inline int runAsNobody(const std::function<int()>& action) {
  constexpr int kCannotDrop = 200;
  constexpr uid_t kNobody = 65534;
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      _exit(kCannotDrop);
    }
    _exit(action());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code == kCannotDrop ? -1 : code;
}

}  // namespace zentab::test
