#include "commands/edit/working_copy.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// A program takes a word that begins with "-" for an option (a reply "-RX.TXT" with TMP
// unset): ".\" before it keeps it a path, and the interpreter hands on the host path.
Bytes notAnOption(const Bytes& word) {
  return word.starts_with('-') ? Bytes(".\\") + word : word;
}

}  // namespace

std::optional<WorkingCopy> WorkingCopy::at(const Program& program, const Bytes& name) {
  auto path = program.fs.findHostPath(program.settings.tmpDir + name);
  if (!path) return std::nullopt;
  return WorkingCopy(*path);
}

std::optional<WorkingCopy> WorkingCopy::find(const Program& program, const Bytes& name) {
  const Bytes& tmpDir = program.settings.tmpDir;
  auto copy = at(program, name);
  // A TMP without its final separator glues the directory's name to the file's: the copy
  // would then lie elsewhere, and an editor started on it would begin an empty file.
  auto directory = tmpDir.empty() ? std::optional<fs::path>(program.fs.currentDirectory())
                                  : program.fs.findHostPath(tmpDir);
  std::error_code ignored;
  if (!copy || !directory || !copy->isRegularFile()) return std::nullopt;
  if (!fs::equivalent(copy->host().parent_path(), *directory, ignored)) return std::nullopt;
  return copy;
}

Bytes WorkingCopy::shown() const {
  return utf8ToCp932(host_.string()).value_or(host_.string());
}

std::optional<Bytes> WorkingCopy::word(const Program& program, const Bytes& name) const {
  const Bytes& tmpDir = program.settings.tmpDir;
  auto hostName = utf8ToCp932(host_.filename().string());
  auto naming = [&](const Bytes& word) -> std::optional<Bytes> {
    Bytes safe = notAnOption(word);
    if (namesFile(program, safe, host_)) return safe;
    return std::nullopt;
  };
  // The name as written where the host's is the same, so the lines stay as the user knows
  // them; a host name in other case is what a host-path TMP hands the editor unchanged.
  if (hostName && *hostName == trimDosPart(name)) {
    if (auto word = naming(tmpDir + name)) return word;
  }
  if (hostName) {
    if (auto word = naming(tmpDir + *hostName)) return word;
  }
  auto whole = utf8ToCp932(host_.string());
  if (whole) return naming(*whole);
  return std::nullopt;
}

fs::path WorkingCopy::recordPath() const {
  return fs::path(host_.string() + std::string(kEditRecordSuffix));
}

bool WorkingCopy::isRegularFile() const {
  std::error_code ignored;
  return fs::is_regular_file(host_, ignored);
}

std::optional<WorkingCopy> WorkingCopy::setAside() const {
  for (int number = 1; number < 1000; ++number) {
    fs::path target(host_.string() + ".kept" + (number > 1 ? std::to_string(number) : ""));
    if (link(host_.c_str(), target.c_str()) == 0) {
      unlink(host_.c_str());
      return WorkingCopy(target);
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: a rename where nothing is in the way.
    std::error_code ignored;
    if (!fs::exists(target, ignored) && rename(host_.c_str(), target.c_str()) == 0) {
      return WorkingCopy(target);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zentab
