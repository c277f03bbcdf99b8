// Which names DOS can see and how a path part is read.
#include <gtest/gtest.h>

#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/dos_name.h"

namespace zentab {
namespace {

TEST(DosName, EightThreeRule) {
  struct Case {
    Bytes name;
    bool valid;
  } cases[] = {
      {"A", true},
      {"ABCDEFGH", true},
      {"ABCDEFGHI", false},
      {"A.B", true},
      {"ABCDEFGH.TXT", true},
      {"A.TEXT", false},
      {"A.", false},
      {".A", false},
      {"", false},
      {"A.B.C", false},
      {"A B", false},
      {"A\tB", false},
      {"A\x7F", false},
      {"~1$#!", true},
      {"A*", false},
      {"A?", false},
      {"A+B", false},
      {"A,B", false},
      {"A;B", false},
      {"A=B", false},
      {"A[B]", false},
      {"A<B", false},
      {"A|B", false},
      {"A\"B", false},
      {"A:B", false},
      {"A\\B", false},
      {sjis("表示"), true},         // second byte 0x5C is part of the character
      {sjis("ポ"), true},           // second byte 0x7C likewise
      {sjis("日本語です"), false},  // 10 bytes
      {sjis("日本語.テ"), true},
      {sjis("ﾃｽﾄ.ｱｯﾌﾟ"), false},  // half-width katakana: one byte each, 4-byte extension
      {sjis("ﾃｽﾄ.ｱｯﾌ"), true},
      {"ABCDEFG\x95", false},      // a lead byte without its second byte
      {"ABCDEFG\x95\x5C", false},  // 9 bytes
      {"\x95\x20", false},         // a blank is no second byte
  };
  for (const auto& c : cases) EXPECT_EQ(DosFileSystem::isDosName(c.name), c.valid) << c.name;
}

TEST(DosName, UpperCaseLeavesSecondBytesAlone) {
  EXPECT_EQ(upperAscii("readme.txt"), "README.TXT");
  EXPECT_EQ(upperAscii(sjis("ヂa")), sjis("ヂA"));  // ヂ is 0x83 0x61
}

TEST(DosName, TrimsBlanksBeforeThePeriodAndAtTheEnd) {
  struct Case {
    Bytes part;
    Bytes trimmed;
  } cases[] = {
      {"ABC     .UP ", "ABC.UP"},
      {"ABC00001.UP ", "ABC00001.UP"},
      {"ABC.   ", "ABC"},
      {"ABC.", "ABC"},
      {"ABC   ", "ABC"},
      {".", "."},
      {"..", ".."},
      {".. ", ".."},
      {"A B.C D", "A B.C D"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimDosPart(c.part), c.trimmed) << c.part;
}

}  // namespace
}  // namespace zentab
