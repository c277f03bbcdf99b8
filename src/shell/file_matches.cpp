/*
 * Turns a DOS path into the host files it names, each with its name split into base and extension.
 * A wildcard last part is tested against the directory's listing, while a plain path is resolved
 * to one host path and looked up on disk. An empty result means that nothing matched.
 */
#include "shell/file_matches.h"

#include <system_error>

#include "base/sjis.h"
#include "dosfs/dos_path_parts.h"

namespace zentab {

Bytes dosNameOf(const std::filesystem::path& hostPath) {
  std::string host = hostPath.filename().string();
  return utf8ToCp932(host).value_or(host);
}

namespace {

Bytes dosNameOf(const DosFileSystem& fs, const std::filesystem::path& hostPath) {
  std::string host = hostPath.filename().string();
  return fs.names().toDos(host).value_or(host);
}

}  // namespace

Bytes joinDosPath(const Bytes& directory, const Bytes& name) {
  if (directory.empty()) return name;
  // The added "x" probes the ending: "A:\UP\" leaves "x" as the last part, but "A:\UP" gives "UPx"
  // and so needs a separator.
  PathParts parts = splitLastPart(directory + "x");
  if (parts.last == "x") return directory + name;  // it ends with a separator or a drive
  return directory + "\\" + name;
}

std::vector<FileMatch> matchingFiles(const DosFileSystem& fs, const Bytes& dosPath) {
  std::vector<FileMatch> matches;
  PathParts parts = splitLastPart(dosPath);
  if (holdsWildcard(parts.last)) {
    for (const DirectoryEntry& entry : fs.listDirectory(directoryPath(parts))) {
      // The pattern is tested against the listing's name, but the match carries the name converted
      // from the host file.
      if (entry.directory || !matchesPattern(parts.last, {entry.name, entry.extension})) continue;
      matches.push_back({entry.hostPath, splitDosName(dosNameOf(fs, entry.hostPath))});
    }
    return matches;
  }
  if (parts.last.empty()) return matches;
  auto host = fs.hostPath(dosPath);
  std::error_code ignored;
  auto status = std::filesystem::status(host, ignored);
  // The first status follows links and this one does not, so a link to a directory is still left
  // out below.
  auto linkStatus = std::filesystem::symlink_status(host, ignored);
  // A dangling link is still a name in the directory that DEL and REN can act on.
  bool present = std::filesystem::exists(status) || std::filesystem::is_symlink(linkStatus);
  if (present && !std::filesystem::is_directory(status)) {
    matches.push_back({host, splitDosName(dosNameOf(fs, host))});
  }
  return matches;
}

}  // namespace zentab
