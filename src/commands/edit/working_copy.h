// The working copy of an edit: one file in TMP, known by one host path from the first copy to
// the copy back, named in the command lines by the one word that gives the programs exactly
// that file, whatever the case of the names TMP already holds, and shown by its host path so
// that the user can find it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "program/program.h"

namespace zentab {

// What the record of a pending edit adds to its working copy's name.
inline constexpr std::string_view kEditRecordSuffix = ".zentab-edit";

class WorkingCopy {
 public:
  explicit WorkingCopy(std::filesystem::path host) : host_(std::move(host)) {}

  // Whatever TMP + `name` names, looked up as DOS does (it need not be a file).
  static std::optional<WorkingCopy> at(const Program& program, const Bytes& name);
  // The regular file that TMP + `name` gives, when it lies in the TMP directory.
  static std::optional<WorkingCopy> find(const Program& program, const Bytes& name);

  const std::filesystem::path& host() const { return host_; }
  // The host path as the screen shows it.
  Bytes shown() const;
  // The word for the editor's and the copy back's lines: TMP + `name` where the programs are
  // given this very file by it, else TMP + the host's own name of it, else its whole host path;
  // nothing when no word without blanks names it. A word that would begin with "-" gets ".\"
  // before it, so that no program takes it for an option.
  std::optional<Bytes> word(const Program& program, const Bytes& name) const;
  // The record of a pending edit beside it.
  std::filesystem::path recordPath() const;

  bool isRegularFile() const;
  // Moves it out of the way under a name of its own beside it ("NAME.kept", "NAME.kept2", ...),
  // never over another file; the copy there, or nothing.
  std::optional<WorkingCopy> setAside() const;

  bool operator==(const WorkingCopy&) const = default;

 private:
  std::filesystem::path host_;
};

}  // namespace zentab
