/*
 * Checks which board addresses a reply code gives, and that writePadRecord produces the same bytes
 * as a plain line-by-line build. The address tests search a small table in which an empty item and
 * an unnamed block hide later entries. The record test writes each body to a temporary reply file,
 * builds the expected record from whole lines, then runs writePadRecord on the same file and
 * compares the cut and, where there is none, the committed bytes.
 */
#include "commands/pad_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/number_text.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"
#include "support/temp_dir.h"

namespace zentab {
namespace {

using namespace std::string_literals;

// The entries after each terminator are there to be missed: a search that skipped the gaps instead
// of stopping would find QQQ and RRR.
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
  // ABC sits in two blocks and gives two addresses, NEWS first. The last two rows pin an exact
  // comparison: neither a shorter code padded with a blank nor lower case matches.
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

// The record as whole lines make it: the reader's lines, each written with CR LF.
struct Record {
  Bytes bytes;
  // Number of the first line, counted from 1, that equals the end marker; empty when there is
  // none.
  std::optional<std::size_t> cut;
};

Record plainRecord(const std::filesystem::path& reply, const PadAddress& address) {
  TextReader lines(reply);
  const Bytes first = lines.atEnd() ? Bytes() : lines.readLine();
  Record record{
      "*WR\r\n" + address.boardName + "." + address.subBoard + "," + numberText(first) + "\r\n",
      std::nullopt};
  // A first line without # reaches the record only through the number in the header line.
  if (first.find('#') != Bytes::npos) record.bytes += first + "\r\n";
  for (std::size_t number = 2; !lines.atEnd(); ++number) {
    const Bytes line = lines.readLine();
    if (line == kPadRecordEnd && !record.cut) record.cut = number;
    record.bytes += line + "\r\n";
  }
  record.bytes += "..\r\n";
  return record;
}

TEST(PadRecord, LinesOfAnyLengthGoOutAsTheReadersWholeLinesWouldGive) {
  const Bytes big(300'000, 'x');
  struct Case {
    const char* what;
    Bytes body;
  };
  const Case cases[] = {
      {"a long first line with its # at the end", big + "#12 subject\r\nsecond\r\n"},
      {"a long first line without #, its number at the start", "77 " + big + "\r\nsecond"},
      {"the number goes on past blanks", "#1" + Bytes(200'000, ' ') + "2 end\r\n"},
      {"a long first line with NULs", "#5" + big + "\0\0y"s + big + "\r\nz\r\n"},
      {"a later line of 2 MiB with NULs and a lone CR after it",
       "#1\r\n" + Bytes(2u << 20, 'w') + "\0w\rnext\r\n"s},
      {"a two-period line after a long one", "#1\r\n" + big + "\r\n..\r\nafter\r\n"},
      {"a long line ending in a Ctrl-Z", "#3\r\n" + big + "\x1A" + "hidden"},
  };
  test::TempDir dir;
  const PadAddress address{"NEWS", "5"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("REPLY.TXT", c.body);
    const Record expected = plainRecord(dir / "REPLY.TXT", address);
    std::optional<std::size_t> cut;
    {
      TextReader response(dir / "REPLY.TXT");
      AtomicFileWriter pad(dir / "UPLOAD.PAD");
      cut = writePadRecord(response, pad, address);
      // A cut record stays uncommitted, so its bytes are not compared below.
      if (!cut) pad.commit();
    }
    EXPECT_EQ(cut, expected.cut);
    if (!cut) {
      EXPECT_TRUE(dir.read("UPLOAD.PAD") == expected.bytes);
    }
  }
}

}  // namespace
}  // namespace zentab
