/*
 * Checks how a listing entry, with its name padded to eight bytes, is turned into a file name
 * without the padding.
 */
#include "browse/compact_name.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

TEST(CompactName, JoinsTheNameBeforeItsBlanksToThePeriodAndExtension) {
  struct Case {
    const char* entry;
    const char* name;
  };
  // The extension is taken as three bytes, so "UP" keeps a blank after it.
  const Case cases[] = {
      {"AB      .TXT       123  23-05-01  12:34", "AB.TXT"},
      {"ABCDEFGH.TXT       123  23-05-01  12:34", "ABCDEFGH.TXT"},
      {"ABC00012.UP        123  23-05-01  12:34", "ABC00012.UP "},
      {"X       .UP        123  23-05-01  12:34", "X.UP "},
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(compactName(c.entry), c.name) << c.entry;
}

TEST(CompactName, BaseIsTheNameAlone) {
  EXPECT_EQ(compactBase("ABC00012.UP        123"), "ABC00012");
  EXPECT_EQ(compactBase("AB      .TXT       123"), "AB");
}

}  // namespace
}  // namespace zentab
