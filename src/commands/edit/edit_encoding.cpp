/*
 * Maps the editor's encoding to its stored name and back, with CP932 as the fallback both ways.
 */
#include "commands/edit/edit_encoding.h"

#include <cstdio>

namespace zentab {

std::string editEncodingName(EditEncoding encoding) {
  switch (encoding) {
    case EditEncoding::Utf8:
      return "UTF-8";
    case EditEncoding::EucJpMs:
      return "EUC-JP-MS";
    // Shares the return below with values outside the enumerators.
    case EditEncoding::Cp932:
      break;
  }
  return "CP932";
}

EditEncoding editEncodingNamed(std::string_view name) {
  return parseEditEncoding(name).value_or(EditEncoding::Cp932);
}

Bytes chooseEditEncodingName(std::optional<std::string_view> variable, std::string_view codeset) {
  return editEncodingName(chooseEditEncoding(variable, codeset));
}

Bytes codePointText(char32_t codePoint) {
  char text[16];
  // Pads to four hex digits but never cuts: 0x41 gives U+0041, 0x1F600 gives U+1F600.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

}  // namespace zentab
