// A file's bytes as they are, for what must see every one of them: the edit hashes a reply and
// converts its working copy, where TextReader's rules (NULs dropped, the text ended at the
// first Ctrl-Z) would change what it sees. The replacement goes through AtomicFileWriter.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/bytes.h"

namespace zentab {

// Every byte of the file. Failures map as TextReader's do (53, 75, 57 ...); a file larger than
// memory is the program's text storage used up (14).
Bytes readWholeFile(const std::filesystem::path& hostPath);

// Puts `bytes` in the file's place whole, as AtomicFileWriter does (a link followed by its
// rule, the old permissions kept, the disk reached before the rename). Failures as its own.
void replaceWholeFile(const std::filesystem::path& hostPath, std::string_view bytes);

}  // namespace zentab
