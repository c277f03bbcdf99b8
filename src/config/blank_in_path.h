// The reply directory and TMP are named in the interpreter's command lines, whose words end at
// a blank or a tab: a directory whose path holds one would be cut in two ("my replies" lists
// "my" with a stray "replies"). Such a path is refused before anything runs; a drive letter
// (ZENTAB_DRIVE_X) names the same directory without a blank.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"
#include "config/settings.h"

namespace zentab {

struct BlankInPath {
  std::string setting;  // "UPDIR:" or "TMP"
  Bytes value;
  char drive;  // the letter the fix suggests
};

// The first of UPDIR: and TMP whose value holds a blank or a tab.
std::optional<BlankInPath> blankInCommandPath(const Settings& settings);

// The one line the start shows for it (CP932), and the error report's number for it.
Bytes blankInPathMessage(const BlankInPath& blank);

}  // namespace zentab
