#include "commands/edit/edits_from_shared_tmp.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "commands/edit/working_copy.h"
#include "dosfs/file_trust.h"
#include "dosfs/rename_no_replace.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// NAME.kept, NAME.kept2, ...
bool isSetAside(std::string_view name) {
  size_t at = name.rfind(".kept");
  if (at == std::string_view::npos || at == 0) return false;
  return name.substr(at + 5).find_first_not_of("0123456789") == std::string_view::npos;
}

bool present(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

bool ours(const fs::path& path) {
  return present(path) && !whyNotOurs(path);
}

}  // namespace

void bringOwnEditsAlong(const fs::path& sharedTmp, const fs::path& privateDirectory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(sharedTmp, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  for (const std::string& name : names) {
    const fs::path from = sharedTmp / name;
    const fs::path to = privateDirectory / name;
    if (isSetAside(name)) {
      if (ours(from)) renameNoReplace(from, to);
      continue;
    }
    if (!endsWith(name, kEditRecordSuffix) || !ours(from)) continue;
    const std::string copyName = name.substr(0, name.size() - kEditRecordSuffix.size());
    const fs::path copy = sharedTmp / copyName;
    const fs::path copyTo = privateDirectory / copyName;
    // A record goes only with its own copy, and never beside a copy it was not made for.
    if ((present(copy) && !ours(copy)) || present(to) || present(copyTo)) continue;
    // The copy first: cut off after it, the record is still found here at the next start.
    if (present(copy) && renameNoReplace(copy, copyTo) != 0) continue;
    renameNoReplace(from, to);
  }
}

}  // namespace zentab
