// The edit's replacement of its own files in TMP (the working copy, its record): a run killed
// in the middle leaves a temporary file that the next replacement there clears.
#include "commands/edit/edit_record.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zentab::test {
namespace {

namespace fs = std::filesystem;

TEST(ReplaceWholeFile, WhatAKilledReplacementLeftIsClearedByTheNext) {
  TempDir dir;
  dir.write("ABC00001.TXT", "old\r\n");
  const fs::path target = dir / "ABC00001.TXT";
  // A child that the system stops in the middle of its write (SIGXFSZ past its file size limit).
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    replaceWholeFile(target, std::string(4096, 'x'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  ASSERT_EQ(namesIn(dir.path()).size(), 2u);
  EXPECT_EQ(dir.read("ABC00001.TXT"), "old\r\n");

  ASSERT_EQ(replaceWholeFile(target, "new\r\n"), 0);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ABC00001.TXT"});
  EXPECT_EQ(dir.read("ABC00001.TXT"), "new\r\n");
}

}  // namespace
}  // namespace zentab::test
