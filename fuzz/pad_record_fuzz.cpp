// One PAD record from any response file, and the number reading of its first line. The record
// always starts with "*WR" and ends with "..", its address line carries the number text of the
// first line, and between them stand exactly the reply's lines (the first one only when it
// holds "#"), each ended by CR LF. The number text is a plain number without blanks, and
// reading what numberString wrote gives the same number back. The summary's counts of a board
// table's records add up to the records written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands/number_text.h"
#include "commands/pad_record.h"
#include "commands/pad_summary.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using zentab::Bytes;
using zentab::fuzz::require;

void checkNumber(std::string_view text) {
  zentab::DecimalNumber number = zentab::readNumber(text);
  require(number.digits.find_first_not_of("0123456789") == Bytes::npos, "digits are digits");
  Bytes printed = zentab::numberString(number);
  zentab::DecimalNumber again = zentab::readNumber(printed);
  // The reader caps exponents near 10^100000, far beyond any message number; below that,
  // printing and reading agree.
  if (number.exponent > -1000 && number.exponent < 1000) {
    require(zentab::numberString(again) == printed, "what numberString writes reads back the same",
            printed + " -> " + zentab::numberString(again));
  }
  require(again.digits.size() <= 16, "at most 16 significant digits");
  Bytes numberText = zentab::numberText(text);
  require(!numberText.empty() && numberText.find_first_not_of("0123456789.-+D") == Bytes::npos,
          "the number text is a plain number");
}

// The addresses of a file code: one per item of that code, in block and item order, none from
// behind a block without a board name or an item without a code.
void checkAddresses(FuzzedDataProvider& input) {
  zentab::BoardTable boards;
  for (auto& block : boards.blocks) {
    block.boardName = input.ConsumeBool() ? Bytes() : Bytes("B") + input.ConsumeBytesAsString(1);
    for (auto& item : block.items) {
      static const char* const kCodes[] = {"", "ABC", "NET", "AB"};
      item.itemCode = kCodes[input.ConsumeIntegralInRange(0, 3)];
      item.subBoard = input.ConsumeBytesAsString(1);
    }
  }
  const Bytes code = input.ConsumeBool() ? "ABC" : "NET";
  std::vector<zentab::PadAddress> expected;
  for (const auto& block : boards.blocks) {
    if (block.boardName.empty()) break;
    for (const auto& item : block.items) {
      if (item.itemCode.empty()) break;
      if (item.itemCode == code) expected.push_back({block.boardName, item.subBoard});
    }
  }
  require(zentab::padAddressesFor(boards, code) == expected, "one address per item of the code");

  // P's summary of those records: every one is counted under its board and sub-board.
  zentab::PadSummary summary(boards);
  for (const zentab::PadAddress& address : expected) summary.addRecord(address);
  int counted = 0;
  for (const zentab::PadCount& count : summary.counts) counted += count.records;
  require(summary.total == static_cast<int>(expected.size()) && counted == summary.total,
          "the summary's counts add up to the records written");
}

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zentab::fuzz::ScratchDirectory scratch("pad");
  const fs::path& directory = scratch.path();
  FuzzedDataProvider input(data, size);
  zentab::PadAddress address{input.ConsumeRandomLengthString(8),
                             input.ConsumeRandomLengthString(4)};
  checkAddresses(input);
  Bytes reply = input.ConsumeRemainingBytesAsString();
  checkNumber(reply);

  const fs::path replyPath = directory / "REPLY.TXT";
  const fs::path padPath = directory / "UPLOAD.PAD";
  std::ofstream(replyPath, std::ios::binary | std::ios::trunc) << reply;
  std::optional<std::size_t> cut;
  {
    zentab::TextReader response(replyPath);
    zentab::AtomicFileWriter pad(padPath);
    cut = zentab::writePadRecord(response, pad, address);
    if (!cut) pad.commit();
  }

  // What the record must hold, from the reply's own lines.
  zentab::TextReader lines(replyPath);
  Bytes firstLine = lines.atEnd() ? Bytes() : lines.readLine();
  Bytes expected = "*WR\r\n" + address.boardName + "." + address.subBoard + "," +
                   zentab::numberText(firstLine) + "\r\n";
  if (firstLine.find('#') != Bytes::npos) expected += firstLine + "\r\n";
  std::size_t number = 1;
  std::optional<std::size_t> firstEnd;
  if (firstLine.find('#') != Bytes::npos && firstLine == "..") firstEnd = number;
  while (!lines.atEnd()) {
    Bytes line = lines.readLine();
    ++number;
    if (line == ".." && !firstEnd) firstEnd = number;
    expected += line + "\r\n";
  }
  expected += "..\r\n";

  // A text line of two periods alone would end the record early for the uploading program:
  // the writer must name the first one, and such a record is never committed.
  require(cut == firstEnd, "the first text line that is \"..\" alone is named, and only it");
  if (cut) return 0;
  Bytes record = readAll(padPath);
  require(record.starts_with("*WR\r\n"), "a record starts with *WR");
  require(record.ends_with("\r\n..\r\n"), "a record ends with ..");
  require(record == expected, "a record holds the address and the reply's lines");
  return 0;
}
