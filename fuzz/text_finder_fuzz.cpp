// The raw search over a reply's bytes must find the line that the plain search finds: the
// reply's lines as the reader gives them, the first that holds the text. The first byte gives
// the text's length, the second the size of the pieces the reply comes in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/bytes.h"
#include "browse/text_finder.h"
#include "browse/text_search.h"

namespace {

using zentab::Bytes;

Bytes textOf(const Bytes& reply) {
  Bytes rest = reply.substr(0, reply.find('\x1a'));
  std::erase(rest, '\0');
  return rest;
}

std::optional<std::size_t> plainLine(const Bytes& text, const Bytes& rest) {
  const zentab::TextMatcher matcher(text);
  std::size_t line = 0;
  for (std::size_t at = 0; at < rest.size(); ++line) {
    const std::size_t end = std::min(rest.find('\r', at), rest.size());
    if (matcher.foundIn(std::string_view(rest).substr(at, end - at))) return line;
    at = end + 1;
    if (end < rest.size() && at < rest.size() && rest[at] == '\n') ++at;
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = std::min<std::size_t>(1 + data[0] % 8, size - 2);
  const std::size_t piece = 1 + data[1];
  const Bytes text(reinterpret_cast<const char*>(data) + 2, length);
  if (!zentab::TextFinder::fitsRawSearch(text)) return 0;
  const Bytes rest =
      textOf(Bytes(reinterpret_cast<const char*>(data) + 2 + length, size - 2 - length));

  std::optional<std::size_t> fast;
  zentab::TextFinder finder(text);
  for (std::size_t at = 0; at < rest.size() && !fast; at += piece) {
    const std::size_t bytes = std::min(piece, rest.size() - at);
    std::copy_n(rest.data() + at, bytes, finder.room());
    if (auto found = finder.take(bytes)) {
      fast = static_cast<std::size_t>(
          std::count(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(*found), '\r'));
    }
  }
  if (fast != plainLine(text, rest)) std::abort();
  return 0;
}
