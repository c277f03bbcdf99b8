// Renaming that never replaces the file at the new name.
#pragma once

#include <filesystem>

namespace zentab {

// 0, or the errno of the refusal (EEXIST when `to` is taken). Where the file system lacks
// RENAME_NOREPLACE a hard link does the same; where it has no hard links either, a check made
// just before the rename stands.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zentab
