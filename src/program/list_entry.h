// One entry of the reply list: the line of the sorted listing that named the reply, as the
// list shows it. Bytes 1 to 8 are the name field, byte 9 the period, bytes 10 to 12 the
// extension field (both padded with blanks), then the size and the date.
#pragma once

#include <compare>
#include <utility>

#include "base/bytes.h"

namespace zentab {

class ListEntry {
 public:
  ListEntry() = default;
  explicit ListEntry(Bytes line) : line_(std::move(line)) {}

  // The listing line, as the list shows it.
  const Bytes& line() const { return line_; }
  bool empty() const { return line_.empty(); }

  // NAME.EXT: both fields less their padding, without the period when the extension is blank.
  // The reply's file in the reply directory.
  Bytes fileName() const;
  // The name as command lines give it: the bytes before the first blank (at most 8), then
  // bytes 9 to 12 as they stand, so a two-letter extension keeps a trailing blank.
  Bytes compactName() const;
  // The part of compactName before the period.
  Bytes compactBase() const;
  // The first three bytes, which the board table's items address.
  Bytes boardCode() const { return leftText(line_, 3); }
  // Bytes 10 to 12 as they stand.
  Bytes extensionField() const { return midText(line_, 10, 3); }
  // The extension field less its padding: where the working and the upload extension stand.
  // What else the line holds (a name, a size, a date) never counts.
  Bytes extension() const;
  // A working file: its extension is upExt, so that R's "REN *.upExt" renames it. An empty
  // upExt stands for files without an extension, as "REN *." has it.
  bool isWorking(const Bytes& upExt) const { return !empty() && extension() == upExt; }
  // Ready for upload: the extension UP.
  bool isReady() const { return extension() == "UP"; }

  auto operator<=>(const ListEntry&) const = default;

 private:
  Bytes line_;
};

}  // namespace zentab
