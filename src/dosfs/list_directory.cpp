// A directory of a million names is listed at every list build: the host's names are read
// into one block of bytes, and each entry is looked at and handed on one at a time, so that
// a name costs its bytes and a few more, not a path and an entry of its own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/dos_name.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

// Size and time as DOS shows them, from one look at the entry; false when the entry cannot
// be examined (a dangling link), which DOS could not open either. `directoryFd`, where it is
// open, lets the name be looked up in its directory alone rather than along the whole path.
bool describe(int directoryFd, const char* name, DirectoryEntry& entry) {
  struct stat info{};
  if (::fstatat(directoryFd, name, &info, 0) != 0) return false;
  entry.directory = S_ISDIR(info.st_mode);
  entry.size = S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0;
  auto sinceEpoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  entry.modified = std::chrono::file_clock::from_sys(
      std::chrono::sys_time<std::chrono::nanoseconds>(sinceEpoch));
  return true;
}

// The DOS name of a host entry, when it has one that leads back to the same entry.
std::optional<Bytes> dosNameOf(const NameCodec& names, std::string_view hostName) {
  auto cp932 = names.toDos(hostName);
  if (!cp932 || !isValidDosName(*cp932)) return std::nullopt;
  // Some characters share one CP932 form; such a name could not be opened by its bytes.
  auto back = names.toHost(*cp932);
  if (!back || *back != hostName) return std::nullopt;
  return upperAscii(*cp932);
}

std::string foldAsciiCase(std::string_view name) {
  std::string folded(name);
  for (char& byte : folded) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - ('a' - 'A'));
  }
  return folded;
}

std::uint64_t foldedHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char byte : name) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - ('a' - 'A'));
    hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  }
  return hash | 1;  // 0 marks a free slot
}

// The host names that differ only in the case of ASCII letters share one DOS name, which opens
// the name written in upper case if there is one, else the first in byte order (as a path's
// lookup chooses). Only that one is listed: another would show the first one's text under its
// line, and a command over the list would act on that file twice.
struct NameChoice {
  bool exact = false;  // a host name is the DOS name itself
  std::string first;
};

// The host's names in its order, each ended by a NUL, and which of them open another name.
class HostNames {
 public:
  // Reads the names of the open directory; false when the reading failed.
  bool read(DIR* directory) {
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(directory);
      if (entry == nullptr) break;
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      bytes_.append(name);
      bytes_.push_back('\0');
      ++count_;
    }
    if (errno != 0) return false;
    findSharedNames();
    return true;
  }

  // Calls `visit(name)` for each name that opens its own entry, in the host's order.
  template <class Visit>
  void forEachOwnName(Visit&& visit) const {
    for (std::size_t at = 0; at < bytes_.size();) {
      const std::string_view name(bytes_.data() + at);
      at += name.size() + 1;
      if (opensItself(name)) visit(name);
    }
  }

 private:
  // The names whose folded form another name may share (the same hash) get their choice.
  void findSharedNames() {
    std::size_t slots = 16;
    while (slots < 2 * count_) slots *= 2;
    std::vector<std::uint64_t> table(slots, 0);
    std::vector<std::uint64_t> shared;
    for (std::size_t at = 0; at < bytes_.size();) {
      const std::string_view name(bytes_.data() + at);
      at += name.size() + 1;
      const std::uint64_t hash = foldedHash(name);
      for (std::size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
        if (table[slot] == 0) {
          table[slot] = hash;
          break;
        }
        if (table[slot] == hash) {
          shared.push_back(hash);
          break;
        }
      }
    }
    if (shared.empty()) return;
    std::sort(shared.begin(), shared.end());
    shared_ = std::move(shared);
    forEachName([&](std::string_view name) {
      if (!isShared(name)) return;
      NameChoice& choice = choices_[foldAsciiCase(name)];
      choice.exact = choice.exact || name == foldAsciiCase(name);
      if (choice.first.empty() || name < choice.first) choice.first = std::string(name);
    });
  }

  template <class Visit>
  void forEachName(Visit&& visit) const {
    for (std::size_t at = 0; at < bytes_.size();) {
      const std::string_view name(bytes_.data() + at);
      at += name.size() + 1;
      visit(name);
    }
  }

  bool isShared(std::string_view name) const {
    return !shared_.empty() && std::binary_search(shared_.begin(), shared_.end(), foldedHash(name));
  }

  bool opensItself(std::string_view name) const {
    if (!isShared(name)) return true;
    const NameChoice& choice = choices_.at(foldAsciiCase(name));
    return choice.exact ? name == foldAsciiCase(name) : name == choice.first;
  }

  std::string bytes_;
  std::size_t count_ = 0;
  std::vector<std::uint64_t> shared_;  // sorted
  std::map<std::string, NameChoice> choices_;
};

}  // namespace

void DosFileSystem::forEachDirectoryEntry(const Bytes& dosPath,
                                          const std::function<void(DirectoryEntry&)>& visit,
                                          bool withHostPaths) const {
  Bytes where = sjis("ディレクトリ ") + dosPath + sjis(" を調べるとき");
  fs::path directory = hostPath(dosPath, where);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    throw Failure(errno == EACCES ? err::kAccessDenied : err::kPathNotFound, where);
  }
  // fdopendir takes the descriptor: closedir closes both.
  struct Opened {
    DIR* stream;
    int fd;
    ~Opened() {
      if (stream != nullptr) {
        ::closedir(stream);
      } else {
        ::close(fd);
      }
    }
  } opened{::fdopendir(fd), fd};
  if (opened.stream == nullptr) throw Failure(err::kPathNotFound, where);

  HostNames names;
  if (!names.read(opened.stream)) throw Failure(err::kDeviceError, where);

  DirectoryEntry entry;
  for (const char* dots : {".", ".."}) {
    entry.name = dots;
    entry.extension.clear();
    if (!describe(fd, dots, entry)) continue;
    entry.hostPath = withHostPaths ? directory / dots : fs::path();
    visit(entry);
  }
  names.forEachOwnName([&](std::string_view hostName) {
    auto name = dosNameOf(names_, hostName);
    if (!name) return;
    auto period = name->find('.');
    entry.name = name->substr(0, period);
    entry.extension = period != Bytes::npos ? name->substr(period + 1) : Bytes();
    // The names lie one after the other, each ended by its NUL.
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
    if (!describe(fd, hostName.data(), entry)) return;
    entry.hostPath = withHostPaths ? directory / hostName : fs::path();
    visit(entry);
  });
}

std::vector<DirectoryEntry> DosFileSystem::listDirectory(const Bytes& dosPath) const {
  std::vector<DirectoryEntry> entries;
  forEachDirectoryEntry(
      dosPath, [&](DirectoryEntry& entry) { entries.push_back(std::move(entry)); }, true);
  return entries;
}

}  // namespace zentab
