#include "terminal/escape_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentab {
namespace {

struct Key {
  bool functionKey;
  wint_t code;
};

std::vector<Key> characters(const std::wstring& text) {
  std::vector<Key> keys;
  for (wchar_t c : text) keys.push_back({false, static_cast<wint_t>(c)});
  return keys;
}

// How many of the keys after an ESC belong to what came with it.
size_t taken(const std::vector<Key>& keys) {
  EscapeSequence sequence;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!sequence.takeNext(keys[i].functionKey, keys[i].code)) return i + 1;
  }
  return keys.size();
}

TEST(EscapeSequenceTest, TakesTheWholeSequenceAndNothingAfterIt) {
  struct Case {
    const wchar_t* afterEscape;
    size_t belongs;
  };
  for (Case c : {
           Case{L"yx", 1},      // Alt+y
           {L"\x1bx", 1},       // Alt+Esc
           {L"[1;5Cx", 5},      // Ctrl+Right where the entry lacks it
           {L"[1;2Px", 5},      // Shift+F1 on TERM=screen
           {L"[24~x", 4},       // F12 where the entry lacks it
           {L"[200~abc", 5},    // the start of a bracketed paste; the text stays
           {L"OPx", 2},         // F1 in the other cursor-key mode
           {L"[M !!x", 5},      // the old mouse report: three raw bytes
           {L"[<0;10;5Mx", 9},  // the newer mouse report
           {L"[", 1},           // cut short: only what is there
       }) {
    EXPECT_EQ(taken(characters(c.afterEscape)), c.belongs)
        << ::testing::PrintToString(std::wstring(c.afterEscape));
  }
}

TEST(EscapeSequenceTest, AKeyNcursesRecognisedEndsIt) {
  constexpr wint_t kSomeKeyCode = 0403;  // what ncurses reports for the up arrow
  EXPECT_EQ(taken({{true, kSomeKeyCode}, {false, L'x'}}), 1u);  // Alt+Up
  EXPECT_EQ(taken({{false, L'['}, {true, kSomeKeyCode}, {false, L'x'}}), 2u);
}

}  // namespace
}  // namespace zentab
