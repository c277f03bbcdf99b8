// DOS wildcards: matching names against "*" and "?" the way DOS fills its 8.3 name fields,
// and making a rename's new name from a source name and a target pattern.
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zentab {

struct DosName {
  Bytes base;
  Bytes extension;
};

// Splits at the last period: "ABC.TXT" -> ABC, TXT; "ABC" -> ABC, "".
DosName splitDosName(std::string_view name);

// Whether a name (base and extension, any case) matches a pattern such as "*.TXT", "AB?.*"
// or "ABC.TXT". A field of the pattern or the name longer than 8 (3) bytes matches nothing.
bool matchesPattern(std::string_view pattern, const DosName& name);

// The new name of a rename: in each field "*" takes the rest of the source's field, "?" the
// source's byte at that place (nothing past its end), any other byte stands as written.
Bytes renameTarget(const DosName& source, std::string_view pattern);

}  // namespace zentab
