#include "app/locale_choice.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <vector>

namespace zentab {
namespace {

// C.UTF-8 comes with glibc itself; the others are the ones most often generated.
constexpr const char* kUtf8Candidates[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "ja_JP.UTF-8"};

struct Source {
  std::string variable;  // empty: none is set
  std::string value;
};

// POSIX order: LC_ALL, then LC_CTYPE, then LANG; an empty value counts as unset.
Source ctypeSource(const Environment& environment) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto value = environment.get(variable);
    if (value && !value->empty()) return {variable, *value};
  }
  return {};
}

bool isLegacyC(const std::string& name) {
  return name == "C" || name == "POSIX";
}

}  // namespace

std::string localeCodeset(const std::string& name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "";
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

bool codesetShowsJapanese(const std::string& codeset) {
  if (codeset.empty()) return false;
  iconv_t converter = iconv_open(codeset.c_str(), "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // 漢字, ひら and the half-width katakana ｶﾅ, in CP932.
  char sample[] = "\x8a\xbf\x8e\x9a\x82\xd0\x82\xe7\xb6\xc5";
  char output[64];
  char* in = sample;
  size_t inLeft = sizeof sample - 1;
  char* out = output;
  size_t outLeft = sizeof output;
  bool converted =
      iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(converter);
  return converted;
}

LocaleChoice chooseLocale(const Environment& environment) {
  Source source = ctypeSource(environment);
  LocaleChoice choice;
  choice.name = source.variable.empty() ? "C" : source.value;
  choice.codeset = localeCodeset(choice.name);
  bool installed = !choice.codeset.empty();
  // The C locale shows no Japanese however it was set. A name that is not installed is
  // taken for the C locale too, except in LC_ALL: there it is the user's explicit word, which
  // cannot be honoured.
  if (isLegacyC(choice.name) || (!installed && source.variable != "LC_ALL")) {
    for (const char* candidate : kUtf8Candidates) {
      std::string codeset = localeCodeset(candidate);
      if (codeset == "UTF-8") {
        choice = {candidate, codeset, true, "", source.variable == "LC_ALL"};
        return choice;
      }
    }
    choice.problem =
        "no UTF-8 locale is installed, and the C locale cannot show Japanese text; "
        "install one (apt-get install locales, then locale-gen C.UTF-8 or "
        "ja_JP.UTF-8) and set " +
        (source.variable.empty() ? std::string("LANG") : source.variable) + " to it";
    return choice;
  }
  if (!installed) {
    choice.problem = "the locale \"" + choice.name + "\" (" + source.variable +
                     ") is not installed; set " + source.variable +
                     "=C.UTF-8 or generate it with locale-gen";
  } else if (!codesetShowsJapanese(choice.codeset)) {
    std::string variable = source.variable.empty() ? "LANG" : source.variable;
    choice.problem = "the locale \"" + choice.name + "\" (" + variable + ") uses " +
                     choice.codeset + ", which cannot show Japanese text; set " + variable +
                     "=C.UTF-8 or another UTF-8 locale";
  }
  return choice;
}

void applyLocale(const LocaleChoice& choice, Environment& environment) {
  if (choice.switched) {
    // An LC_ALL of C would win over LC_CTYPE, in ncurses' setlocale and in the programs
    // started, so it takes the new name too (a UTF-8 C locale, or the one that stands in).
    std::vector<const char*> variables{"LC_CTYPE"};
    if (choice.replacesLcAll) variables.push_back("LC_ALL");
    for (const char* variable : variables) {
      setenv(variable, choice.name.c_str(), 1);
      environment.set(variable, choice.name);
    }
  }
  setlocale(LC_CTYPE, choice.name.c_str());
}

}  // namespace zentab
