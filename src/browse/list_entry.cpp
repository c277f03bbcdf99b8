#include "browse/list_entry.h"

namespace zentab {

Bytes entryAt(const FileList& files, int index) {
  if (index < 0 || index >= kFileSlots) return {};
  return files[static_cast<size_t>(index)];
}

int nextFileIndex(const FileList& files, int current) {
  return entryAt(files, current + 1).empty() ? 0 : current + 1;
}

}  // namespace zentab
