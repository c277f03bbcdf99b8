#include "dosfs/dos_file_system.h"

#include <optional>
#include <string>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

bool entryExists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

bool isHostDirectory(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(fs::status(path, ignored));
}

// An entry found under its exact name; `directory` when it is one itself, not through a link.
// Finding it proves that the path up to it leads through directories.
struct Entry {
  fs::path path;
  bool directory = false;
};

std::optional<Entry> exactEntry(const fs::path& directory, const std::string& name) {
  std::error_code ignored;
  fs::path exact = directory / name;
  const fs::file_status status = fs::symlink_status(exact, ignored);
  if (!fs::exists(status)) return std::nullopt;
  return Entry{std::move(exact), fs::is_directory(status)};
}

// The first entry of `directory` (in byte order, so that the choice never depends on the
// host's order) that differs from `name` only in the case of ASCII letters.
std::optional<fs::path> caseBlindEntry(const fs::path& directory, const std::string& name) {
  std::optional<std::string> best;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (equalIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
      best = candidate;
    }
  }
  if (!best) return std::nullopt;
  return directory / *best;
}

// Where a walk along a path's parts stands: `depth` parts below where it started, and
// `directory` when `current` is known to be a directory.
struct PathWalk {
  fs::path current;
  bool rooted;  // started at a drive's directory or the host's root
  int depth = 0;
  bool directory = false;

  // ".." is taken back by name, not by the host: through a linked directory the host would go
  // to the link target's parent, which may lie outside the drive. A drive's directory, like
  // the host's root, is a root: ".." there stays where it is. Only a path relative to the
  // current directory may climb above where it started.
  void climb() {
    if (depth > 0) {
      current = current.parent_path();
      --depth;
    } else if (!rooted) {
      current /= "..";
      directory = false;
    }
  }

  // A named part: its exact entry, else one that differs only in case, else (for the last
  // part, which may be about to be made) the name itself. False when nothing stands there.
  bool descend(const std::string& hostName, std::optional<Entry> exact, bool last) {
    if (exact) {
      current = std::move(exact->path);
      directory = exact->directory;
    } else if (auto found = caseBlindEntry(current, hostName)) {
      current = std::move(*found);
      directory = false;
    } else if (last) {
      current /= hostName;
      directory = false;
    } else {
      return false;
    }
    ++depth;
    return true;
  }
};

}  // namespace

DosFileSystem::DosFileSystem(const Environment& environment, fs::path currentDirectory)
    : environment_(environment), currentDirectory_(std::move(currentDirectory)) {}

std::optional<DosFileSystem::Start> DosFileSystem::startOf(const Bytes& dosPath) const {
  Start start{{}, dosPath, true};
  if (startsWithDrive(start.rest)) {
    std::string variable = "ZENTAB_DRIVE_";
    const char drive = start.rest[0];
    variable += static_cast<char>(drive >= 'a' ? drive - ('a' - 'A') : drive);
    auto directory = environment_.get(variable);
    if (!directory || directory->empty()) return std::nullopt;
    // An absolute value stands on its own.
    start.directory = (currentDirectory_ / *directory).native();
    start.rest.remove_prefix(2);
  } else if (!start.rest.empty() && isPathSeparator(start.rest[0])) {
    start.directory = "/";
  } else {
    start.directory = currentDirectory_.native();
    start.rooted = false;
  }
  return start;
}

// Joined as plain text: opening a reply should not cost more than the host's own lookup.
std::optional<std::string> DosFileSystem::directHostPath(const Bytes& dosPath) const {
  auto start = startOf(dosPath);
  if (!start) return std::nullopt;
  auto parts = splitPathParts(start->rest);
  if (parts.empty()) return std::nullopt;
  std::string path = std::move(start->directory);
  for (const auto& written : parts) {
    Bytes part = trimDosPart(written);
    if (part.empty() || part.find('\0') != Bytes::npos || part == "." || part == "..") {
      return std::nullopt;
    }
    auto hostName = names_.toHost(part);
    if (!hostName) return std::nullopt;
    if (path.empty() || path.back() != '/') path += '/';
    path += *hostName;
  }
  return path;
}

DosFileSystem::Resolution DosFileSystem::resolve(const Bytes& dosPath) const {
  auto start = startOf(dosPath);
  if (!start) return {{}, err::kPathNotFound};
  PathWalk walk{fs::path(std::move(start->directory)), start->rooted};
  auto parts = splitPathParts(start->rest);
  // Every part must stand in a directory. That is asked of the host only where nothing has
  // shown it yet: an entry found under its exact name shows it for the path it lies in.
  auto inDirectory = [&walk] {
    return walk.directory || (walk.directory = isHostDirectory(walk.current));
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    Bytes part = trimDosPart(parts[i]);
    const bool written = !part.empty() && part.find('\0') == Bytes::npos;
    const bool named = written && part != "." && part != "..";
    auto hostName = named ? names_.toHost(part) : std::nullopt;
    auto exact = hostName ? exactEntry(walk.current, *hostName) : std::nullopt;
    if (!exact && !inDirectory()) return {{}, err::kPathNotFound};
    if (!written) return {{}, err::kBadFileName};
    if (part == ".") continue;
    if (part == "..") {
      walk.climb();
      continue;
    }
    if (!hostName) return {{}, err::kBadFileName};
    if (!walk.descend(*hostName, std::move(exact), i + 1 == parts.size())) {
      return {{}, err::kPathNotFound};
    }
  }
  if (parts.empty() && !isHostDirectory(walk.current)) return {{}, err::kPathNotFound};
  return {std::move(walk.current), 0};
}

fs::path DosFileSystem::hostPath(const Bytes& dosPath) const {
  return hostPath(dosPath, sjis("パス ") + dosPath + sjis(" を探すとき"));
}

fs::path DosFileSystem::hostPath(const Bytes& dosPath, const Bytes& where) const {
  auto resolution = resolve(dosPath);
  if (resolution.error != 0) throw Failure(resolution.error, where);
  return resolution.path;
}

std::optional<fs::path> DosFileSystem::findHostPath(const Bytes& dosPath) const {
  auto resolution = resolve(dosPath);
  if (resolution.error != 0) return std::nullopt;
  return resolution.path;
}

bool DosFileSystem::isDirectory(const Bytes& dosPath) const {
  auto path = findHostPath(dosPath);
  return path && isHostDirectory(*path);
}

bool DosFileSystem::exists(const Bytes& dosPath) const {
  auto path = findHostPath(dosPath);
  return path && entryExists(*path);
}

}  // namespace zentab
