#include "dosfs/name_codec.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace zentab {
namespace {

// The codec passes ASCII through without iconv; that is right only while glibc's CP932 maps
// every ASCII byte to itself both ways, which this checks against the general converter.
TEST(NameCodec, AsciiPassesThroughAsIconvWouldConvertIt) {
  NameCodec codec;
  for (int byte = 1; byte < 0x80; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(cp932ToUtf8(one), one) << "byte " << byte;
    EXPECT_EQ(utf8ToCp932(one), one) << "byte " << byte;
    EXPECT_EQ(codec.toHost(one), one) << "byte " << byte;
    EXPECT_EQ(codec.toDos(one), one) << "byte " << byte;
  }
}

TEST(NameCodec, OtherNamesAreConvertedOrRefused) {
  NameCodec codec;
  EXPECT_EQ(codec.toHost(sjis("返信.TXT")), std::string("返信.TXT"));
  EXPECT_EQ(codec.toDos("返信.TXT"), sjis("返信.TXT"));
  EXPECT_EQ(codec.toHost("\x82"), std::nullopt);             // a lead byte alone
  EXPECT_EQ(codec.toDos("\xF0\x9F\x98\x80"), std::nullopt);  // no CP932 form
}

}  // namespace
}  // namespace zentab
