// Where the program keeps its files in TMP. TMP is a bare prefix joined to file names; where
// others may write the directory it names (the system's /tmp), what the program keeps there
// (the listing, working copies, their records, copies set aside) could be planted, replaced or
// forged by them. There the program works in a directory of its own inside it, named for the
// user and open to nobody else, checked at every start as ssh checks ~/.ssh.
#pragma once

#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/private_directory.h"

namespace zentab {

struct TmpPlace {
  // The directory that TMP names on the host; nothing where it is not there.
  std::optional<std::filesystem::path> directory;
  bool shared = false;  // others may write it
  // Where it is shared: the program's own directory inside it, the prefix that names it, and
  // what keeps it from being private as it stands (kMissing: it is made at the start).
  std::filesystem::path privateDirectory;
  Bytes privatePrefix;
  PrivateDirectoryFault fault = PrivateDirectoryFault::kNone;
};

// The place of the TMP prefix `prefix`, looked at without changing anything.
TmpPlace tmpPlaceOf(const DosFileSystem& fs, const Bytes& prefix);

// The same where the program is to work there: the private directory of a shared TMP made
// where it is missing, and checked. Failure 75 where it fails the checks, with what is wrong
// and what to do.
TmpPlace enterTmpPlace(const DosFileSystem& fs, const Bytes& prefix);

// What the private directory's state is, for the command line ("another user's", "made at the
// start, mode 0700", ...).
const char* privateDirectoryState(PrivateDirectoryFault fault);

// The prefix for the program's files in the place: `prefix` itself where nobody else may write
// TMP's directory (or where that is not there, which the list build reports), else that of the
// private directory.
inline Bytes workingPrefix(const TmpPlace& place, const Bytes& prefix) {
  return place.shared ? place.privatePrefix : prefix;
}

}  // namespace zentab
