/*
 * Turns one key press into the bytes of its key text, empty where there is none. ncurses KEY_
 * codes go through a fixed table, control characters are answered directly, and other characters
 * are converted to CP932. The conversions share one iconv descriptor whose state changes even in
 * const methods, so two threads must not use a translator at once.
 */
#include "terminal/terminal_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <iconv.h>

#include <stdexcept>

#include "console/keys.h"

namespace zentab {
namespace {

iconv_t handle(void* converter) {
  return static_cast<iconv_t>(converter);
}

Bytes functionKeyText(wint_t key) {
  if (key >= static_cast<wint_t>(KEY_F(1)) && key <= static_cast<wint_t>(KEY_F(10))) {
    return keys::function(static_cast<int>(key) - KEY_F0);
  }
  // Terminals send Shift+F1..F10 as the function keys 13 to 22.
  if (key >= static_cast<wint_t>(KEY_F(13)) && key <= static_cast<wint_t>(KEY_F(22))) {
    // KEY_F(13) is KEY_F0 + 13, so 13 - 12 gives shifted key 1.
    return keys::shiftFunction(static_cast<int>(key) - KEY_F0 - 12);
  }
  switch (key) {
    case KEY_UP:
      return keys::kUp;
    case KEY_DOWN:
      return keys::kDown;
    case KEY_LEFT:
      return keys::kLeft;
    case KEY_RIGHT:
      return keys::kRight;
    case KEY_NPAGE:
    case KEY_C3:
      return keys::kRollUp;
    case KEY_PPAGE:
    case KEY_A3:
      return keys::kRollDown;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
      return keys::kHome;
    case KEY_END:
    case KEY_C1:
      return keys::kHelp;
    case KEY_IC:
      return keys::kInsert;
    case KEY_DC:
      return keys::kDelete;
    case KEY_ENTER:
      return keys::kReturn;
    case KEY_BACKSPACE:
      return keys::kBackspace;
    default:
      return {};
  }
}

}  // namespace

KeyTranslator::KeyTranslator() : toCp932_(iconv_open("CP932", "WCHAR_T")) {
  // Failure is -1, not null; throwing here means the destructor never runs to close it.
  if (toCp932_ == reinterpret_cast<void*>(-1)) throw std::logic_error("iconv lacks CP932");
}

KeyTranslator::~KeyTranslator() {
  iconv_close(handle(toCp932_));
}

Bytes KeyTranslator::keyText(bool functionKey, wint_t key) const {
  // The flag decides first because the numbers overlap: 259 is KEY_UP as a code but U+0103 as a
  // character.
  if (functionKey) return functionKeyText(key);
  switch (key) {
    case L'\r':
    case L'\n':
      return keys::kReturn;
    case 0x7F:
    case L'\b':
      return keys::kBackspace;
    default:
      break;
  }
  if (key == 0) return {};
  if (key < 0x20) return Bytes(1, static_cast<char>(key));
  return characterText(static_cast<wchar_t>(key));
}

Bytes KeyTranslator::characterText(wchar_t character) const {
  // Puts the descriptor back in its initial state, so an earlier failed conversion cannot affect
  // this one.
  iconv(handle(toCp932_), nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(&character);
  size_t inLeft = sizeof character;
  char out[8];
  char* outPtr = out;
  size_t outLeft = sizeof out;
  if (iconv(handle(toCp932_), &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    return {};  // no CP932 form: no key text
  }
  // outLeft counts down from 8: a two-byte character leaves 6, so 2 bytes are returned.
  return Bytes(out, sizeof out - outLeft);
}

}  // namespace zentab
