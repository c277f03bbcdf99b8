// The editor's encoding as the program keeps it: chosen once at start-up, stored by name in
// the settings and in the records of working copies.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "commands/edit/editor_text.h"
#include "config/settings.h"

namespace zentab {

// "CP932", "UTF-8" or "EUC-JP-MS".
std::string editEncodingName(EditEncoding encoding);
// The name a setting or record holds, CP932 for anything else.
EditEncoding editEncodingNamed(std::string_view name);
// The choice from ZENTAB_EDIT_ENCODING and the locale's character set, for Settings.
Bytes chooseEditEncodingName(std::optional<std::string_view> variable, std::string_view codeset);

// "U+301C", as the screen names a character.
Bytes codePointText(char32_t codePoint);

}  // namespace zentab
