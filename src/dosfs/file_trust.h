// Whose a file or a directory is, judged as ssh and git judge the files they trust. The
// program's own files (a record, a working copy, the listing) must be the user's and writable by
// nobody else; a directory that someone else may write may hold what they put there.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace zentab {

// Whether someone besides the user may add, remove or rename entries of the directory: everyone,
// or a group that is not the owner's alone, may write it, or its owner is neither the user nor
// root.
bool othersMayWrite(const struct stat& directory);
// The same for the directory at `path` (a link followed); false where it cannot be examined.
bool othersMayWrite(const std::filesystem::path& directory);

// Why the entry at `path` is not one of the program's own files, as the screen says it after
// the entry's name (" は他のユーザーのものです"): a symbolic link, not a regular file (unless any
// type will do), another owner, writable by others (or by a group that is not the owner's
// alone). Nothing for a file of our own, or where there is no entry at all.
enum class EntryType { kRegularFile, kAny };
std::optional<Bytes> whyNotOurs(const std::filesystem::path& path,
                                EntryType type = EntryType::kRegularFile);

// A user's name for the screen (CP932), or "uid N" where the system knows none.
Bytes userName(uid_t user);

}  // namespace zentab
