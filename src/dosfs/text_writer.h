// Writes a whole file and puts it in place atomically: the bytes go to a temporary file in the
// target's directory, which replaces the target only on commit(). Without commit() (a
// failure, an exception) the target stays as it was and the temporary file is removed. A
// symbolic link is followed to the file it names; a target that is not a regular file (a
// device, a pipe) is written in place.
#pragma once

#include <filesystem>
#include <memory>

#include "base/bytes.h"
#include "dosfs/dos_file_system.h"

namespace zentab {

class AtomicFileWriter {
 public:
  // kDurable: the commit first makes the new file reach the disk (fsync), and the rename after
  // it; a large file's bytes are sent on their way while it is written. kScratch only keeps the
  // replacement whole for readers, for a file that is made again whenever it is needed.
  enum class Durability { kDurable, kScratch };

  AtomicFileWriter(const DosFileSystem& fs, const Bytes& dosPath,
                   Durability durability = Durability::kDurable);
  explicit AtomicFileWriter(const std::filesystem::path& hostPath,
                            Durability durability = Durability::kDurable);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  void writeLine(std::string_view line);  // the line, then CR LF
  // Puts the new file in place.
  void commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zentab
