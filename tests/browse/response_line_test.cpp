#include <gtest/gtest.h>

#include "browse/file_list.h"
#include "browse/list_entry.h"
#include "browse/viewer.h"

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

// The extension field alone tells a working file from a ready one: what else the line holds
// never counts, so no name, size or date can keep the PAD from being written.
TEST(WorkingEntry, IsTheExtensionFieldAlone) {
  const LineCase cases[] = {
      {"TXT00001.UP          812 95-03-21  12:34", "TXT", false},  // the name holds TXT
      {"ABC00001.UP           12 95-03-21  12:34", "12", false},   // the size holds 12
      {"ABC00001.UP          812 95-03-21  12:34", "-21", false},  // the date holds -21
      {"ABC00001.TXT         812 95-03-21  12:34", "TXT", true},
      {"ABC00001.TX          812 95-03-21  12:34", "TXT", false},
      {"ABC00001.TXT         812 95-03-21  12:34", "TX", false},  // REN *.TX leaves it
      {"ABC00001.            812 95-03-21  12:34", "", true},     // REN *. renames it
      {"ABC00001.UP          812 95-03-21  12:34", "", false},
      {"", "", false},  // the empty slot that ends the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.upExt);
    EXPECT_EQ(isWorkingEntry(c.line, c.upExt), c.kept);
  }
}

TEST(EntryFileName, DropsThePaddingOfBothFields) {
  EXPECT_EQ(entryFileName("ABC     .UP       12 95-03-21"), "ABC.UP");
  EXPECT_EQ(entryFileName("ABC00012.UP "), "ABC00012.UP");
  EXPECT_EQ(entryFileName("ABC00012.TXT      812"), "ABC00012.TXT");
  EXPECT_EQ(entryFileName("A       .T  "), "A.T");
}

}  // namespace
}  // namespace zentab
