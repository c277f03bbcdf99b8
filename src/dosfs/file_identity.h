// Which file a name holds, and whether it has changed: the device and inode say which file it
// is (a rename keeps them), the size and modification time whether its bytes were touched.
// The reply directory's commands compare what they showed or copied with what the name gives
// now, so that a file another program put in its place is never deleted or overwritten in its
// stead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct stat;

namespace zentab {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch

  bool sameFile(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileIdentity&) const = default;
};

// The regular file at `path` itself (a link is not followed); nullopt when there is none.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);
// Whatever `path` leads to, a link followed and a directory too; nullopt when nothing.
std::optional<FileIdentity> identityReached(const std::filesystem::path& path);
// What an open descriptor is.
std::optional<FileIdentity> identityOf(int fd);
// What a stat() or fstat() said.
FileIdentity identityFromStatus(const struct stat& status);

// An identity as the records on disk hold it: its four numbers between `separator`s; read
// back from the fields of a line from `from` on, which must be exactly its four.
std::string identityText(const FileIdentity& identity, char separator);
bool readIdentity(std::span<const std::string_view> fields, size_t from, FileIdentity& identity);

}  // namespace zentab
