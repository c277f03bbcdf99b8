// Reads ZENTAB2.CFG from the current directory into the settings and the board table.
#pragma once

#include "config/settings.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

void readConfiguration(const DosFileSystem& fs, Settings& settings, BoardTable& boards);

}  // namespace zentab
