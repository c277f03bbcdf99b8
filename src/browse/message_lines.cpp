#include "browse/message_lines.h"

#include "browse/list_entry.h"
#include "dosfs/text_reader.h"

namespace zentab {

void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines) {
  lines.text.clear();
  lines.spans.clear();
  lines.cut = false;
  TextReader reader(fs, dosPath);
  while (!reader.atEnd()) {
    if (lines.spans.size() == kMaxMessageLines) {
      lines.cut = true;
      break;
    }
    const std::size_t offset = lines.text.size();
    reader.appendLine(lines.text);
    lines.spans.push_back({offset, lines.text.size() - offset});
  }
}

std::int16_t lastPageOf(std::size_t count) {
  return static_cast<std::int16_t>(count == 0 ? 0 : (count - 1) / kEntriesPerPage);
}

}  // namespace zentab
