// Reads a text file by the program's conventions: a line ends at CR, a LF right after the CR
// belongs to the line end, any other LF is part of the line, NUL bytes are dropped, and the
// text ends at the physical end or at the first Ctrl-Z. Buffered in blocks of up to 1 MiB;
// the file is closed when the reader goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"
#include "dosfs/file_identity.h"

namespace zentab {

class AtomicFileWriter;

// What tells one state of a file from another: a file replaced, or written to, differs.
struct FileState {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FileState&) const = default;
};

// A piece of a line as the reader's buffer holds it (NULs dropped): valid until the reader is
// used again. The last piece of a line says so, and where its text ended in the file.
struct LinePiece {
  std::string_view bytes;
  bool last = false;
  std::uint64_t rawEnd = 0;  // with `last`: the file offset just past the line's text
};

struct CopiedLines {
  std::size_t lines = 0;  // written to the output
  bool stopped = false;   // a line equal to the stop line came (it is not written)
};

class TextReader {
 public:
  // What the file is read as. A reply must be a regular file, checked on the open descriptor
  // before the first read (a pipe would block the reader, /dev/zero never end, /dev/tty read
  // the keyboard). A reply that came by another user's link to a file of another owner, where
  // others may write (dosfs/foreign_link.h), is refused as well. Refusals are 75; a directory
  // is 75 for any kind.
  enum class ReadAs { kFile, kReply };

  // Opens for reading; failures map to the error numbers (53, 76, 75, 70, 57 ...).
  TextReader(const DosFileSystem& fs, const Bytes& dosPath, ReadAs readAs = ReadAs::kFile);
  explicit TextReader(const std::filesystem::path& hostPath);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The size of a regular file when it was opened; nothing for a pipe or a device.
  std::optional<std::uintmax_t> fileSize() const;
  // The file as it was when opened, and as it is now.
  FileState stateWhenOpened() const;
  FileState stateNow() const;
  // Where the next unread byte lies in the file.
  std::uint64_t rawOffset() const;
  // Which regular file it read (device, inode, size and time when it was opened).
  std::optional<FileIdentity> identity() const;
  // True when the text has ended (physical end or Ctrl-Z).
  bool atEnd();
  // The next line without its line end; Failure(err::kPastEnd) at the end. A line longer
  // than `limit` bytes keeps its first `limit` bytes; the rest of it is skipped.
  Bytes readLine(size_t limit = static_cast<size_t>(-1));
  // The same, appended to `text`: a store of many lines grows one buffer.
  void appendLine(Bytes& text);
  // The next line, when it lies whole in the read buffer, holds no NUL and its line end is
  // known: its bytes, valid until the reader is used again, and the reader past its line end.
  // Nothing where the line needs readLine's care (a block edge, a NUL, a Ctrl-Z, the end).
  std::optional<std::string_view> nextWholeLine();
  // The next piece of the line begun (the caller made sure that the text has not ended, as
  // atEnd tells): pieces of at most a buffer each, the last one with the line end consumed.
  LinePiece nextLinePiece();
  // Reads the next raw bytes of the file (NULs, line ends and Ctrl-Z as they stand) into
  // `into`, as one read gives them, up to `size`: 0 at the physical end. Not to be mixed with
  // the calls that read lines.
  std::size_t readRaw(char* into, std::size_t size);
  // Up to `size` raw bytes at `offset` of the file, as they are now (NULs and all); fewer only
  // at the file's end. The reader's own place does not move.
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t size);
  // Copies the rest of the text to `out` line by line, each ended with CR LF, as readLine and
  // writeLine would, until a line that equals `stopLine`, which is consumed and not written.
  CopiedLines copyLinesTo(AtomicFileWriter& out, std::string_view stopLine);
  // Byte-level access for the configuration's item reader (NULs already dropped).
  // -1 at the end of the text.
  int peekByte();
  int getByte();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zentab
