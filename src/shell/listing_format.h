// The lines of a directory listing. A file's line holds its name in bytes 1-8, a blank, its
// extension in bytes 10-12 and the size ending at column 26; every other line has a blank at
// byte 10, so that no search for an extension can find one of them there.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

inline constexpr int kSizeEndColumn = 26;

Bytes entryLine(const DirectoryEntry& entry, const std::tm& modified);
std::tm localTimeOf(std::filesystem::file_time_type time);

// A header or note: a label of at most 9 bytes, a blank at byte 10, then the text.
Bytes noteLine(std::string_view label, std::string_view text);
// A count right-aligned in bytes 1-9, then the text after the blank at byte 10.
Bytes countLine(std::uintmax_t count, std::string_view text);
Bytes filesSummaryLine(std::uintmax_t files, std::uintmax_t bytes);
Bytes directoriesSummaryLine(std::uintmax_t directories, std::uintmax_t freeBytes);

}  // namespace zentab
