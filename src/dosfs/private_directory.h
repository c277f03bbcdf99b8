// A directory that only its user may enter or change, as ssh keeps ~/.ssh: what the program
// keeps there (the undo records of deletes) must not be forgeable by anyone else.
#pragma once

#include <filesystem>

namespace zentab {

// Makes the directory (and its missing parents) with mode 0700 where it is missing, then checks
// it: a directory and not a symbolic link, owned by the user who runs the program, with no
// permission for the group or others. Failure otherwise (75 for a directory that fails the
// checks), whose note names the directory and what is wrong with it; nothing is changed in a
// directory that is there already.
void ensurePrivateDirectory(const std::filesystem::path& directory);

// What keeps the directory from being private by the same checks, asked without changing
// anything (for a report of where the program would work).
enum class PrivateDirectoryFault { kNone, kMissing, kLink, kNotDirectory, kOtherOwner, kOpen };
PrivateDirectoryFault privateDirectoryFault(const std::filesystem::path& directory);

}  // namespace zentab
