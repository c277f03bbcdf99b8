// Key texts from what ncurses reports for a key press.
#pragma once

#include <cwchar>

#include "base/bytes.h"

namespace zentab {

class KeyTranslator {
 public:
  KeyTranslator();
  ~KeyTranslator();
  KeyTranslator(const KeyTranslator&) = delete;
  KeyTranslator& operator=(const KeyTranslator&) = delete;

  // The key text of a function key (`functionKey`, an ncurses KEY_ code) or of a character.
  // Empty for a key that has no key text.
  Bytes keyText(bool functionKey, wint_t key) const;

 private:
  Bytes characterText(wchar_t character) const;

  void* toCp932_;  // iconv_t
};

}  // namespace zentab
