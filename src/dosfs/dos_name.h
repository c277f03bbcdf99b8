// Single path parts as DOS sees them: the 8.3 rule, upper-casing and the blanks DOS ignores.
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zentab {

// A valid 8.3 name: 1-8 bytes, optionally a period and 1-3 bytes; no blank, control byte or
// any of *?<>|"+,;=[]:\/ outside the second byte of a double-byte character.
bool isValidDosName(std::string_view name);

// ASCII letters upper-cased; the second byte of a double-byte character is left alone.
Bytes upperAscii(std::string_view cp932);

// DOS ignores blanks at the end of the name and of the extension, and a period with nothing
// after it: "ABC     .UP " and "ABC.UP" name one file, "ABC.   " and "ABC" another.
Bytes trimDosPart(std::string_view part);

// Host names compared as DOS compares them: ASCII letters in either case, other bytes exact.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace zentab
