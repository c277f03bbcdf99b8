/*
 * Finds entries by slot number and tells working files from ready ones by the extension in the
 * entry's text.
 */
#include "browse/list_entry.h"

namespace zentab {

Bytes entryAt(const FileList& files, int index) {
  if (index < 0 || index >= kFileSlots) return {};
  return files[static_cast<size_t>(index)];
}

int nextFileIndex(const FileList& files, int current) {
  // Past the last slot entryAt gives the empty text, so a full list wraps to 0 too.
  return entryAt(files, current + 1).empty() ? 0 : current + 1;
}

Bytes entryExtension(const Bytes& entry) {
  Bytes extension = midText(entry, 10, 3);
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  return extension;
}

bool isWorkingEntry(const Bytes& entry, const Bytes& upExt) {
  return !entry.empty() && entryExtension(entry) == upExt;
}

bool isReadyEntry(const Bytes& entry) {
  return entryExtension(entry) == "UP";
}

}  // namespace zentab
