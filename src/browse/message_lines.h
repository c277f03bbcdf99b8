// Reading a response file into the viewer's store of lines.
#pragma once

#include <cstddef>
#include <vector>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

// A stored line keeps at most this many bytes; the rest of a longer line is skipped, so that
// a huge file without a carriage return costs bounded memory and its first page shows at once.
inline constexpr std::size_t kMessageLineLimit = 4096;
// The last page number must fit the 16-bit page counters.
inline constexpr std::size_t kMaxMessageLines = 32768 * 20;

// Fills `lines` with the file's lines followed by the end marker; returns how many lines were
// kept (the end marker not counted).
std::size_t readMessageLines(const DosFileSystem& fs, const Bytes& dosPath,
                             std::vector<Bytes>& lines);

}  // namespace zentab
