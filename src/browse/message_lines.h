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

// Fills `lines` with the file's lines, each whole; a file with more lines than the store
// takes keeps the first ones and is marked as cut.
void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines);

// The viewer's last page for a store of `count` lines.
std::int16_t lastPageOf(std::size_t count);

}  // namespace zentab
