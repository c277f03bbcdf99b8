#include "commands/pad_record.h"

#include "commands/number_text.h"

namespace zentab {

std::vector<PadAddress> padAddressesFor(const BoardTable& boards, std::string_view fileCode) {
  std::vector<PadAddress> addresses;
  for (const MenuBlock& block : boards.blocks) {
    if (block.boardName.empty()) break;
    for (const BoardItem& item : block.items) {
      if (item.itemCode.empty()) break;
      if (item.itemCode == fileCode) addresses.push_back({block.boardName, item.subBoard});
    }
  }
  return addresses;
}

std::optional<std::size_t> writePadRecord(TextReader& response, AtomicFileWriter& pad,
                                          const PadAddress& address) {
  pad.writeLine("*WR");
  Bytes firstLine = response.atEnd() ? Bytes() : response.readLine();
  pad.writeLine(address.boardName + "." + address.subBoard + "," + numberText(firstLine));
  // A first line that is written holds "#", so it can never be the end line.
  if (containsText(firstLine, "#")) pad.writeLine(firstLine);
  CopiedLines copied = response.copyLinesTo(pad, kPadRecordEnd);
  if (copied.stopped) return copied.lines + 2;
  pad.writeLine(kPadRecordEnd);
  return std::nullopt;
}

}  // namespace zentab
