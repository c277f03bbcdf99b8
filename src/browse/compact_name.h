// The name of a listed file as command lines give it.
#pragma once

#include "base/bytes.h"

namespace zentab {

// The entry's bytes before its first blank (at most 8), then its bytes 9 to 12: the period
// and the extension field as they stand, so a two-letter extension keeps a trailing blank.
Bytes compactName(const Bytes& entry);

// The name part of compactName: the bytes before the period.
Bytes compactBase(const Bytes& entry);

}  // namespace zentab
