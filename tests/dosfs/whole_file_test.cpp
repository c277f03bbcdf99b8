// Whole files as they are: read with every byte, replaced whole. The edit keeps its working
// copy and record in TMP this way, where a run killed in the middle of a replacement leaves a
// temporary file that the next replacement there clears.
#include "dosfs/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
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

  ASSERT_NO_THROW(replaceWholeFile(target, "new\r\n"));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ABC00001.TXT"});
  EXPECT_EQ(dir.read("ABC00001.TXT"), "new\r\n");
}

// What the line reader drops or stops at is part of the file here.
TEST(ReadWholeFile, KeepsNulsCtrlZAndEveryLineEnd) {
  TempDir dir;
  const std::string bytes(
      "a\0b\r\x1a"
      "c\n\rd",
      9);
  dir.write("ABC00001.TXT", bytes);
  EXPECT_EQ(readWholeFile(dir / "ABC00001.TXT"), bytes);
}

TEST(ReadWholeFile, FailsWithTheNumberOfWhatIsInTheWay) {
  TempDir dir;
  dir.makeDirectory("SUB");
  for (auto [name, number] :
       {std::pair{"MISSING.TXT", err::kFileNotFound}, std::pair{"SUB", err::kAccessDenied}}) {
    try {
      readWholeFile(dir / name);
      ADD_FAILURE() << name << " was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), number) << name;
    }
  }
}

}  // namespace
}  // namespace zentab::test
