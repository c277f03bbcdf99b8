// Reads ZENTAB2.CFG from the current directory into the settings and the board table.
#pragma once

#include <filesystem>

#include "config/configuration_trace.h"
#include "config/settings.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

void readConfiguration(const DosFileSystem& fs, Settings& settings, BoardTable& boards);

// The same reading of the file at a host path, noting in `trace` what it saw. A failure
// travels on as from the reading above; `trace` then says how far it got.
void readConfiguration(const std::filesystem::path& file, Settings& settings, BoardTable& boards,
                       ConfigurationTrace& trace);

}  // namespace zentab
