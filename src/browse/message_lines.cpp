#include "browse/message_lines.h"

#include "dosfs/text_reader.h"
#include "program/program.h"

namespace zentab {

std::size_t readMessageLines(const DosFileSystem& fs, const Bytes& dosPath,
                             std::vector<Bytes>& lines) {
  lines.clear();
  {
    TextReader reader(fs, dosPath);
    while (lines.size() < kMaxMessageLines && !reader.atEnd()) {
      lines.push_back(reader.readLine(kMessageLineLimit));
    }
  }
  const std::size_t kept = lines.size();
  lines.emplace_back(kEndMarker);
  return kept;
}

}  // namespace zentab
