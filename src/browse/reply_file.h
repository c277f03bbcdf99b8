// One reply's file under the names the program gives it: NAME.EXT as the list or a command line
// gives it, its DOS path in the reply directory (UPDIR\NAME.EXT), which command lines name and
// the screen shows, and the host path the file system finds for that.
#pragma once

#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "program/program.h"

namespace zentab {

class ReplyFile {
 public:
  // The reply `name` of the reply directory.
  ReplyFile(const Program& program, Bytes name);
  // The reply of the list's entry at `index`, by the entry's file name.
  static ReplyFile listedAt(const Program& program, int index);

  const Bytes& name() const { return name_; }
  const Bytes& dosPath() const { return dosPath_; }
  // Where it lies on the host, looked up as DOS does; nothing where the reply directory or the
  // file is not there.
  std::optional<std::filesystem::path> host() const;
  // The reply directory on the host, likewise.
  std::optional<std::filesystem::path> directoryHost() const;
  bool exists() const;

 private:
  const DosFileSystem& fs_;
  Bytes directory_;
  Bytes name_;
  Bytes dosPath_;
};

}  // namespace zentab
