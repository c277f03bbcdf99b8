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

void writePadRecord(TextReader& response, AtomicFileWriter& pad, const PadAddress& address) {
  pad.writeLine("*WR");
  Bytes firstLine = response.atEnd() ? Bytes() : response.readLine();
  pad.writeLine(address.boardName + "." + address.subBoard + "," + numberText(firstLine));
  if (containsText(firstLine, "#")) pad.writeLine(firstLine);
  while (!response.atEnd()) pad.writeLine(response.readLine());
  pad.writeLine("..");
}

}  // namespace zentab
