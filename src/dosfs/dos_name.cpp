/*
 * Checks, upper-cases, trims and compares single path parts. Validation and upper-casing walk the
 * text from its first byte, because whether a byte is a character or the second half of one
 * depends on what precedes it. The functions are independent of each other's results, keep no
 * state and never ask the file system.
 */
#include "dosfs/dos_name.h"

#include <cstring>

#include "dosfs/dos_file_system.h"

namespace zentab {
namespace {

bool isTrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

bool isForbiddenByte(unsigned char byte) {
  return byte <= 0x20 || byte == 0x7F || std::strchr("*?<>|\"+,;=[]:\\/", byte) != nullptr;
}

char upperByte(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

}  // namespace

bool isValidDosName(std::string_view name) {
  size_t nameBytes = 0;
  size_t extensionBytes = 0;
  bool inExtension = false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    size_t width = 1;
    if (byte == '.') {
      // Refuses a leading period and a second one, so ".", ".." and "A.B.C" all fail here.
      if (inExtension || nameBytes == 0) return false;
      inExtension = true;
      continue;
    }
    if (isLeadByte(byte)) {
      if (i + 1 >= name.size() || !isTrailByte(static_cast<unsigned char>(name[i + 1]))) {
        return false;
      }
      width = 2;
      ++i;
    } else if (isForbiddenByte(byte)) {
      return false;
    }
    (inExtension ? extensionBytes : nameBytes) += width;
  }
  if (nameBytes < 1 || nameBytes > 8) return false;
  // A period needs something after it: "ABC." counts 0 extension bytes and fails, while "ABC"
  // passes.
  return inExtension ? extensionBytes >= 1 && extensionBytes <= 3 : true;
}

bool DosFileSystem::isDosName(const Bytes& name) {
  return isValidDosName(name);
}

Bytes upperAscii(std::string_view cp932) {
  Bytes result(cp932);
  for (size_t i = 0; i < result.size(); ++i) {
    if (isLeadByte(static_cast<unsigned char>(result[i]))) {
      // The second byte may have the value of a small letter; changing it would make another
      // character.
      ++i;
    } else {
      result[i] = upperByte(result[i]);
    }
  }
  return result;
}

Bytes trimDosPart(std::string_view part) {
  // A period is never the second byte of a double-byte character, so the last one found
  // is the real one.
  auto trimEnd = [](std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  // Blanks at the end go first: "ABC.   " becomes "ABC.", whose empty extension then drops the
  // period too.
  part = trimEnd(part);
  if (part == "." || part == "..") return Bytes(part);
  auto period = part.rfind('.');
  if (period == std::string_view::npos || period == 0) return Bytes(part);
  auto name = trimEnd(part.substr(0, period));
  auto extension = part.substr(period + 1);
  if (extension.empty()) return Bytes(name);
  return Bytes(name) + "." + Bytes(extension);
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folding byte by byte suits UTF-8, where no byte of a multi-byte character lies in the ASCII
    // range.
    if (upperByte(a[i]) != upperByte(b[i])) return false;
  }
  return true;
}

}  // namespace zentab
