#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/dos_name.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

// Size and time as DOS shows them, from one look at the entry (a directory of thousands of
// files is listed at every list build); false when the entry cannot be examined (a dangling
// link), which DOS could not open either.
// `directoryFd`, where it is open, lets the name be looked up in its directory alone rather
// than along the whole path again.
bool describe(const fs::path& path, DirectoryEntry& entry, int directoryFd = -1) {
  struct stat info{};
  int looked = directoryFd >= 0 ? ::fstatat(directoryFd, path.filename().c_str(), &info, 0)
                                : ::stat(path.c_str(), &info);
  if (looked != 0) return false;
  entry.directory = S_ISDIR(info.st_mode);
  entry.size = S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0;
  auto sinceEpoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  entry.modified = std::chrono::file_clock::from_sys(
      std::chrono::sys_time<std::chrono::nanoseconds>(sinceEpoch));
  entry.hostPath = path;
  return true;
}

// The DOS name of a host entry, when it has one that leads back to the same entry.
std::optional<Bytes> dosNameOf(const NameCodec& names, const std::string& hostName) {
  auto cp932 = names.toDos(hostName);
  if (!cp932 || !isValidDosName(*cp932)) return std::nullopt;
  // Some characters share one CP932 form; such a name could not be opened by its bytes.
  auto back = names.toHost(*cp932);
  if (!back || *back != hostName) return std::nullopt;
  return upperAscii(*cp932);
}

// The host names that differ only in the case of ASCII letters share one DOS name, which opens
// the name written in upper case if there is one, else the first in byte order (as a path's
// lookup chooses). Only that one is listed: another would show the first one's text under its
// line, and a command over the list would act on that file twice.
struct NameChoice {
  bool exact = false;  // a host name is the DOS name itself
  std::string first;
};

std::string foldAsciiCase(std::string name) {
  for (char& byte : name) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - ('a' - 'A'));
  }
  return name;
}

bool opensItself(const std::string& hostName, const NameChoice& choice) {
  return choice.exact ? hostName == foldAsciiCase(hostName) : hostName == choice.first;
}

}  // namespace

std::vector<DirectoryEntry> DosFileSystem::listDirectory(const Bytes& dosPath) const {
  Bytes where = sjis("ディレクトリ ") + dosPath + sjis(" を調べるとき");
  fs::path directory = hostPath(dosPath, where);
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) {
    throw Failure(error == std::errc::permission_denied ? err::kAccessDenied : err::kPathNotFound,
                  where);
  }

  std::vector<DirectoryEntry> entries;
  for (const char* dots : {".", ".."}) {
    DirectoryEntry entry;
    entry.name = dots;
    if (describe(directory / dots, entry)) entries.push_back(std::move(entry));
  }
  std::vector<fs::path> paths;
  std::unordered_map<std::string, NameChoice> choices;
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::string hostName = it->path().filename().string();
    NameChoice& choice = choices[foldAsciiCase(hostName)];
    choice.exact = choice.exact || hostName == foldAsciiCase(hostName);
    if (choice.first.empty() || hostName < choice.first) choice.first = hostName;
    paths.push_back(it->path());
  }
  if (error) throw Failure(err::kDeviceError, where);
  struct DirectoryFd {
    int fd;
    ~DirectoryFd() {
      if (fd >= 0) ::close(fd);
    }
  } opened{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  for (const fs::path& path : paths) {
    std::string hostName = path.filename().string();
    auto name = dosNameOf(names_, hostName);
    if (!name || !opensItself(hostName, choices.at(foldAsciiCase(hostName)))) continue;
    DirectoryEntry entry;
    auto period = name->find('.');
    entry.name = name->substr(0, period);
    if (period != Bytes::npos) entry.extension = name->substr(period + 1);
    if (describe(path, entry, opened.fd)) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zentab
