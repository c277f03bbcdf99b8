// One item of the configuration file: quoted or unquoted, ended by a comma or the line end.
#pragma once

#include "base/bytes.h"
#include "dosfs/text_reader.h"

namespace zentab {

// Failure(err::kPastEnd) when the file ends before the first byte that is not a blank.
Bytes readItem(TextReader& reader);

// The same read for a caller that keeps track of its place in the file: `where` becomes the
// note of the failure, and `lineEnds` grows by the carriage returns the read consumed.
Bytes readItem(TextReader& reader, const Bytes& where, int& lineEnds);

}  // namespace zentab
