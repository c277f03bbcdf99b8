#include "program/list_entry.h"

#include <algorithm>

namespace zentab {

namespace {

constexpr int kNameField = 8;

Bytes withoutTrailingBlanks(Bytes text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

Bytes ListEntry::extension() const {
  return withoutTrailingBlanks(extensionField());
}

Bytes ListEntry::fileName() const {
  Bytes name = withoutTrailingBlanks(leftText(line_, kNameField));
  Bytes extension = this->extension();
  return extension.empty() ? name : name + "." + extension;
}

Bytes ListEntry::compactBase() const {
  int blank = findText(line_, " ");
  // A listed entry always has a blank after its name; without one the whole name field counts.
  int length = blank == 0 ? kNameField : std::min(blank - 1, kNameField);
  return leftText(line_, length);
}

Bytes ListEntry::compactName() const {
  return compactBase() + midText(line_, kNameField + 1, 4);
}

}  // namespace zentab
