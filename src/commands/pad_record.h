// The upload PAD's records: which board items address a listed file, and one record's lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "config/settings.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"

namespace zentab {

struct PadAddress {
  Bytes boardName;
  Bytes subBoard;
  bool operator==(const PadAddress&) const = default;
};

// Every item of the table whose code equals `fileCode`, in block order and item order. The
// first block without a board name ends the table; the first item without a code ends its
// block.
std::vector<PadAddress> padAddressesFor(const BoardTable& boards, std::string_view fileCode);

// The line that ends a record. A text line of a reply that is exactly this would end it early:
// the uploading program would take the rest of the reply for something else.
inline constexpr std::string_view kPadRecordEnd = "..";

// Writes one record: "*WR", the address line with the number text of the first line, the
// first line when it holds "#", every further line, and "..". An empty response file gives
// the number text "0" and no text lines. A text line that is exactly ".." stops the record
// unfinished: its line number in the reply (the first line is 1) is given back, and the PAD
// must not be used.
std::optional<std::size_t> writePadRecord(TextReader& response, AtomicFileWriter& pad,
                                          const PadAddress& address);

}  // namespace zentab
