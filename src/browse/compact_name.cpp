#include "browse/compact_name.h"

#include <algorithm>

namespace zentab {

namespace {
constexpr int kNameField = 8;
}

Bytes compactBase(const Bytes& entry) {
  int blank = findText(entry, " ");
  // A listed entry always has a blank after its name; without one the whole name field counts.
  int length = blank == 0 ? kNameField : std::min(blank - 1, kNameField);
  return leftText(entry, length);
}

Bytes compactName(const Bytes& entry) {
  return compactBase(entry) + midText(entry, 9, 4);
}

}  // namespace zentab
