#include <gtest/gtest.h>

#include "browse/file_list.h"

namespace zentab {
namespace {

struct LineCase {
  const char* line;
  const char* upExt;
  bool kept;
};

TEST(ResponseLine, FirstOccurrenceMustBeginAtByteTen) {
  const LineCase cases[] = {
      {"ABC00012 UP          812 95-03-21  12:34", "TXT", true},
      {"ABC00012 TXT         812 95-03-21  12:34", "TXT", true},
      {"TXTA     TXT         812 95-03-21  12:34", "TXT", false},  // TXT first at byte 1
      {"SETUP    UP          812 95-03-21  12:34", "TXT", false},  // "UP " first at byte 4
      {"ABC00012 UPX         812 95-03-21  12:34", "TXT", false},  // UP needs its blank
      {"ABC00012 TXT         812 95-03-21  12:34", "", false},     // empty upExt: no extension
      {"ABC00012             812 95-03-21  12:34", "", true},
      {"ABC00012             812 95-03-21  12:34", "TXT", false},
      {"SUB              <DIR>     95-03-21  12:34", "", false},  // a directory
      {"..           <DIR>     95-03-21  12:34", "", false},
      {"        2 file(s)           1624 bytes", "", false},
      {" Directory of A:\\UP", "", false},
      {"ABC00012 UP          812 95-03-21  12:34", "", true},
      {"ABC00012 TXT         812 95-03-21  12:34", "T", true},      // a prefix matches longer ones
      {"ABC00012 TXT         812 95-03-21  12:34", "txt", false},   // bytes, case matters
      {"REPLY    TXT     <DIR>     95-03-21  12:34", "TXT", true},  // directories pass too
      {".            <DIR>     95-03-21  12:34", "TXT", false},
      {" Directory of A:\\UP", "UP", false},
      {"ABC00012 UP", "TXT", false},  // no blank after UP
      {"", "TXT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.upExt);
    EXPECT_EQ(isResponseLine(c.line, c.upExt), c.kept);
  }
}

}  // namespace
}  // namespace zentab
