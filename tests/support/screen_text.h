// The screen as text, for the tests that look at it: every row as UTF-8 without its right
// blanks, and matchers that say what they looked for and print the whole screen, row by row,
// when they fail.
//
//   EXPECT_THAT(h.screen(), Shows("何かキーを押してください"));
//   EXPECT_THAT(h.screen(), ShowsOnRow(4, "ZENTAB2.CFG"));
//   EXPECT_THAT(h.screen(), Not(Shows("ERR=53")));
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "console/screen_model.h"

namespace zentab::test {

using ::testing::Not;

class ScreenText {
 public:
  explicit ScreenText(const ScreenModel& screen);
  // The screen of another process, from the bytes that its `allBytes()` gave.
  static ScreenText fromBytes(std::string_view allBytes);

  // Row `row` (1 to 25) as UTF-8 without its right blanks; a row whose bytes are not CP932
  // reads "<not CP932>".
  const std::string& row(int row) const;
  // The row's bytes as the screen holds them, 80 of them.
  const Bytes& bytes(int row) const;
  // The first row from `first` to `last` that holds `utf8`, or 0.
  int rowWith(std::string_view utf8, int first = 1, int last = ScreenModel::kRows) const;
  // How many rows hold `utf8`.
  int rowsWith(std::string_view utf8) const;
  // The rows' bytes one after the other, 80 a row, to hand the screen to another process.
  Bytes allBytes() const;

 private:
  ScreenText() = default;
  void addRow(Bytes bytes);

  std::vector<std::string> rows_;
  std::vector<Bytes> bytes_;
};

// Prints the rows with their numbers, so that a failed expectation shows the screen.
void PrintTo(const ScreenText& screen, std::ostream* out);

// A matcher on the screen: a description of what it looks for and the test.
class ScreenMatcher {
 public:
  using is_gtest_matcher = void;
  ScreenMatcher(std::string description, std::function<bool(const ScreenText&)> test)
      : description_(std::move(description)), test_(std::move(test)) {}
  bool MatchAndExplain(const ScreenText& screen, std::ostream* /*why*/) const {
    return test_(screen);
  }
  void DescribeTo(std::ostream* out) const { *out << description_; }
  void DescribeNegationTo(std::ostream* out) const { *out << "not: " << description_; }

 private:
  std::string description_;
  std::function<bool(const ScreenText&)> test_;
};

// Some row holds `utf8`.
ScreenMatcher Shows(std::string utf8);
// Some row from `first` to `last` holds `utf8`.
ScreenMatcher ShowsInRows(int first, int last, std::string utf8);
// Row `row` holds `utf8`.
ScreenMatcher ShowsOnRow(int row, std::string utf8);
// The rows one after the other (each without its right blanks) hold `utf8`, which may wrap.
ScreenMatcher ShowsWrapped(std::string utf8);
// Row `row` begins with `utf8`.
ScreenMatcher RowStartsWith(int row, std::string utf8);
// Row `row`, without its right blanks, is `utf8`.
ScreenMatcher RowIs(int row, std::string utf8);
// Exactly `count` rows hold `utf8`.
ScreenMatcher ShowsOnRows(int count, std::string utf8);
// Rows `first` to `last` hold nothing but blanks.
ScreenMatcher BlankRows(int first, int last);
// Rows `first` to `last` hold the same bytes as those of `other`.
ScreenMatcher SameRowsAs(const ScreenText& other, int first, int last);

// CP932 bytes as UTF-8, for expectations built from the program's own texts.
std::string utf8Of(const Bytes& cp932);

}  // namespace zentab::test
