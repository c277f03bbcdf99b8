// Reading a response file into the viewer's store of lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"
#include "program/program.h"

namespace zentab {

// The last page number must fit the 16-bit page counters.
inline constexpr std::size_t kMaxMessageLines = 32768 * 20;

// Fills `lines` with the reply's lines, each whole; a file with more lines than the store
// takes keeps the first ones and is marked as cut. A reply that is not to be read (another
// user's link to a file of another owner) is not opened: the store says why, with no line.
void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines);

// The viewer's last page for a store of `count` lines.
std::int16_t lastPageOf(std::size_t count);

}  // namespace zentab
