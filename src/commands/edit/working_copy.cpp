#include "commands/edit/working_copy.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/sjis.h"
#include "dosfs/dos_name.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

Bytes withoutTrailingBlanks(Bytes word) {
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
  return word;
}

// Whether the word reaches a program as one argument that names `host`.
bool namesFile(const Program& program, const Bytes& word, const fs::path& host) {
  Bytes argument = withoutTrailingBlanks(word);
  if (argument.empty() || argument.find_first_of(" \t") != Bytes::npos) return false;
  std::error_code ignored;
  return fs::equivalent(program.shell.argumentHostPath(argument), host, ignored);
}

}  // namespace

std::optional<fs::path> findWorkingCopyFile(const Program& program, const Bytes& name) {
  const Bytes& tmpDir = program.settings.tmpDir;
  auto copy = program.fs.findHostPath(tmpDir + name);
  // A TMP without its final separator glues the directory's name to the file's: the copy
  // would then lie elsewhere, and an editor started on it would begin an empty file.
  auto directory = tmpDir.empty() ? std::optional<fs::path>(program.fs.currentDirectory())
                                  : program.fs.findHostPath(tmpDir);
  std::error_code ignored;
  if (!copy || !directory || !fs::is_regular_file(*copy, ignored)) return std::nullopt;
  if (!fs::equivalent(copy->parent_path(), *directory, ignored)) return std::nullopt;
  return copy;
}

std::optional<Bytes> workingCopyWord(const Program& program, const Bytes& name,
                                     const fs::path& host) {
  const Bytes& tmpDir = program.settings.tmpDir;
  auto hostName = utf8ToCp932(host.filename().string());
  // The name as written where the host's is the same, so the lines stay as the user knows
  // them; a host name in other case is what a host-path TMP hands the editor unchanged.
  if (hostName && *hostName == trimDosPart(name) && namesFile(program, tmpDir + name, host)) {
    return tmpDir + name;
  }
  if (hostName && namesFile(program, tmpDir + *hostName, host)) return tmpDir + *hostName;
  auto whole = utf8ToCp932(host.string());
  if (whole && namesFile(program, *whole, host)) return *whole;
  return std::nullopt;
}

Bytes shownPath(const fs::path& host) {
  return utf8ToCp932(host.string()).value_or(host.string());
}

std::optional<fs::path> setAside(const fs::path& workingCopy) {
  for (int number = 1; number < 1000; ++number) {
    fs::path target(workingCopy.string() + ".kept" + (number > 1 ? std::to_string(number) : ""));
    if (link(workingCopy.c_str(), target.c_str()) == 0) {
      unlink(workingCopy.c_str());
      return target;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: a rename where nothing is in the way.
    std::error_code ignored;
    if (!fs::exists(target, ignored) && rename(workingCopy.c_str(), target.c_str()) == 0) {
      return target;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zentab
