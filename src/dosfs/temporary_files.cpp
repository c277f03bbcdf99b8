#include "dosfs/temporary_files.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace zentab {
namespace {

constexpr std::string_view kTemporaryPrefix = ".zentab-";

// The process that made a temporary file of ours, or 0 for any other name.
pid_t ownerOf(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  bool shaped = error == std::errc() && pid > 0 && end < name.data() + name.size() && *end == '-' &&
                static_cast<size_t>(name.data() + name.size() - end) == 7;
  return shaped ? pid : 0;
}

}  // namespace

std::string temporaryPattern(const std::filesystem::path& directory) {
  return (directory / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
      .string();
}

// A ZENTAB that was killed (SIGKILL, a crash, a power cut) cannot remove its temporary file.
void removeStaleTemporaries(const std::filesystem::path& directory) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(listing)) {
    pid_t owner = ownerOf(entry->d_name);
    if (owner == 0 || owner == self) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

}  // namespace zentab
