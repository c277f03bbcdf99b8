/*
 * Encodes the probe character for the current locale and reads the width from the answered column.
 */
#include "terminal/width_probe.h"

#include <climits>
#include <cwchar>

namespace zentab {

Bytes widthProbeCharacter() {
  constexpr wchar_t kWhiteCircle = L'\u25CB';  // East Asian ambiguous, in every Japanese font
  if (wcwidth(kWhiteCircle) != 1) return {};
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  size_t length = std::wcrtomb(bytes, kWhiteCircle, &state);
  if (length == static_cast<size_t>(-1)) return {};
  return Bytes(bytes, length);
}

int widthFromAnswer(int probeColumn, int answerColumn) {
  // Only a difference of exactly 2 means wide: columns 1 and 4 give 1.
  return answerColumn - probeColumn == 2 ? 2 : 1;
}

}  // namespace zentab
