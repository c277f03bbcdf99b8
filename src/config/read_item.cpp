// An item is read in two stages: first how far it reaches in the file (a quoted item may
// run over commas and line ends), then its value from those bytes, with the blanks around it
// dropped. The value stage walks whole Shift-JIS characters, so that the second byte of a
// double-byte character is never taken for a blank or a quote.
#include "config/read_item.h"

#include "base/failure.h"
#include "base/sjis.h"

namespace zentab {
namespace {

constexpr int kBlank = ' ';
constexpr int kQuote = '"';
constexpr int kComma = ',';
constexpr int kCr = '\r';
constexpr int kLf = '\n';

size_t charLength(const Bytes& text, size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

bool isFullWidthBlank(const Bytes& text, size_t at) {
  return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0x81 &&
         static_cast<unsigned char>(text[at + 1]) == 0x40;
}

void consumeLineEnd(TextReader& reader, int& lineEnds) {
  reader.getByte();
  ++lineEnds;
  if (reader.peekByte() == kLf) reader.getByte();
}

// From the opening quote up to the next quote; the closing quote is consumed and not kept.
Bytes quotedExtent(TextReader& reader, int& lineEnds) {
  Bytes extent(1, static_cast<char>(reader.getByte()));
  for (;;) {
    int byte = reader.getByte();
    if (byte < 0) return extent;
    if (byte == kQuote) break;
    if (byte == kCr) ++lineEnds;
    extent.push_back(static_cast<char>(byte));
  }
  while (reader.peekByte() == kBlank) reader.getByte();
  if (reader.peekByte() == kComma) {
    reader.getByte();
  } else if (reader.peekByte() == kCr) {
    consumeLineEnd(reader, lineEnds);
  }
  return extent;
}

// Up to a comma or a carriage return, both consumed. A line feed is dropped, and so is a
// carriage return right after it: neither ends the item.
Bytes plainExtent(TextReader& reader, int& lineEnds) {
  Bytes extent;
  bool afterLineFeed = false;
  for (;;) {
    int byte = reader.peekByte();
    if (byte < 0) return extent;
    if (byte == kCr && !afterLineFeed) {
      consumeLineEnd(reader, lineEnds);
      return extent;
    }
    reader.getByte();
    if (byte == kComma) return extent;
    if (byte == kLf) {
      afterLineFeed = true;
      continue;
    }
    if (byte == kCr) {
      ++lineEnds;
    } else {
      extent.push_back(static_cast<char>(byte));
    }
    afterLineFeed = false;
  }
}

Bytes itemValue(const Bytes& extent) {
  size_t start = 0;
  while (start < extent.size()) {
    char byte = extent[start];
    if (byte == ' ' || byte == '\t' || byte == '\n') {
      ++start;
    } else if (isFullWidthBlank(extent, start)) {
      start += 2;
    } else {
      break;
    }
  }
  if (start < extent.size() && extent[start] == kQuote) {
    size_t end = start + 1;
    while (end < extent.size() && extent[end] != kQuote) end += charLength(extent, end);
    return extent.substr(start + 1, end - start - 1);
  }
  size_t end = start;
  for (size_t at = start; at < extent.size();) {
    bool blank = extent[at] == ' ' || isFullWidthBlank(extent, at);
    at += charLength(extent, at);
    if (!blank) end = at;
  }
  return extent.substr(start, end - start);
}

}  // namespace

Bytes readItem(TextReader& reader, const Bytes& where, int& lineEnds) {
  while (reader.peekByte() == kBlank) reader.getByte();
  if (reader.peekByte() < 0) throw Failure(err::kPastEnd, where);
  Bytes extent =
      reader.peekByte() == kQuote ? quotedExtent(reader, lineEnds) : plainExtent(reader, lineEnds);
  return itemValue(extent);
}

Bytes readItem(TextReader& reader) {
  int lineEnds = 0;
  return readItem(reader, sjis("設定ファイルの項目を読んでいるところ"), lineEnds);
}

}  // namespace zentab
