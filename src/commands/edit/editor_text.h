// The working copy as the user's editor reads it: CP932 replies converted to the locale's
// encoding with LF line ends, and the edited text converted back. What the user did not touch
// comes back byte for byte, because the round trip through Unicode is not exact for every
// CP932 code and the reply may hold line ends of any kind. The editor's encoding is chosen once
// at start-up and kept by name, in the settings and in the records of working copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zentab {

enum class EditEncoding { Cp932, Utf8, EucJpMs };

// "CP932", "UTF-8" or "EUC-JP-MS" in any case; nullopt for any other text.
std::optional<EditEncoding> parseEditEncoding(std::string_view name);
// "CP932", "UTF-8" or "EUC-JP-MS".
std::string editEncodingName(EditEncoding encoding);
// The name a setting or record holds, CP932 for anything else.
EditEncoding editEncodingNamed(std::string_view name);

// ZENTAB_EDIT_ENCODING (if set: "CP932", "UTF-8", "EUC-JP-MS", any case) wins; otherwise the
// locale's character set as nl_langinfo(CODESET) gives it: UTF-8 -> Utf8, EUC-JP (or eucJP) ->
// EucJpMs, else Cp932. A variable holding none of the three names counts as unset.
EditEncoding chooseEditEncoding(std::optional<std::string_view> variable, std::string_view codeset);
// The same choice by name, for Settings.
Bytes chooseEditEncodingName(std::optional<std::string_view> variable, std::string_view codeset);

// The reply's bytes as the editor gets them: CP932 -> UTF-8 (or iconv "EUC-JP-MS") with LF
// line ends. nullopt when the bytes are not valid CP932 (the edit then works on the bytes
// unconverted). Cp932 gives the bytes as they are.
std::optional<Bytes> toEditorText(std::string_view replyBytes, EditEncoding encoding);

struct BackConversion {
  std::optional<Bytes>
      reply;        // the CP932 bytes for the reply; nullopt when a character cannot be held
  int badLine = 0;  // 1-based line of the edited text holding the first such character
  char32_t badCodePoint = 0;  // that character (U+FFFD for bytes invalid in the encoding)
};

// "U+301C", as the screen names a character.
Bytes codePointText(char32_t codePoint);

// The edited text back to CP932 with CR LF. Lines the user did not touch keep their original
// bytes exactly, even where the round trip is not exact. Cp932 gives the edited text as it is.
BackConversion fromEditorText(std::string_view editedText, std::string_view originalReplyBytes,
                              EditEncoding encoding);

}  // namespace zentab
