/*
 * Feeds byte strings to the built-in SORT through the fixture's run() and compares the whole
 * output, so order, line ends and dropped input are pinned together.
 */
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace zentab::test {
namespace {

using SortTest = BuiltinTest;

TEST_F(SortTest, LinesInAscendingOrderOfUnsignedBytes) {
  // As signed chars, 83 would be negative and sort before A; as unsigned bytes it comes last.
  Bytes input = "b\r\nB\r\n\x83\x41\r\na\r\n\r\nA\r\n";
  EXPECT_EQ(run("sort", {}, input), 0);
  EXPECT_EQ(output, "\r\nA\r\nB\r\na\r\nb\r\n\x83\x41\r\n");
}

TEST_F(SortTest, AnyLineEndInAndCrLfOut) {
  EXPECT_EQ(run("SORT", {}, "c\nb\ra\r\n"), 0);
  EXPECT_EQ(output, "a\r\nb\r\nc\r\n");
  EXPECT_EQ(run("SORT", {}, "z\r\ny"), 0);  // the last line needs no line end
  EXPECT_EQ(output, "y\r\nz\r\n");
  // The literal is split because "\x1a" followed directly by "af" would be read as one longer hex
  // escape.
  EXPECT_EQ(run("SORT", {},
                "b\r\na\r\n\x1a"
                "after the end\r\n"),
            0);
  EXPECT_EQ(output, "a\r\nb\r\n");
  EXPECT_EQ(run("SORT", {}, ""), 0);
  EXPECT_EQ(output, "");
}

TEST_F(SortTest, APrefixSortsFirst) {
  EXPECT_EQ(run("SORT", {}, "ABC  TXT\r\nABC\r\nAB\x83\r\n"), 0);
  EXPECT_EQ(output, "ABC\r\nABC  TXT\r\nAB\x83\r\n");
}

}  // namespace
}  // namespace zentab::test
