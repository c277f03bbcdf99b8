/*
 * Rebuilds a file name from the fixed columns of a list entry.
 */
#include "base/bytes.h"
#include "browse/viewer.h"

namespace zentab {

namespace {

Bytes withoutTrailingBlanks(Bytes text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

Bytes entryFileName(const Bytes& entry) {
  Bytes name = withoutTrailingBlanks(leftText(entry, 8));
  Bytes extension = withoutTrailingBlanks(midText(entry, 10, 3));
  // Byte 9 is skipped, and a blank extension leaves no trailing period.
  return extension.empty() ? name : name + "." + extension;
}

}  // namespace zentab
