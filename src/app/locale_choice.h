// The character type the screens are drawn in. The legacy C locale (C or POSIX in LC_ALL,
// LC_CTYPE or LANG, none of them set, or an LC_CTYPE or LANG that names no installed locale)
// is switched to a UTF-8 locale the system has, as modern runtimes do; a locale whose
// character set cannot show Japanese stops the start.
#pragma once

#include <string>

#include "base/environment.h"

namespace zentab {

struct LocaleChoice {
  std::string name;            // the locale of the character type, e.g. "C.UTF-8"
  std::string codeset;         // its character set, e.g. "UTF-8"
  bool switched = false;       // the C locale was replaced by `name`
  std::string problem;         // why the screens cannot start; empty when they can
  bool replacesLcAll = false;  // switched from an LC_ALL of C, which must change as well
};

// Decides from the environment's LC_ALL, LC_CTYPE and LANG, without touching the process.
LocaleChoice chooseLocale(const Environment& environment);

// The character set of an installed locale; empty when it is not installed.
std::string localeCodeset(const std::string& name);

// Whether text in `codeset` can hold Japanese (kanji, kana and half-width katakana).
bool codesetShowsJapanese(const std::string& codeset);

// Puts the choice into force: the process's character type and, when it was switched,
// LC_CTYPE (and an LC_ALL of C) for the process (ncurses reads it) and for the programs
// ZENTAB starts.
void applyLocale(const LocaleChoice& choice, Environment& environment);

}  // namespace zentab
