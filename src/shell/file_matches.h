// The files that a DOS path names for DEL, REN and COPY: with wildcards in its last part,
// every file of the directory (as DOS sees it) that matches; without, the one file the path
// names. Directories are never among them.
#pragma once

#include <filesystem>
#include <vector>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"
#include "shell/dos_pattern.h"

namespace zentab {

struct FileMatch {
  std::filesystem::path hostPath;
  DosName name;  // the host's name in CP932, in the host's case
};

std::vector<FileMatch> matchingFiles(const DosFileSystem& fs, const Bytes& dosPath);

// The DOS form of one host name: CP932 when it converts, else the bytes as they are.
Bytes dosNameOf(const std::filesystem::path& hostPath);

// A name joined to the directory part of a path as written ("A:\UP\" + "X", "A:" + "X").
Bytes joinDosPath(const Bytes& directory, const Bytes& name);

}  // namespace zentab
