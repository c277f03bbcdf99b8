// What a reply's name leads to when it is no regular file: a pipe would block its reader, a
// device such as /dev/zero never ends and /dev/tty reads the keyboard. The viewer, the search and
// P name such a file and pass it over; the reader refuses it as well, on the descriptor it opened.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

// The kind of file `dosPath` names (a link is followed) as the screen says it, where it exists
// and is neither a regular file nor a directory; nothing otherwise.
std::optional<Bytes> nonRegularKind(const DosFileSystem& fs, const Bytes& dosPath);

}  // namespace zentab
