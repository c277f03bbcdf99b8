// The working copy of an edit: one file in TMP, known by one host path from the first copy to
// the copy back, and the word that names exactly that file in the command lines, whatever
// the case of the names TMP already holds.
#pragma once

#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "program/program.h"

namespace zentab {

struct WorkingCopy {
  std::filesystem::path host;
  Bytes word;  // for the editor's and the copy back's lines
};

// The regular file that TMP + `name` gives, when it lies in the TMP directory.
std::optional<std::filesystem::path> findWorkingCopyFile(const Program& program, const Bytes& name);

// The word for the working copy: TMP + `name` where the programs are given that very file by
// it, else TMP + the host's own name of it, else its whole host path; nullopt when no word
// without blanks names it.
std::optional<Bytes> workingCopyWord(const Program& program, const Bytes& name,
                                     const std::filesystem::path& host);

// The path as the screen shows it.
Bytes shownPath(const std::filesystem::path& host);

// Moves a working copy out of the way under a name of its own beside it ("NAME.kept",
// "NAME.kept2", ...), never over another file; the new path, or nullopt.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& workingCopy);

}  // namespace zentab
