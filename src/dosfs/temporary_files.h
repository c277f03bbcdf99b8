// The names of the program's temporary files, ".zentab-PID-XXXXXX" beside the file they will
// replace: the leading period keeps a half-written file out of every DOS listing, and the
// process id tells whose it is, so that the next replacement can clear what a killed run left.
#pragma once

#include <filesystem>
#include <string>

namespace zentab {

// A pattern for mkostemp in `directory`.
std::string temporaryPattern(const std::filesystem::path& directory);

// Removes the temporary files in `directory` of processes that have ended. A file whose process
// still runs, or may run as another user, belongs to a ZENTAB at work and is left alone, as is
// every other name.
void removeStaleTemporaries(const std::filesystem::path& directory);

}  // namespace zentab
