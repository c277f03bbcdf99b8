#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/dos_name.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

// Size and time as DOS shows them; false when the entry cannot be examined (a dangling
// link), which DOS could not open either.
bool describe(const fs::path& path, DirectoryEntry& entry) {
  std::error_code error;
  auto status = fs::status(path, error);
  if (error || !fs::exists(status)) return false;
  entry.directory = fs::is_directory(status);
  entry.size = fs::is_regular_file(status) ? fs::file_size(path, error) : 0;
  if (error) entry.size = 0;
  entry.modified = fs::last_write_time(path, error);
  entry.hostPath = path;
  return true;
}

// The DOS name of a host entry, when it has one that leads back to the same entry.
std::optional<Bytes> dosNameOf(const std::string& hostName) {
  auto cp932 = utf8ToCp932(hostName);
  if (!cp932 || !isValidDosName(*cp932)) return std::nullopt;
  // Some characters share one CP932 form; such a name could not be opened by its bytes.
  auto back = cp932ToUtf8(*cp932);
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
  std::map<std::string, NameChoice> choices;
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::string hostName = it->path().filename().string();
    NameChoice& choice = choices[foldAsciiCase(hostName)];
    choice.exact = choice.exact || hostName == foldAsciiCase(hostName);
    if (choice.first.empty() || hostName < choice.first) choice.first = hostName;
    paths.push_back(it->path());
  }
  if (error) throw Failure(err::kDeviceError, where);
  for (const fs::path& path : paths) {
    std::string hostName = path.filename().string();
    auto name = dosNameOf(hostName);
    if (!name || !opensItself(hostName, choices.at(foldAsciiCase(hostName)))) continue;
    DirectoryEntry entry;
    auto period = name->find('.');
    entry.name = name->substr(0, period);
    if (period != Bytes::npos) entry.extension = name->substr(period + 1);
    if (describe(path, entry)) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zentab
