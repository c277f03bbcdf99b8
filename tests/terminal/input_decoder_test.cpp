#include "terminal/input_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sjis.h"
#include "console/keys.h"
#include "support/locale_scope.h"

namespace zentab {
namespace {

// Some of what xterm-256color binds; kRIT5 (Ctrl+Right) is an extended key without a key text.
constexpr int kCtrlRight = KEY_MAX + 40;
const std::vector<KeySequence> kSequences = {
    {"\x1bOA", KEY_UP},     {"\x1bOB", KEY_DOWN},      {"\x1b[6~", KEY_NPAGE},
    {"\x1b[5~", KEY_PPAGE}, {"\x1bOP", KEY_F(1)},      {"\x1b[1;2R", KEY_F(15)},
    {"\x1bOM", KEY_ENTER},  {"\x1b[1;5C", kCtrlRight}, {"\x1b[2~", KEY_IC},
};

DecodedInput key(Bytes text) {
  DecodedInput input;
  input.key = std::move(text);
  return input;
}

DecodedInput mouse(int button, bool release, int column, int line) {
  DecodedInput input;
  input.kind = DecodedInput::Kind::Mouse;
  input.button = button;
  input.release = release;
  input.column = column;
  input.line = line;
  return input;
}

DecodedInput report(int line, int column) {
  DecodedInput input;
  input.kind = DecodedInput::Kind::CursorReport;
  input.line = line;
  input.column = column;
  return input;
}

class InputDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(locale_.taken()); }

  // The bytes in one read and, again, one byte a read; then no more come.
  std::vector<DecodedInput> decodeBoth(const std::string& bytes) {
    std::vector<DecodedInput> whole, split;
    InputDecoder once(kSequences, keys_);
    once.take(bytes, whole);
    once.finish(whole);
    InputDecoder bytewise(kSequences, keys_);
    for (char byte : bytes) bytewise.take(std::string(1, byte), split);
    bytewise.finish(split);
    EXPECT_EQ(whole, split) << "split into single bytes: " << ::testing::PrintToString(bytes);
    return whole;
  }

  KeyTranslator keys_;

 private:
  test::LocaleScope locale_{"C.UTF-8"};
};

TEST_F(InputDecoderTest, KeysMouseReportsAndCursorReports) {
  struct Case {
    std::string bytes;
    std::vector<DecodedInput> want;
  };
  const std::vector<Case> cases = {
      {"xY1", {key("x"), key("Y"), key("1")}},
      {"ｽ漢", {key("\xBD"), key(sjis("漢"))}},
      {"\r\n\x7f\x08\x01", {key("\r"), key("\r"), key("\b"), key("\b"), key("\x01")}},
      {"\x1bOA\x1b[6~\x1b[5~", {key(keys::kUp), key(keys::kRollUp), key(keys::kRollDown)}},
      {"\x1bOMq", {key(keys::kReturn), key("q")}},
      // Shift+F3 and a cursor-position report share their shape; the entry's key wins.
      {"\x1b[1;2R", {key(keys::shiftFunction(3))}},
      {"\x1b[2;3R\x1b[25;80R", {report(2, 3), report(25, 80)}},
      {"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<65;80;25M",
       {mouse(0, false, 10, 5), mouse(0, true, 10, 5), mouse(65, false, 80, 25)}},
      {"\x1b", {key(keys::kEscape)}},
      // What comes with an ESC and is no key of the entry gives nothing; what follows it is kept.
      {"\x1byx", {key("x")}},         // Alt+y
      {"\x1b\x1bx", {key("x")}},      // Alt+Esc
      {"\x1b\x1bOAx", {key("x")}},    // Alt+Up
      {"\x1b[1;5Cx", {key("x")}},     // a key of the entry without a key text
      {"\x1b[1;7Cx", {key("x")}},     // one the entry lacks
      {"\x1b[M !\xffx", {key("x")}},  // the old mouse report, raw bytes
      {"\x1b[200~ab", {key("a"), key("b")}},
      {"\x1b[?1;2cx", {key("x")}},  // another answer of the terminal
      // Cut short: nothing, however the bytes came.
      {"\x1b[<0;10", {}},
      {"\x1b[2;3", {}},
      {"\x1b[", {}},
      {"\xe6\xbc", {}},
      {"\xff\xfex", {key("x")}},  // bytes that make no character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeBoth(c.bytes), c.want) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(InputDecoderTest, HoldsWhatMoreBytesMayComplete) {
  InputDecoder decoder(kSequences, keys_);
  std::vector<DecodedInput> out;
  for (const char* start : {"\x1b", "\x1bO", "\x1b[1;2", "\x1b[<0;1;1", "\xe6\xbc"}) {
    decoder.take(start, out);
    EXPECT_TRUE(decoder.holding()) << ::testing::PrintToString(std::string(start));
    EXPECT_TRUE(out.empty());
    decoder.clear();
  }
  decoder.take("\x1bO", out);
  decoder.take("B", out);
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(out, std::vector<DecodedInput>{key(keys::kDown)});
  // The escape delay passed: ESC alone, and what came later is keys of its own.
  out.clear();
  decoder.take("\x1b", out);
  decoder.finish(out);
  decoder.take("[A", out);
  EXPECT_EQ(out, (std::vector<DecodedInput>{key(keys::kEscape), key("["), key("A")}));
}

}  // namespace
}  // namespace zentab
