// Reading a response file into the viewer's store of lines, and showing the stored lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "console/console.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/text_reader.h"
#include "program/program.h"

namespace zentab {

// The last page number must fit the 16-bit page counters.
inline constexpr std::size_t kMaxMessageLines = 32768 * 20;
// The file's bytes are kept from its start while its lines are at most this long and the
// bytes kept stay within the store's budget; whatever else a page needs is read again.
inline constexpr std::size_t kWholeLineBytes = 64 * 1024;
inline constexpr std::size_t kKeptBytes = 1u << 20;

// Fills `lines` with the reply's lines; a file with more lines than the store takes keeps the
// first ones and is marked as cut. The file is read once, with a buffer of bounded size. A
// reply that is not to be read (another user's link to a file of another owner, a name that leads
// to a pipe or a device) is not opened: the store says why, with no line.
void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines);

// The text of a line that the store keeps whole; the end marker after the last line; nothing
// for a line that only the file holds.
std::optional<Bytes> keptLine(const MessageLines& lines, std::size_t at);

// The lines of a store as the screen gets them: from the store, or read again from the file,
// which is opened once for all of them and only where a line needs it.
class StoredLines {
 public:
  StoredLines(const DosFileSystem& fs, const MessageLines& lines) : fs_(fs), lines_(lines) {}

  // Whether the lines from `first` to `last` can be shown as the store was read: false when
  // one of them needs the file and it changed since, or is gone.
  bool showable(std::size_t first, std::size_t last);

  enum class Shown { Line, EndMarker, Changed };
  // Writes the line at `at` with a line end, as writing all its bytes would; a line that
  // equals the end marker, or none after the last, is not written. Changed when the file was
  // needed and found changed: the screen is then not to be trusted.
  Shown print(Console& console, std::size_t at);
  // Whether the file, where it was read again, stayed as it was all the while.
  bool unchanged();

 private:
  bool needsFile(std::size_t at) const;
  const MessageLines::Tail* tailOf(std::size_t at) const;
  // The file opened for the lines it alone holds; none when it changed or is gone.
  TextReader* open();
  std::string_view rawBytes(TextReader& reader, std::uint64_t from, std::uint64_t to);
  Shown printLong(Console& console, TextReader& reader, std::uint64_t from, std::uint64_t to);

  const DosFileSystem& fs_;
  const MessageLines& lines_;
  std::optional<TextReader> reader_;
  bool changed_ = false;
  Bytes block_;  // the file's bytes read last, from blockAt_
  std::uint64_t blockAt_ = 0;
};

// The viewer's last page for a store of `count` lines.
std::int16_t lastPageOf(std::size_t count);

}  // namespace zentab
