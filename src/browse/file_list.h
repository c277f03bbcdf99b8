// The response-file list, built from the sorted directory listing in UPFILE.TMP.
#pragma once

#include "program/program.h"

namespace zentab {

// Builds the list. Returns false when no response file is listed: the message and the tune
// have been given and the program must end.
bool buildFileList(Program& program);

// Whether one listing line describes a response file (first occurrence at byte 10).
bool isResponseLine(const Bytes& line, const Bytes& upExt);

}  // namespace zentab
