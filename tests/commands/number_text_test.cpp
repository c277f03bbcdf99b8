/*
 * Checks how a number is read from a line and written back as text. numberText starts after the
 * first #, or at the start of the line without one, and drops the sign. NumberReader takes the
 * same text in pieces, and both ways must agree on each case.
 */
#include "commands/number_text.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

TEST(NumberText, ReadsTheNumberAfterTheFirstHash) {
  struct Case {
    const char* line;
    const char* text;
  };
  // Blanks between digits are skipped, and E or D starts an exponent only when digits follow. Up
  // to 16 digits are kept: 12345678901234567 has 17, so it is rounded to 1.234567890123457D+16.
  const Case cases[] = {
      {"#123 subject", "123"},
      {"Re: #123 subject", "123"},
      {"#12 34", "1234"},
      {"#12,34", "12"},
      {"#-7", "7"},
      {"#+7", "7"},
      {"#", "0"},
      {"", "0"},
      {"#abc", "0"},
      {"abc", "0"},
      {"123 subject", "123"},
      {"subject #5 #6", "5"},
      {"#\t1\n2 3", "123"},
      {"#  - 4 2", "42"},
      {"#007", "7"},
      {"#0", "0"},
      {"#-0", "0"},
      {"#1.5", "1.5"},
      {"#.5", ".5"},
      {"#0.05", ".05"},
      {"#-2.25", "2.25"},
      {"#1E3", "1000"},
      {"#2d2", "200"},
      {"#1.5e+1", "15"},
      {"#15E-1", "1.5"},
      {"#1 2 E 2", "1200"},
      {"#12 Dear all", "12"},
      {"#3Ex", "3"},
      {"#1e", "1"},
      {"#1.2.3", "1.2"},
      {"#5%", "5"},
      {"#&H10", "0"},
      {"#1234567890123456", "1234567890123456"},
      {"#12345678901234567", "1.234567890123457D+16"},
      {"#9999999999999999.7", "1D+16"},
      {"#1E16", "1D+16"},
      {"#1E15", "1000000000000000"},
      {"#0.001", "1D-03"},
      {"#1.5E20", "1.5D+20"},
      {"#1E999999999999999999", "1D+100000"},
      {"#123456789012345678901234567890", "1.234567890123457D+29"},
      {"#999999999999999999999999999999", "1D+30"},
      {"#0.0000000000000000000012345678901234567890123", "1.234567890123457D-21"},
      {"#12345678901234560000000000009", "1.234567890123456D+28"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberText(c.line), c.text) << c.line;
    // The same text in pieces of one byte.
    const std::string_view line = c.line;
    NumberReader reader;
    // The reader is fed from behind the #, as numberText would do.
    for (char byte : line.substr(line.find('#') == line.npos ? 0 : line.find('#') + 1)) {
      reader.feed(std::string_view(&byte, 1));
    }
    // The first character is the sign position, which numberText leaves out: "-7" is compared as
    // "7".
    EXPECT_EQ(numberString(reader.number()).substr(1), c.text) << c.line << " in pieces";
  }
}

// Zero and positive numbers get a space in front, and an empty text reads as zero.
TEST(NumberText, TheStringFormCarriesTheSignPosition) {
  EXPECT_EQ(numberString(readNumber("123")), " 123");
  EXPECT_EQ(numberString(readNumber("-7")), "-7");
  EXPECT_EQ(numberString(readNumber("-.5")), "-.5");
  EXPECT_EQ(numberString(readNumber("")), " 0");
}

}  // namespace
}  // namespace zentab
