/*
 * Writes small files into a temporary directory, opens them with TextReader and checks what
 * readItem takes from them. A table drives the main test: the item, the count of line ends and the
 * text still unread are compared, so a byte too many or too few taken shows up in the following
 * line read. Two further tests cover a file that ends before an item begins and several items read
 * in turn from one reader, whose position carries over between calls.
 */
#include "config/read_item.h"

#include <gtest/gtest.h>

#include <cctype>

#include "base/failure.h"
#include "dosfs/text_reader.h"
#include "support/temp_dir.h"

namespace zentab {
namespace {

struct ItemCase {
  const char* name;
  Bytes body;
  Bytes item;
  Bytes nextLine;  // what a line read returns afterwards; "<end>" when the text has ended
  // In these cases the count equals the carriage returns consumed; line feeds add nothing.
  // "a\nb\n\rc\r\nrest" has three line feeds before the rest but expects 2.
  int lineEnds;
};

const ItemCase kItemCases[] = {
    {"comma ends and is consumed", "  abc  ,rest\r\n", "abc", "rest", 0},
    {"line end ends and is consumed", "abc\r\nrest", "abc", "rest", 1},
    {"carriage return alone ends", "abc\rrest", "abc", "rest", 1},
    {"carriage return after blanks gives empty item", "   \r\nrest", "", "rest", 1},
    {"physical end ends", "abc", "abc", "<end>", 0},
    {"ctrl-z ends", "ab\x1a,cd", "ab", "<end>", 0},
    {"nul dropped", Bytes("a\0b\r\nrest", 9), "ab", "rest", 1},
    {"line feed dropped inside plain item", "a\nb\n\rc\r\nrest", "abc", "rest", 2},
    {"carriage return after the dropped one ends", "a\n\r\r\nrest", "a", "rest", 2},
    {"comma after line feed ends", "a\n,rest", "a", "rest", 0},
    {"quoted keeps blanks and commas", "\" a, b \" , rest", " a, b ", " rest", 0},
    {"quoted spans a line end", "\"a\r\nb\"\r\nrest", "a\r\nb", "rest", 2},
    {"text after closing quote is left", "\"ab\" x,y\r\n", "ab", "x,y", 0},
    {"unclosed quote runs to the end", "\"ab\r\ncd", "ab\r\ncd", "<end>", 1},
    {"lone quote", "\"", "", "<end>", 0},
    {"full-width blanks trimmed", "\x81\x40 abc \x81\x40\x81\x40 ,x", "abc", "x", 0},
    {"leading tab dropped, trailing tab kept", "\tabc\t\r\n", "abc\t", "<end>", 1},
    {"second byte 0x81 is no full-width blank", "\x88\x81\x40\r\n", "\x88\x81\x40", "<end>", 1},
    {"trailing 0x5C second byte kept", "\x95\x5C \r\n", "\x95\x5C", "<end>", 1},
    {"quote after tab opens a quoted value", "\t\"q\" tail,x", "q", "x", 0},
};

class ReadItemTest : public testing::TestWithParam<ItemCase> {};

TEST_P(ReadItemTest, ReadsItemAndLeavesTheRest) {
  const ItemCase& c = GetParam();
  test::TempDir dir;
  dir.write("ITEM.TXT", c.body);
  TextReader reader(dir / "ITEM.TXT");
  int lineEnds = 0;
  EXPECT_EQ(readItem(reader, "note", lineEnds), c.item);
  EXPECT_EQ(lineEnds, c.lineEnds);
  // A reader that has ended has no line to compare, so the marker selects a check of atEnd
  // instead.
  if (c.nextLine == "<end>") {
    EXPECT_TRUE(reader.atEnd());
  } else {
    ASSERT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.readLine(), c.nextLine);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadItemTest, testing::ValuesIn(kItemCases),
                         [](const testing::TestParamInfo<ItemCase>& param) {
                           std::string name;
                           for (char ch : std::string(param.param.name)) {
                             // Test names may hold just letters, digits and underscores, so "nul
                             // dropped" becomes nul_dropped. Two cases must not turn into the same
                             // name. The cast is needed because isalnum is undefined for negative
                             // char values.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(ReadItem, EndOfFileBeforeAnyNonBlankFails) {
  // Blanks alone count as no item, unlike blanks followed by a carriage return, which give an
  // empty one.
  for (const char* body : {"", "    "}) {
    test::TempDir dir;
    dir.write("ITEM.TXT", body);
    TextReader reader(dir / "ITEM.TXT");
    int lineEnds = 0;
    try {
      readItem(reader, "the note", lineEnds);
      ADD_FAILURE() << "no failure for \"" << body << "\"";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), err::kPastEnd);
      // The text passed as second argument comes back as the place of the failure.
      EXPECT_EQ(failure.where(), "the note");
    }
  }
}

TEST(ReadItem, ConsecutiveItemsOnOneLine) {
  test::TempDir dir;
  // The quoted item keeps its inner comma, while the blank and comma behind the closing quote go
  // with it. Reading "four" also consumes the last line end, hence atEnd afterwards.
  dir.write("ITEM.TXT", "one, \"two, 2\" ,three\r\nfour\r\n");
  TextReader reader(dir / "ITEM.TXT");
  EXPECT_EQ(readItem(reader), "one");
  EXPECT_EQ(readItem(reader), "two, 2");
  EXPECT_EQ(readItem(reader), "three");
  EXPECT_EQ(readItem(reader), "four");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_THROW(readItem(reader), Failure);
}

}  // namespace
}  // namespace zentab
