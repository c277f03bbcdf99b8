/*
 * Cuts DOS path texts into drive, directory and parts. The scans start at a character boundary and
 * advance by characterLength, since looking at a byte alone, or backwards from the end, cannot
 * tell a separator from a trail byte. splitLastPart yields the directory with its separator, and
 * directoryPath turns that into a path that can stand by itself.
 */
#include "dosfs/dos_path_parts.h"

#include <vector>

namespace zentab {

bool startsWithDrive(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return false;
  char letter = text[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

namespace {
template <typename Test>
bool holdsSingleByte(std::string_view text, Test test) {
  // A double-byte character is stepped over whole and never handed to the test.
  for (size_t at = 0; at < text.size(); at += characterLength(text, at)) {
    if (characterLength(text, at) == 1 && test(text[at])) return true;
  }
  return false;
}
}  // namespace

bool holdsPathSeparator(std::string_view text) {
  return holdsSingleByte(text, [](char byte) { return isPathSeparator(byte); });
}

bool holdsBackslash(std::string_view text) {
  return holdsSingleByte(text, [](char byte) { return byte == '\\'; });
}

bool holdsWildcard(std::string_view text) {
  return holdsSingleByte(text, [](char byte) { return byte == '*' || byte == '?'; });
}

bool endsWithBackslash(std::string_view text) {
  size_t last = 0;
  for (size_t at = 0; at < text.size(); at += characterLength(text, at)) last = at;
  // The last character must be one byte long: for 0x95 0x5C, last stays 0 and 0 + 1 is not 2, so
  // the answer is false.
  return !text.empty() && last + 1 == text.size() && text[last] == '\\';
}

std::vector<std::string_view> splitPathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = 0; at < path.size(); at += characterLength(path, at)) {
    if (characterLength(path, at) == 1 && isPathSeparator(path[at])) {
      // Adjacent, leading and trailing separators leave nothing between them and add no part. The
      // views point into the caller's text, which must outlive them.
      if (at > start) parts.push_back(path.substr(start, at - start));
      start = at + 1;
    }
  }
  if (start < path.size()) parts.push_back(path.substr(start));
  return parts;
}

PathParts splitLastPart(std::string_view dosPath) {
  // Starting after the drive makes "A:X.TXT" split into "A:" and "X.TXT" though it holds no
  // separator.
  size_t start = startsWithDrive(dosPath) ? 2 : 0;
  size_t lastStart = start;
  for (size_t at = start; at < dosPath.size(); at += characterLength(dosPath, at)) {
    if (characterLength(dosPath, at) == 1 && isPathSeparator(dosPath[at])) lastStart = at + 1;
  }
  return {Bytes(dosPath.substr(0, lastStart)), Bytes(dosPath.substr(lastStart))};
}

Bytes withoutTrailingSeparators(std::string_view dosPath) {
  size_t rootLength = startsWithDrive(dosPath) ? 2 : 0;
  if (dosPath.size() > rootLength && isPathSeparator(dosPath[rootLength])) ++rootLength;
  // Character starts are collected forwards so that the loop below can go backwards without
  // landing inside a double-byte character.
  std::vector<size_t> starts;
  for (size_t at = 0; at < dosPath.size(); at += characterLength(dosPath, at)) starts.push_back(at);
  size_t keep = dosPath.size();
  // With "A:\UP\" rootLength is 3 and keep falls from 6 to 5, giving "A:\UP"; with "A:\" the
  // separator at 2 lies within the root and stays.
  while (!starts.empty() && starts.back() >= rootLength && keep - starts.back() == 1 &&
         isPathSeparator(dosPath[starts.back()])) {
    keep = starts.back();
    starts.pop_back();
  }
  return Bytes(dosPath.substr(0, keep));
}

Bytes directoryPath(const PathParts& parts) {
  if (parts.directory.empty()) return ".";
  if (parts.directory.size() == 2 && startsWithDrive(parts.directory)) return parts.directory;
  return withoutTrailingSeparators(parts.directory);
}

}  // namespace zentab
