#include "browse/message_lines.h"

#include <filesystem>
#include <new>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/list_entry.h"
#include "dosfs/text_reader.h"

namespace zentab {

namespace {

constexpr std::size_t kSlack = 1u << 20;

// The buffer is made to fit the file: room for its size at once, so it need not grow by
// doubling, and no huge buffer is kept from a huge file seen before. A size that cannot be
// had only costs the growing.
void fitBuffer(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines) {
  const auto host = fs.findHostPath(dosPath);
  std::error_code error;
  const auto size = host ? std::filesystem::file_size(*host, error) : 0;
  if (!host || error) return;
  if (lines.text.capacity() > 2 * size + kSlack) {
    Bytes().swap(lines.text);
    std::vector<MessageLines::Span>().swap(lines.spans);
  }
  try {
    lines.text.reserve(static_cast<std::size_t>(size));
  } catch (const std::exception&) {
  }
}

}  // namespace

void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines) {
  lines.text.clear();
  lines.spans.clear();
  lines.cut = false;
  TextReader reader(fs, dosPath);
  fitBuffer(fs, dosPath, lines);
  while (!reader.atEnd()) {
    if (lines.spans.size() == kMaxMessageLines) {
      lines.cut = true;
      break;
    }
    const std::size_t offset = lines.text.size();
    reader.appendLine(lines.text);
    try {
      lines.spans.push_back({offset, lines.text.size() - offset});
    } catch (const std::bad_alloc&) {
      throw Failure(err::kTextSpace, sjis("ファイル ") + dosPath + sjis(" を読むとき"));
    }
  }
}

std::int16_t lastPageOf(std::size_t count) {
  return static_cast<std::int16_t>(count == 0 ? 0 : (count - 1) / kEntriesPerPage);
}

}  // namespace zentab
