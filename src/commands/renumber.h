// Closing the gap that deleting a file leaves in the running numbers of its series.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "program/list_entry.h"

namespace zentab {

struct Rename {
  Bytes oldName;  // compactName forms
  Bytes newName;
  bool operator==(const Rename&) const = default;
};

// The renames, in the order they must run, after the listed entry `deleted` of `entries` (the
// list as it was before the deletion) has been deleted. The running number is the last run of
// ASCII digits in the deleted file's name; every later entry whose name has the same bytes
// around a run of the same width and a greater number takes its own number minus one, with
// its own extension. Nothing is renamed when the name has no digits, or when another listed
// file (the other extension) still carries the deleted number, since no gap has opened then.
std::vector<Rename> renumberAfterDelete(std::span<const ListEntry> entries, size_t deleted);

// The first name of `name`'s series (a compact name) from its own number upwards, of the same
// width and extension, that `taken` does not refuse; nullopt when the width runs out. A name
// without digits is its only candidate.
std::optional<Bytes> firstFreeInSeries(const Bytes& name,
                                       const std::function<bool(const Bytes&)>& taken);

}  // namespace zentab
