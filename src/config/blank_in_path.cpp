/*
 * Looks for a blank or tab in the two directory settings, UPDIR: first, and words the refusal
 * around the one found.
 */
#include "config/blank_in_path.h"

#include "base/sjis.h"

namespace zentab {

std::optional<BlankInPath> blankInCommandPath(const Settings& settings) {
  // A byte search is enough: Shift-JIS trail bytes start at 0x40, so neither byte can be half of a
  // character.
  auto holdsBlank = [](const Bytes& value) { return value.find_first_of(" \t") != Bytes::npos; };
  if (holdsBlank(settings.upDir)) return BlankInPath{"UPDIR:", settings.upDir, 'R'};
  if (holdsBlank(settings.tmpDir)) return BlankInPath{"TMP", settings.tmpDir, 'T'};
  return std::nullopt;
}

Bytes blankInPathMessage(const BlankInPath& blank) {
  const std::string drive(1, blank.drive);
  // TMP needs the final backslash, being joined straight to file names.
  const std::string fix =
      blank.setting == "TMP" ? "TMP=" + drive + ":\\" : "UPDIR: に " + drive + ":\\";
  return sjis(blank.setting + " の「") + blank.value +
         sjis("」には空白があり、コマンド行で切れてしまいます。ZENTAB_DRIVE_" + drive +
              " にそのディレクトリを置き、" + fix + " と書いてください");
}

}  // namespace zentab
