#include "dosfs/file_kind.h"

#include <sys/stat.h>

#include "base/sjis.h"

namespace zentab {

std::optional<Bytes> nonRegularKind(const DosFileSystem& fs, const Bytes& dosPath) {
  auto host = fs.findHostPath(dosPath);
  struct stat info{};
  // stat never opens the file, so a pipe cannot block it.
  if (!host || ::stat(host->c_str(), &info) != 0) return std::nullopt;
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return std::nullopt;
  if (S_ISFIFO(info.st_mode)) return sjis("名前付きパイプ");
  if (S_ISSOCK(info.st_mode)) return sjis("ソケット");
  return sjis("デバイス");
}

}  // namespace zentab
