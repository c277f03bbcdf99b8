// The PAD as P writes it, for P and for zentab --pad alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "commands/pad_summary.h"
#include "program/program.h"

namespace zentab {

// Where a reply would cut its record: a text line that is exactly "..".
struct CutLine {
  std::int16_t index;  // of the entry in the file list
  std::size_t line;    // in the reply, from 1
};

struct PadOutcome {
  std::optional<CutLine> cut;  // when set, no PAD was written and the old one is whole
  PadSummary summary;
};

// Writes the PAD from the listed replies and puts it in place; refuses (Failure) to put it
// where a listed reply lies. Asks nothing and leaves the list as it was.
PadOutcome writeUploadPad(Program& program);

}  // namespace zentab
