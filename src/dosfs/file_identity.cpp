/*
 * Turns stat results into identities and identities into text and back. The lookups by path and by
 * descriptor all go through identityFromStatus, so what they return can be compared field by
 * field. Writing and reading share one field order: device, inode, size, modification time.
 */
#include "dosfs/file_identity.h"

#include <sys/stat.h>

#include <charconv>
#include <system_error>

namespace zentab {

FileIdentity identityFromStatus(const struct stat& status) {
  return FileIdentity{
      static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
      static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

namespace {

template <typename Number>
bool readNumber(std::string_view text, Number& number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character that does not fit, so the end is checked too: "12x" is
  // refused, not read as 12.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string identityText(const FileIdentity& identity, char separator) {
  // The time can be negative, so a separator of "-" or a digit would make the text ambiguous.
  return std::to_string(identity.device) + separator + std::to_string(identity.inode) + separator +
         std::to_string(identity.size) + separator + std::to_string(identity.modified);
}

bool readIdentity(std::span<const std::string_view> fields, size_t from, FileIdentity& identity) {
  FileIdentity read;
  // The count is tested first, which keeps the indexing in range; the caller's identity changes
  // only once all four numbers are read.
  if (fields.size() != from + 4 || !readNumber(fields[from], read.device) ||
      !readNumber(fields[from + 1], read.inode) || !readNumber(fields[from + 2], read.size) ||
      !readNumber(fields[from + 3], read.modified)) {
    return false;
  }
  identity = read;
  return true;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  struct stat status{};
  // lstat reports a link as a link, so it fails the regular file test.
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return identityFromStatus(status);
}

std::optional<FileIdentity> identityReached(const std::filesystem::path& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identityFromStatus(status);
}

std::optional<FileIdentity> identityOf(int fd) {
  struct stat status{};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return identityFromStatus(status);
}

}  // namespace zentab
