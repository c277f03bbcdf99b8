// What an earlier ZENTAB left in a shared TMP itself, before it worked in a directory of its own
// there: the records of pending edits, their working copies and the copies set aside. Those
// that are the user's own (dosfs/file_trust.h) move into the private directory, where W offers
// them as before; anything of anyone else stays where it is and is never read.
#pragma once

#include <filesystem>

namespace zentab {

void bringOwnEditsAlong(const std::filesystem::path& sharedTmp,
                        const std::filesystem::path& privateDirectory);

}  // namespace zentab
