#include "commands/pad_record.h"

#include <algorithm>
#include <cstdint>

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

namespace {

// A first line up to this size is kept while it is read; a longer one is read again.
constexpr std::size_t kKeptFirstLine = 64 * 1024;
constexpr std::size_t kRereadPiece = 256 * 1024;

// What the record takes from the first line, read as a stream: its number text, whether it
// holds "#", and its text, or where it lies in the file when it is too long to keep.
struct FirstLine {
  Bytes numberText = "0";
  bool hash = false;
  bool kept = true;
  Bytes text;
  std::uint64_t from = 0, to = 0;
};

FirstLine readFirstLine(TextReader& response) {
  FirstLine first;
  if (response.atEnd()) return first;
  NumberReader fromStart, afterHash;
  first.from = response.rawOffset();
  for (;;) {
    const LinePiece piece = response.nextLinePiece();
    std::string_view bytes = piece.bytes;
    fromStart.feed(bytes);
    if (first.hash) {
      afterHash.feed(bytes);
    } else if (const std::size_t hash = bytes.find('#'); hash != bytes.npos) {
      first.hash = true;
      afterHash.feed(bytes.substr(hash + 1));
    }
    if (first.kept && first.text.size() + bytes.size() <= kKeptFirstLine) {
      first.text.append(bytes);
    } else {
      first.kept = false;
      Bytes().swap(first.text);
    }
    if (piece.last) {
      first.to = piece.rawEnd;
      break;
    }
  }
  first.numberText = numberString((first.hash ? afterHash : fromStart).number()).substr(1);
  return first;
}

// The first line read again by its place, without its NULs.
void writeFirstLineAgain(TextReader& response, AtomicFileWriter& pad, const FirstLine& first) {
  Bytes piece(kRereadPiece, '\0');
  for (std::uint64_t at = first.from; at < first.to;) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kRereadPiece, first.to - at));
    const std::size_t got = response.readAt(at, piece.data(), wanted);
    if (got == 0) break;
    at += got;
    const auto end =
        std::remove(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got), '\0');
    pad.write(std::string_view(piece.data(), static_cast<std::size_t>(end - piece.begin())));
  }
  pad.writeLine("");
}

}  // namespace

std::optional<std::size_t> writePadRecord(TextReader& response, AtomicFileWriter& pad,
                                          const PadAddress& address) {
  pad.writeLine("*WR");
  const FirstLine first = readFirstLine(response);
  pad.writeLine(address.boardName + "." + address.subBoard + "," + first.numberText);
  // A first line that is written holds "#", so it can never be the end line.
  if (first.hash && first.kept) pad.writeLine(first.text);
  if (first.hash && !first.kept) writeFirstLineAgain(response, pad, first);
  CopiedLines copied = response.copyLinesTo(pad, kPadRecordEnd);
  if (copied.stopped) return copied.lines + 2;
  pad.writeLine(kPadRecordEnd);
  return std::nullopt;
}

}  // namespace zentab
