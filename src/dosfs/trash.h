// The desktop's trash (freedesktop.org's Trash, version 1.0), so that the file
// manager and the common trash tools show and restore what ZENTAB deleted. A file goes to the
// trash of its own file system and is only ever renamed into it, never copied: the home trash
// ($XDG_DATA_HOME/Trash) when it lies on the home trash's file system, else the trash of its
// file system's top directory ($topdir/.Trash/$uid where the administrator made a sticky
// $topdir/.Trash, else $topdir/.Trash-$uid).
#pragma once

#include <ctime>
#include <filesystem>
#include <vector>

#include "base/environment.h"

namespace zentab {

struct TrashDirectory {
  std::filesystem::path directory;     // holds files/ and info/
  std::filesystem::path topDirectory;  // empty for the home trash
};

// One file in the trash, or on its way there.
struct TrashEntry {
  std::filesystem::path original;  // where the file was
  std::filesystem::path file;      // TRASH/files/NAME
  std::filesystem::path info;      // TRASH/info/NAME.trashinfo
  bool operator==(const TrashEntry&) const = default;
};

// The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
std::filesystem::path homeTrashPath(const Environment& environment);

// The trash that takes `file` without a copy, made (with files/ and info/) where it is
// missing. Failure when there is none: its note names the directory that could not be made
// or used, and the error says why.
TrashDirectory trashDirectoryFor(const std::filesystem::path& file, const Environment& environment);

// The first name the trash has free for `file` now (neither an info file nor a file of that
// name, nor a name of `planned`): the name itself, else one with a number before its
// extension. Nothing is made.
TrashEntry freeEntryInTrash(const TrashDirectory& trash, const std::filesystem::path& file,
                            const std::vector<TrashEntry>& planned = {});
// Reserves the entry's name by writing its info file (the original path, the deletion time
// `when` in local time), made only where none is; false when the name was taken meanwhile.
// The file itself does not move yet. Failure when the info cannot be written.
bool reserveEntry(const TrashDirectory& trash, const TrashEntry& entry, const std::tm& when);
// Both: a name that is free and reserved.
TrashEntry reserveInTrash(const TrashDirectory& trash, const std::filesystem::path& file,
                          const std::tm& when);

// Moves the file into its reserved place; 0 or an errno (the reservation then stays, to be
// cancelled).
int moveIntoTrash(const TrashEntry& entry);
// Gives a reservation up: removes its info file, unless a file of its name is in the trash
// (then the name was someone else's by now).
void cancelReservation(const TrashEntry& entry);
// Moves the trashed file to `to`, never over a file there, and removes its info; 0 or an errno.
int restoreFromTrash(const TrashEntry& entry, const std::filesystem::path& to);

}  // namespace zentab
