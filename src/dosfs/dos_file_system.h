// DOS paths over the host's file system: "\" and "/" separate parts, "X:" is the host
// directory named by ZENTAB_DRIVE_X, names are CP932 inside and UTF-8 on the host, and every
// part is looked up without regard to the case of ASCII letters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "dosfs/name_codec.h"

namespace zentab {

struct DirectoryEntry {
  Bytes name;       // CP932, ASCII letters in upper case, 1-8 bytes
  Bytes extension;  // CP932, upper case, 0-3 bytes
  bool directory = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  std::filesystem::path hostPath;
};

class DosFileSystem {
 public:
  // `currentDirectory` is the host directory that relative paths start from.
  DosFileSystem(const Environment& environment, std::filesystem::path currentDirectory);

  const std::filesystem::path& currentDirectory() const { return currentDirectory_; }
  // The conversions of names, opened once for the file system's life.
  const NameCodec& names() const { return names_; }

  // The host path of a DOS path. Every directory part must exist (found case-insensitively),
  // else Failure(err::kPathNotFound); so must a drive. The last part is the existing entry
  // that matches it, or the name as written when there is none.
  std::filesystem::path hostPath(const Bytes& dosPath) const;
  // The same, with `where` as the note of the failure (what the caller was doing).
  std::filesystem::path hostPath(const Bytes& dosPath, const Bytes& where) const;
  // The same lookup without a failure: nullopt where hostPath would fail.
  std::optional<std::filesystem::path> findHostPath(const Bytes& dosPath) const;

  // The host path that takes every part as its name converts, without asking the host. Where
  // the host finds an entry there, it is the one hostPath finds: exact names come first.
  // Nothing for a path with a "." or ".." part or a name that hostPath would refuse.
  std::optional<std::string> directHostPath(const Bytes& dosPath) const;

  // Whether the DOS path names an existing directory (or any existing entry); never fail.
  bool isDirectory(const Bytes& dosPath) const;
  bool exists(const Bytes& dosPath) const;

  // The entries of a directory that DOS can see (8.3 names convertible to CP932), plus "."
  // and "..", in the host's order. Failure(err::kPathNotFound) when it does not exist.
  std::vector<DirectoryEntry> listDirectory(const Bytes& dosPath) const;
  // The same entries handed to `visit` one at a time, so that a listing of a crowded directory
  // holds no more than its names; `hostPath` stays empty unless `withHostPaths`.
  void forEachDirectoryEntry(const Bytes& dosPath,
                             const std::function<void(DirectoryEntry&)>& visit,
                             bool withHostPaths = false) const;

  // True when a DOS name (one part, no path) is a valid 8.3 name.
  static bool isDosName(const Bytes& name);

 private:
  struct Resolution {
    std::filesystem::path path;
    int error = 0;  // 0, or the error number hostPath fails with
  };
  // Where a path starts: the host directory, the parts after a drive or a root, and whether
  // that directory is a root (".." stays there). Nothing for an unset drive.
  struct Start {
    std::string directory;
    std::string_view rest;
    bool rooted = true;
  };
  std::optional<Start> startOf(const Bytes& dosPath) const;
  Resolution resolve(const Bytes& dosPath) const;

  const Environment& environment_;
  std::filesystem::path currentDirectory_;
  NameCodec names_;
};

}  // namespace zentab
