// The record of a delete that U can take back: where the reply went in the trash, which files
// the renumbering renamed, and what each file was (FileIdentity), so that U acts only on files
// that are still as the delete left them. Records are kept under $XDG_STATE_HOME/zentab/, one
// file each, numbered in the order of the deletes; the directory is the user's alone, since a
// forged record would let someone else choose what U renames.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/environment.h"
#include "dosfs/file_identity.h"
#include "dosfs/trash.h"

namespace zentab {

// One rename of the renumbering, in the order they ran.
struct UndoRename {
  Bytes from;  // compact names, as the REN line had them
  Bytes to;
  std::string fromHost;  // the host's name of the file before the rename
  FileIdentity identity;
  bool operator==(const UndoRename&) const = default;
};

struct UndoRecord {
  std::filesystem::path directory;  // the reply directory, canonical
  Bytes replyName;                  // the deleted reply's compact name, as it was listed
  FileIdentity identity;            // the reply itself
  TrashEntry trash;                 // trash.original is the reply's host path
  std::vector<UndoRename> renames;
  std::vector<TrashEntry> editFiles;  // the reply's pending edit, trashed along with it
  bool operator==(const UndoRecord&) const = default;
};

std::string formatUndoRecord(const UndoRecord& record);
// nullopt for a text that is not a whole record.
std::optional<UndoRecord> parseUndoRecord(std::string_view text);

class UndoStore {
 public:
  // How many records are kept; the oldest go first.
  static constexpr int kKept = 100;

  explicit UndoStore(std::filesystem::path directory) : directory_(std::move(directory)) {}
  // $XDG_STATE_HOME/zentab, or ~/.local/state/zentab.
  static std::filesystem::path directoryFor(const Environment& environment);
  const std::filesystem::path& directory() const { return directory_; }

  // Writes the record after all others (durably: it must be there before the delete it
  // describes), the directory made and checked first; gives back its file. Failure otherwise.
  std::filesystem::path add(const UndoRecord& record) const;
  // Replaces a record's contents.
  void update(const std::filesystem::path& file, const UndoRecord& record) const;

  struct Found {
    std::filesystem::path file;
    UndoRecord record;
  };
  // The newest record of deletes in `replyDirectory` (canonical). Failure when the directory
  // is there but fails the checks of a private directory.
  std::optional<Found> last(const std::filesystem::path& replyDirectory) const;
  void remove(const std::filesystem::path& file) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace zentab
