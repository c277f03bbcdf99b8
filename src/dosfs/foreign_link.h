// A symbolic link that someone else put where they may write, to a file whose owner is not the
// link's: read through it, whoever runs the program (root above all) would put that file's text
// into the viewer, the search and the PAD. Such a link is refused, as the kernel refuses to
// follow one in a shared sticky directory; a link of the user's own, one whose owner owns the
// file, and every file of another owner that is no such link are read as before (a mount that
// gives every file mode 0777 has no links to refuse).
#pragma once

#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

// Why the entry at `path` is such a link, as the screen says it after the entry's name; nothing
// for any other entry.
std::optional<Bytes> foreignLink(const std::filesystem::path& path);
// The same for the entry that a DOS path names.
std::optional<Bytes> foreignLink(const DosFileSystem& fs, const Bytes& dosPath);

// The same for the file `opened` that was opened through `path`: the judgement holds for the
// file that was read, also where the name was changed around the open (then that is the reason,
// where others may write the directory).
std::optional<Bytes> foreignLink(const std::filesystem::path& path, int opened);

}  // namespace zentab
