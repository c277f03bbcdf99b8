// Reading the file list by index, with the list's own rule that the first empty slot ends it.
#pragma once

#include "program/program.h"

namespace zentab {

inline constexpr int kEntriesPerPage = 20;

// The entry at `index`, or the empty text outside the list's slots.
Bytes entryAt(const FileList& files, int index);

// The file after `current`: the next slot, or the first file when that slot is empty.
int nextFileIndex(const FileList& files, int current);

}  // namespace zentab
