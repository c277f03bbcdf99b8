/*
 * Pins the text of directory listing lines byte for byte. entry() and sampleTime() supply fixed
 * input for entryLine(), and the last test covers headings and summaries. Byte 10 links the two:
 * an entry with an extension has its first character there, while the other lines must have a
 * blank.
 */
#include "shell/listing_format.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

std::tm sampleTime() {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 is printed as 12.
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 20;
  time.tm_hour = 9;
  time.tm_min = 5;
  return time;
}

DirectoryEntry entry(Bytes name, Bytes extension, std::uintmax_t size, bool directory = false) {
  DirectoryEntry result;
  result.name = std::move(name);
  result.extension = std::move(extension);
  result.size = size;
  result.directory = directory;
  return result;
}

TEST(ListingFormat, EntryLinesHoldNameExtensionAndSizeInTheirColumns) {
  EXPECT_EQ(entryLine(entry("ABC00012", "TXT", 123), sampleTime()),
            "ABC00012 TXT           123  2026-12-20  09:05");
  // A missing extension leaves its columns blank, so the size still ends at byte 26.
  EXPECT_EQ(entryLine(entry("A", "", 0), sampleTime()),
            "A                        0  2026-12-20  09:05");
  EXPECT_EQ(entryLine(entry("AB", "UP", 4096), sampleTime()),
            "AB       UP           4096  2026-12-20  09:05");
  // For a directory, <DIR> takes the place of the size and ends in the same column.
  EXPECT_EQ(entryLine(entry("SUB", "", 0, true), sampleTime()),
            "SUB                  <DIR>  2026-12-20  09:05");
  EXPECT_EQ(entryLine(entry("..", "", 0, true), sampleTime()),
            "..                   <DIR>  2026-12-20  09:05");
}

TEST(ListingFormat, OtherLinesHaveABlankAtByte10) {
  // 123456789 has nine digits and fills bytes 1 to 9, the widest count that leaves byte 10 free.
  for (const Bytes& line :
       {noteLine("Directory", "of A:\\UP"), noteLine("Volume in", "drive A has no label"),
        filesSummaryLine(3, 1234), filesSummaryLine(123456789, 0),
        directoriesSummaryLine(2, 987654321), countLine(1, "file(s) copied")}) {
    SCOPED_TRACE(line);
    ASSERT_GE(line.size(), 10u);
    EXPECT_EQ(line[9], ' ');
  }
  EXPECT_EQ(filesSummaryLine(3, 1234), "        3 file(s)           1234 bytes");
  EXPECT_EQ(noteLine("Directory", "of A:\\UP"), "Directory of A:\\UP");
}

}  // namespace
}  // namespace zentab
