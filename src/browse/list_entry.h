// Reading the file list by index, with the list's own rule that the first empty slot ends it.
#pragma once

#include "program/program.h"

namespace zentab {

inline constexpr int kEntriesPerPage = 20;

// The entry at `index`, or the empty text outside the list's slots.
Bytes entryAt(const FileList& files, int index);

// The file after `current`: the next slot, or the first file when that slot is empty.
int nextFileIndex(const FileList& files, int current);

// An entry's extension field (bytes 10 to 12) less its padding blanks: where the working and
// the upload extension stand. What else the line holds (a name, a size, a date) never counts.
Bytes entryExtension(const Bytes& entry);
// A working file: its extension is upExt, so that R's "REN *.upExt" renames it. An empty upExt
// stands for files without an extension, as "REN *." has it.
bool isWorkingEntry(const Bytes& entry, const Bytes& upExt);
// Ready for upload: the extension UP.
bool isReadyEntry(const Bytes& entry);

}  // namespace zentab
