#include "commands/edit/editor_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "base/sjis.h"

namespace zentab {
namespace {

// Beyond this many inserted and removed lines the matching of the changed middle gives up on
// the shortest edit and pairs lines by position, which keeps a large rewritten reply fast.
constexpr int kMaxEditDistance = 1024;
constexpr std::size_t kUnmatched = static_cast<std::size_t>(-1);

struct ReplyLine {
  std::string_view text;
  std::string_view end;  // "\r\n", "\r", "\n", or empty for a last line without a line end
};

std::vector<ReplyLine> splitReply(std::string_view bytes) {
  std::vector<ReplyLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back({bytes.substr(start), {}});
      break;
    }
    std::size_t endLength =
        bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
    lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, endLength)});
    start = stop + endLength;
  }
  return lines;
}

// The edited text's lines: split at LF, a CR before it dropped (some editors write CR LF).
std::vector<std::string_view> splitEdited(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = stop + 1;
  }
  return lines;
}

const char* iconvName(EditEncoding encoding) {
  return encoding == EditEncoding::EucJpMs ? "EUC-JP-MS" : "UTF-8";
}

// Walks a shortest edit found by matchShortestEdit back from its end, writing match[b] = a
// for each kept line. trace[d] holds the furthest x on diagonals -d..d after step d.
void pairAlongEdit(const std::vector<std::vector<int>>& trace, int length, std::size_t a0, int n,
                   std::size_t b0, int m, std::vector<std::size_t>& match) {
  int x = n;
  int y = m;
  for (int d = length; d > 0; --d) {
    const std::vector<int>& before = trace[static_cast<std::size_t>(d - 1)];
    auto furthest = [&](int k) { return before[static_cast<std::size_t>(k + d - 1)]; };
    int k = x - y;
    int fromK = (k == -d || (k != d && furthest(k - 1) < furthest(k + 1))) ? k + 1 : k - 1;
    int fromX = furthest(fromK);
    int fromY = fromX - fromK;
    while (x > fromX && y > fromY) {
      --x, --y;
      match[b0 + y] = a0 + x;
    }
    x = fromX;
    y = fromY;
  }
  while (x > 0 && y > 0) {
    --x, --y;
    match[b0 + y] = a0 + x;
  }
}

// Pairs the lines of a[a0, a0+n) and b[b0, b0+m) along a shortest edit (Myers' greedy
// algorithm), writing match[b] = a for each kept line. False when the edit is longer than the
// cap; nothing is written then.
template <class Same>
bool matchShortestEdit(std::size_t a0, int n, std::size_t b0, int m, const Same& same,
                       std::vector<std::size_t>& match) {
  const int maxD = std::min(n + m, kMaxEditDistance);
  const int offset = maxD + 1;
  std::vector<int> v(2 * static_cast<std::size_t>(maxD) + 3, 0);
  auto at = [&](int k) -> int& {
    const int index = offset + k;
    return v[static_cast<std::size_t>(index)];
  };
  // trace[d] holds the furthest x on diagonals -d..d after step d.
  std::vector<std::vector<int>> trace;
  int length = -1;
  for (int d = 0; d <= maxD && length < 0; ++d) {
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      int y = x - k;
      while (x < n && y < m && same(a0 + x, b0 + y)) ++x, ++y;
      at(k) = x;
      if (x >= n && y >= m) {
        length = d;
        break;
      }
    }
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
  }
  if (length < 0) return false;
  pairAlongEdit(trace, length, a0, n, b0, m, match);
  return true;
}

// For each edited line, the original line it leaves untouched, or kUnmatched.
std::vector<std::size_t> matchLines(const std::vector<std::optional<std::string>>& original,
                                    const std::vector<std::string_view>& edited) {
  auto same = [&](std::size_t a, std::size_t b) {
    return original[a] && std::string_view(*original[a]) == edited[b];
  };
  std::vector<std::size_t> match(edited.size(), kUnmatched);
  std::size_t n = original.size();
  std::size_t m = edited.size();
  std::size_t prefix = 0;
  while (prefix < n && prefix < m && same(prefix, prefix)) {
    match[prefix] = prefix;
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < n - prefix && suffix < m - prefix && same(n - 1 - suffix, m - 1 - suffix)) {
    match[m - 1 - suffix] = n - 1 - suffix;
    ++suffix;
  }
  int middleA = static_cast<int>(n - prefix - suffix);
  int middleB = static_cast<int>(m - prefix - suffix);
  if (!matchShortestEdit(prefix, middleA, prefix, middleB, same, match)) {
    for (int i = 0; i < std::min(middleA, middleB); ++i) {
      if (same(prefix + i, prefix + i)) match[prefix + i] = prefix + i;
    }
  }
  return match;
}

Bytes upperAsciiWithout(std::string_view text, std::string_view dropped) {
  Bytes out;
  for (char c : text) {
    if (dropped.find(c) != std::string_view::npos) continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace

std::optional<EditEncoding> parseEditEncoding(std::string_view name) {
  Bytes upper = upperAsciiWithout(name, "");
  if (upper == "CP932") return EditEncoding::Cp932;
  if (upper == "UTF-8") return EditEncoding::Utf8;
  if (upper == "EUC-JP-MS") return EditEncoding::EucJpMs;
  return std::nullopt;
}

std::string editEncodingName(EditEncoding encoding) {
  switch (encoding) {
    case EditEncoding::Utf8:
      return "UTF-8";
    case EditEncoding::EucJpMs:
      return "EUC-JP-MS";
    case EditEncoding::Cp932:
      break;
  }
  return "CP932";
}

EditEncoding editEncodingNamed(std::string_view name) {
  return parseEditEncoding(name).value_or(EditEncoding::Cp932);
}

EditEncoding chooseEditEncoding(std::optional<std::string_view> variable,
                                std::string_view codeset) {
  if (variable) {
    if (auto chosen = parseEditEncoding(*variable)) return *chosen;
  }
  Bytes plain = upperAsciiWithout(codeset, "-_");
  if (plain == "UTF8") return EditEncoding::Utf8;
  if (plain == "EUCJP" || plain == "EUCJPMS") return EditEncoding::EucJpMs;
  return EditEncoding::Cp932;
}

Bytes chooseEditEncodingName(std::optional<std::string_view> variable, std::string_view codeset) {
  return editEncodingName(chooseEditEncoding(variable, codeset));
}

Bytes codePointText(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

std::optional<Bytes> toEditorText(std::string_view replyBytes, EditEncoding encoding) {
  if (encoding == EditEncoding::Cp932) return Bytes(replyBytes);
  CharsetConverter converter(iconvName(encoding), "CP932");
  Bytes text;
  text.reserve(replyBytes.size() + replyBytes.size() / 2);
  for (const ReplyLine& line : splitReply(replyBytes)) {
    auto converted = converter.convert(line.text);
    if (!converted) return std::nullopt;
    text += *converted;
    text += '\n';
  }
  return text;
}

BackConversion fromEditorText(std::string_view editedText, std::string_view originalReplyBytes,
                              EditEncoding encoding) {
  if (encoding == EditEncoding::Cp932) return {Bytes(editedText)};
  const char* name = iconvName(encoding);
  std::vector<ReplyLine> original = splitReply(originalReplyBytes);
  std::vector<std::optional<std::string>> shown;
  shown.reserve(original.size());
  CharsetConverter toEditor(name, "CP932");
  for (const ReplyLine& line : original) shown.push_back(toEditor.convert(line.text));

  // Some editors start a UTF-8 file with a byte order mark, which is no part of the text.
  if (encoding == EditEncoding::Utf8 && editedText.starts_with("\xEF\xBB\xBF")) {
    editedText.remove_prefix(3);
  }
  std::vector<std::string_view> edited = splitEdited(editedText);
  std::vector<std::size_t> match = matchLines(shown, edited);
  CharsetConverter toReply("CP932", name);
  Bytes reply;
  reply.reserve(originalReplyBytes.size() + editedText.size() / 2);
  for (std::size_t j = 0; j < edited.size(); ++j) {
    if (match[j] != kUnmatched) {
      const ReplyLine& kept = original[match[j]];
      reply += kept.text;
      // A last line without a line end stays so only while it is still last.
      reply += kept.end.empty() && j + 1 < edited.size() ? std::string_view("\r\n") : kept.end;
      continue;
    }
    std::size_t failedAt = 0;
    auto converted = toReply.convert(edited[j], &failedAt);
    if (!converted) {
      char32_t bad = firstCodePoint(edited[j].substr(failedAt), name).value_or(U'\uFFFD');
      return {std::nullopt, static_cast<int>(j + 1), bad};
    }
    reply += *converted;
    reply += "\r\n";
  }
  return {reply};
}

}  // namespace zentab
