/*
 * Checks the byte-wise text helpers, which count positions from 1 and use 0 for "not found", and
 * the test for CP932 lead bytes.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace zentab {
namespace {

TEST(Bytes, SearchesGivePositionsFromOneAndAnEmptyTextIsFoundOnlyInAText) {
  struct Case {
    const char* haystack;
    const char* needle;
    int position;
  };
  // The blank in "UP " matters: "ABC00012 UP" ends too soon and gives 0, while with a blank after
  // it the match begins at byte 10. Of several matches the first counts.
  const Case cases[] = {
      {"ABC00012 UP", "UP ", 0},
      {"ABC00012 UP ", "UP ", 10},
      {"TXTA.TXT", "TXT", 1},
      {"abc", "ABC", 0},
      {"abc", "", 1},
      {"", "", 0},
      {"", "a", 0},
      {"aaa", "aa", 1},
      {"SETUP    UP ", "UP ", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findText(c.haystack, c.needle), c.position) << c.haystack << " / " << c.needle;
    EXPECT_EQ(containsText(c.haystack, c.needle), c.position != 0);
  }
}

TEST(Bytes, TakingBytesCountsFromOneAndBeyondTheEndGivesNothing) {
  EXPECT_EQ(midText("ABC00012.UP ", 9, 4), ".UP ");
  EXPECT_EQ(midText("ABC", 2), "BC");
  EXPECT_EQ(midText("ABC", 3, 10), "C");
  EXPECT_EQ(midText("ABC", 4, 1), "");
  EXPECT_EQ(midText("ABC", 0, 2), "");
  EXPECT_EQ(midText("ABC", 1, 0), "");
  EXPECT_EQ(leftText("ABC", 5), "ABC");
  EXPECT_EQ(leftText("", 3), "");
}

TEST(Bytes, LeadBytesAreThoseOfCp932sDoubleByteCharacters) {
  // The half-width ｱ is a single byte in CP932, so it must not pass for a lead byte as the
  // full-width ア does.
  for (const char* text : {"あ", "表", "ア", "ｱ", "A"}) {
    const Bytes bytes = sjis(text);
    EXPECT_EQ(isLeadByte(static_cast<unsigned char>(bytes[0])), bytes.size() == 2) << text;
  }
  // 表 ends in 0x5C, the byte of "\": a search by bytes finds it inside the character.
  EXPECT_EQ(sjis("表"), "\x95\x5C");
}

}  // namespace
}  // namespace zentab
