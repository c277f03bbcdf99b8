#include <optional>
#include <string>
#include <system_error>

#include "app/failure.h"
#include "app/sjis.h"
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
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    auto name = dosNameOf(it->path().filename().string());
    if (!name) continue;
    DirectoryEntry entry;
    auto period = name->find('.');
    entry.name = name->substr(0, period);
    if (period != Bytes::npos) entry.extension = name->substr(period + 1);
    if (describe(it->path(), entry)) entries.push_back(std::move(entry));
  }
  if (error) throw Failure(err::kDeviceError, where);
  return entries;
}

}  // namespace zentab
