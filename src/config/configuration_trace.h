// What the configuration reader saw, for the configuration check: the line each value came
// from, the blocks of the board table with their lines, and how far the reading got. The
// reader fills it as it reads, so the check never parses the file a second time.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"

namespace zentab {

struct TracedLine {
  int number = 0;  // from 1; 0: not read
  Bytes text;
};

struct TracedSetting {
  std::string key;  // "UPDIR:"
  TracedLine keyLine;
  TracedLine value;  // as read, before any correction
};

struct TracedBlock {
  int number = 0;  // 1 to 9
  TracedLine header;
  int boardLine = 0;  // where the board name's item starts
  Bytes boardName;
  std::vector<TracedLine> items;  // the item lines, up to the empty line that ends the block
};

struct ConfigurationTrace {
  std::vector<TracedSetting> settings;  // in the order read, repeated keys included
  TracedLine menuLine;                  // the key line with "MENU:"
  std::vector<TracedBlock> blocks;
  TracedLine menuEnd;  // the header line with "menuE"
  // The lines passed over while a block's header was looked for, and the lines after the
  // ninth block, which the program never reads.
  std::vector<TracedLine> skippedLines;
  std::vector<TracedLine> unreadLines;
  // Lines that hold a line feed without a carriage return before it.
  std::vector<int> lineFeedLines;
  // What was being read last, in English: when the file ends early, what it lacks.
  std::string reading;
  int line = 0;  // the line that read started in
};

}  // namespace zentab
