/*
 * Builds the lines of a directory listing as plain text. Two padding helpers set the columns, and
 * both summary lines go through countLine into noteLine, so they share one layout. File times are
 * converted to local time separately, before a line is made.
 */
#include "shell/listing_format.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace zentab {

namespace {

// Text longer than the width is kept whole, never cut.
Bytes padded(std::string_view text, size_t width) {
  Bytes result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

Bytes rightAligned(std::string_view text, size_t width) {
  Bytes result(text);
  if (result.size() < width) result.insert(0, width - result.size(), ' ');
  return result;
}

}  // namespace

Bytes entryLine(const DirectoryEntry& entry, const std::tm& modified) {
  Bytes line = padded(entry.name, 8) + " " + padded(entry.extension, 3);
  Bytes size = entry.directory ? Bytes("<DIR>") : std::to_string(entry.size);
  // With name and extension within their widths the line is 12 bytes here, so the size gets 14 and
  // ends at column 26.
  line += rightAligned(size, kSizeEndColumn - line.size());
  char stamp[40];
  // tm_year counts from 1900 and tm_mon from 0.
  std::snprintf(stamp, sizeof stamp, "  %04d-%02d-%02d  %02d:%02d", modified.tm_year + 1900,
                modified.tm_mon + 1, modified.tm_mday, modified.tm_hour, modified.tm_min);
  return line + stamp;
}

std::tm localTimeOf(std::filesystem::file_time_type time) {
  auto system = std::chrono::file_clock::to_sys(time);
  std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

Bytes noteLine(std::string_view label, std::string_view text) {
  // The cut keeps a long label from running into byte 10.
  return padded(label.substr(0, 9), 9) + " " + Bytes(text);
}

Bytes countLine(std::uintmax_t count, std::string_view text) {
  return noteLine(rightAligned(std::to_string(count), 9), text);
}

Bytes filesSummaryLine(std::uintmax_t files, std::uintmax_t bytes) {
  return countLine(files, "file(s)" + rightAligned(std::to_string(bytes), 15) + " bytes");
}

Bytes directoriesSummaryLine(std::uintmax_t directories, std::uintmax_t freeBytes) {
  // "dir(s) " is 7 bytes like "file(s)", so the figures of both summaries end at column 32.
  return countLine(directories,
                   "dir(s) " + rightAligned(std::to_string(freeBytes), 15) + " bytes free");
}

}  // namespace zentab
