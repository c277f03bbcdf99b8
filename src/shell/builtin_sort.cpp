// SORT: the lines of its input in ascending order of their bytes, taken as unsigned, so that
// double-byte names sort after ASCII as DOS sorts them. A line ends at CR, CR LF or LF; a
// Ctrl-Z ends the text. Every output line ends with CR LF.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "shell/builtins.h"

namespace zentab {

namespace {

std::vector<std::string_view> splitLines(std::string_view text) {
  text = text.substr(0, std::min(text.size(), text.find('\x1a')));
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t start = 0;
  size_t at = 0;
  while (at < text.size()) {
    char byte = text[at];
    if (byte == '\r' || byte == '\n') {
      lines.push_back(text.substr(start, at - start));
      if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      start = at + 1;
    }
    ++at;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool bytesBefore(std::string_view a, std::string_view b) {
  int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return order != 0 ? order < 0 : a.size() < b.size();
}

}  // namespace

int runSort(BuiltinContext& context) {
  auto lines = splitLines(context.input);
  // Lines that neither sorts before the other are the same bytes: a stable sort would show
  // nothing more (and libstdc++ 12's stable_sort trips clang's deprecation warning).
  std::sort(lines.begin(), lines.end(), bytesBefore);
  // The sorted text is made in room of its final size: a listing of a crowded directory is
  // the largest thing the list build holds, and a growing copy of it would hold it twice.
  std::size_t size = 0;
  for (std::string_view line : lines) size += line.size() + 2;
  Bytes& sorted = context.output;
  sorted.reserve(sorted.size() + size);
  for (std::string_view line : lines) appendLine(sorted, line);
  return 0;
}

}  // namespace zentab
