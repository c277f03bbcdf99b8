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

// The entry of `directory` that DOS would take for `name`: the exact name, else the first
// (in byte order, so that the choice never depends on the host's order) that differs only
// in the case of ASCII letters.
std::optional<fs::path> lookUp(const fs::path& directory, const std::string& name) {
  if (entryExists(directory / name)) return directory / name;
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

}  // namespace

DosFileSystem::DosFileSystem(const Environment& environment, fs::path currentDirectory)
    : environment_(environment), currentDirectory_(std::move(currentDirectory)) {}

DosFileSystem::Resolution DosFileSystem::resolve(const Bytes& dosPath) const {
  std::string_view rest = dosPath;
  fs::path current;
  // A drive's directory, like the host's root, is a root: ".." there stays where it is. Only
  // a path relative to the current directory may climb above where it started.
  bool rooted = true;
  int depth = 0;  // parts taken below where the path started
  if (startsWithDrive(rest)) {
    std::string variable = "ZENTAB_DRIVE_";
    variable += static_cast<char>(rest[0] >= 'a' ? rest[0] - ('a' - 'A') : rest[0]);
    auto directory = environment_.get(variable);
    if (!directory || directory->empty()) return {{}, err::kPathNotFound};
    current = currentDirectory_ / *directory;  // an absolute value stands on its own
    rest.remove_prefix(2);
  } else if (!rest.empty() && isPathSeparator(rest[0])) {
    current = "/";
  } else {
    current = currentDirectory_;
    rooted = false;
  }

  auto parts = splitPathParts(rest);
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    if (!isHostDirectory(current)) return {{}, err::kPathNotFound};
    Bytes part = trimDosPart(parts[i]);
    if (part.empty() || part.find('\0') != Bytes::npos) return {{}, err::kBadFileName};
    if (part == ".") continue;
    if (part == "..") {
      // Taken back by name, not by the host: through a linked directory the host would go
      // to the link target's parent, which may lie outside the drive.
      if (depth > 0) {
        current = current.parent_path();
        --depth;
      } else if (!rooted) {
        current /= part;
      }
      continue;
    }
    auto hostName = names_.toHost(part);
    if (!hostName) return {{}, err::kBadFileName};
    auto found = lookUp(current, *hostName);
    if (found) {
      current = *found;
    } else if (last) {
      current /= *hostName;
    } else {
      return {{}, err::kPathNotFound};
    }
    ++depth;
  }
  if (parts.empty() && !isHostDirectory(current)) return {{}, err::kPathNotFound};
  return {current, 0};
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
