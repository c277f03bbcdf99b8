// Key texts as the keyboard delivers them: special keys are the byte 0 and a code.
#pragma once

#include "base/bytes.h"

namespace zentab::keys {

inline Bytes special(unsigned char code) {
  return Bytes{'\0', static_cast<char>(code)};
}

inline const Bytes kUp = special(72);
inline const Bytes kDown = special(80);
inline const Bytes kLeft = special(75);
inline const Bytes kRight = special(77);
inline const Bytes kRollUp = special(81);    // the next page (Page Down)
inline const Bytes kRollDown = special(73);  // the previous page (Page Up)
inline const Bytes kHome = special(71);
inline const Bytes kHelp = special(79);
inline const Bytes kInsert = special(82);
inline const Bytes kDelete = special(83);
inline Bytes function(int n) {
  return special(static_cast<unsigned char>(58 + n));
}  // 1-10
inline Bytes shiftFunction(int n) {
  return special(static_cast<unsigned char>(83 + n));
}  // 1-10
inline const Bytes kReturn = "\r";
inline const Bytes kEscape = "\x1b";
inline const Bytes kBackspace = "\b";

// The half-width katakana that the letter keys give in kana mode.
inline const Bytes kKanaR = "\xBD";  // ｽ
inline const Bytes kKanaW = "\xC3";  // ﾃ
inline const Bytes kKanaK = "\xC9";  // ﾉ
inline const Bytes kKanaP = "\xBE";  // ｾ
inline const Bytes kKanaU = "\xC5";  // ﾅ
inline const Bytes kKanaQ = "\xC0";  // ﾀ
inline const Bytes kKanaY = "\xDD";  // ﾝ
inline const Bytes kKanaN = "\xD0";  // ﾐ

// A letter command: the upper-case letter, the lower-case letter or the kana of its key.
inline bool isCommand(const Bytes& key, char upper, const Bytes& kana) {
  return key == Bytes(1, upper) || key == Bytes(1, static_cast<char>(upper + 32)) || key == kana;
}

}  // namespace zentab::keys
