// zentab --check-config: reads a ZENTAB2.CFG with the program's own reader and reports what
// each setting is, where it came from, the board table, and what most often goes wrong.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/locale_choice.h"
#include "base/bytes.h"
#include "base/environment.h"
#include "config/configuration_trace.h"
#include "config/settings.h"
#include "dosfs/dos_file_system.h"
#include "program/list_entry.h"

namespace zentab {

struct ConfigurationFinding {
  bool error = false;  // the program could not start; else a warning
  int line = 0;        // 0: not one line's
  std::string text;    // in the output's encoding
};

// CP932 bytes in the output's encoding.
using ShowText = std::function<std::string(const Bytes&)>;

struct ReadConfiguration {
  std::filesystem::path file;
  ConfigurationTrace trace;
  Settings settings;  // as the program would hold them, the directories corrected
  BoardTable boards;
  int failure = 0;     // the error number that stopped the reading; 0 when it got through
  Bytes failureWhere;  // its note
};

// Reads `file` (a host path) into a ReadConfiguration; never throws a Failure.
ReadConfiguration readForCheck(const std::filesystem::path& file);

// The errors and warnings of a configuration as read. `fs` resolves its directories from the
// directory the program would start in.
std::vector<ConfigurationFinding> configurationFindings(const ReadConfiguration& read,
                                                        const DosFileSystem& fs,
                                                        const Environment& environment,
                                                        const ShowText& show);

// The entries the list build would take from UPDIR (DIR's lines of its files in SORT's order,
// those the list keeps, up to the list's 100), without writing UPFILE.TMP. Nothing when UPDIR
// cannot be listed.
std::optional<std::vector<ListEntry>> listedReplies(const Settings& settings,
                                                    const DosFileSystem& fs);

// Prints the whole report and gives the exit status: 0 when nothing is reported, else 1.
int checkConfiguration(const Environment& environment, const LocaleChoice& locale,
                       const std::string& file, std::ostream& out);

}  // namespace zentab
