#include "commands/pad_record.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

BoardTable table() {
  BoardTable boards;
  boards.blocks[0].boardName = "NEWS";
  boards.blocks[0].items[0] = {"ABC", "5"};
  boards.blocks[0].items[1] = {"XYZ", "6"};
  boards.blocks[1].boardName = "CHAT";
  boards.blocks[1].items[0] = {"ABC", "2"};
  boards.blocks[1].items[1] = {"", ""};  // ends the block
  boards.blocks[1].items[2] = {"QQQ", "3"};
  // blocks[2] has no board name and ends the table
  boards.blocks[3].boardName = "HIDE";
  boards.blocks[3].items[0] = {"RRR", "1"};
  return boards;
}

TEST(PadAddresses, EveryMatchingItemInBlockOrderUpToTheFirstEmptyNameOrCode) {
  struct Case {
    const char* code;
    std::vector<PadAddress> addresses;
  };
  const Case cases[] = {
      {"ABC", {{"NEWS", "5"}, {"CHAT", "2"}}},
      {"XYZ", {{"NEWS", "6"}}},
      {"QQQ", {}},
      {"RRR", {}},
      {"AB ", {}},
      {"abc", {}},
  };
  BoardTable boards = table();
  for (const Case& c : cases) EXPECT_EQ(padAddressesFor(boards, c.code), c.addresses) << c.code;
}

TEST(PadAddresses, AnEmptyTableAddressesNothing) {
  EXPECT_TRUE(padAddressesFor(BoardTable{}, "ABC").empty());
}

}  // namespace
}  // namespace zentab
