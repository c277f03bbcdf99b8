// What a written PAD holds and which ready replies it does not: the records for each board and
// sub-board, and every reply left out with the reason. P shows it below the rebuilt list, and
// zentab --pad prints it, so that no reply misses the upload unseen.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "commands/pad_record.h"
#include "console/console.h"

namespace zentab {

enum class LeftOutReason {
  NoBoardItem,      // no item of the board table has its code
  PastTheList,      // the list holds the first 100 replies only
  NotARegularFile,  // a directory, a pipe, a device: nothing to read as a reply
  OtherOwnersFile,  // a link to a file of another owner
};

struct LeftOutReply {
  Bytes name;  // NAME.EXT as the list gives it
  LeftOutReason reason;
  // Where the file layer says more than the reason: the reply's path and why, as the screen
  // shows it (a link of another owner: who put it there).
  Bytes shown;
};

struct PadCount {
  PadAddress address;
  int records = 0;
};

struct PadSummary {
  Bytes padPath;  // as the configuration names it
  std::uintmax_t size = 0;
  // One per board and sub-board that the table reaches, in the table's order; an address that
  // several items share counts once.
  std::vector<PadCount> counts;
  int total = 0;
  std::vector<LeftOutReply> leftOut;

  explicit PadSummary(const BoardTable& boards);
  void addRecord(const PadAddress& address);
};

// The reason as the screen says it after the reply's name, and in English for the command line.
Bytes leftOutReasonText(const LeftOutReply& reply);
const char* leftOutReasonEnglish(LeftOutReason reason);

// Rows 5 to 23: the PAD, the records per board and sub-board, the total and the replies left
// out, as many as fit and then how many more.
void showPadSummary(Console& console, const PadSummary& summary);

}  // namespace zentab
