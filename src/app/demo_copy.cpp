/*
 * Finds the installed demo and lays a writable copy of it in a directory of the user's. The source
 * is sought relative to the running program, and the default target comes from the environment. A
 * mark file in the target ties one run to the next: a directory with files in it is emptied only
 * if it carries the mark. File system failures while laying the copy come back as text in the
 * result.
 */
#include "app/demo_copy.h"

#include <fstream>
#include <system_error>

namespace zentab {

namespace fs = std::filesystem;

fs::path defaultDemoDirectory(const Environment& environment) {
  std::optional<std::string> cache = environment.get("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored, so "cache" falls through to HOME. With neither usable
  // the path returned is empty, and the caller has to test for that.
  if (cache && !cache->empty() && fs::path(*cache).is_absolute()) {
    return fs::path(*cache) / "zentab" / "demo";
  }
  std::optional<std::string> home = environment.get("HOME");
  if (!home || home->empty()) return {};
  return fs::path(*home) / ".cache" / "zentab" / "demo";
}

std::optional<fs::path> findDemo(const fs::path& program, std::string_view dataFromBin) {
  fs::path directory = program.parent_path();
  // The first candidate holding a ZENTAB2.CFG wins. From /usr/bin with "../share" the first is
  // /usr/bin/../share/zentab/demo, returned as /usr/share/zentab/demo.
  for (const fs::path& candidate : {directory / fs::path(dataFromBin) / "zentab" / "demo",
                                    directory / "share" / "zentab" / "demo"}) {
    std::error_code ignored;
    if (fs::is_regular_file(candidate / "ZENTAB2.CFG", ignored)) {
      return candidate.lexically_normal();
    }
  }
  return std::nullopt;
}

OwnDemo findOwnDemo() {
  OwnDemo own;
  std::error_code error;
  // Linux keeps the running program's path in this link; if it cannot be read, the directory stays
  // unset.
  own.program = fs::read_symlink("/proc/self/exe", error);
  if (!error) own.directory = findDemo(own.program, ZENTAB_DATA_FROM_BIN);
  return own;
}

namespace {

// The copies are the user's to change, whatever the installed files' modes are.
void makeWritable(const fs::path& target) {
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target)) {
    fs::perms wanted = fs::perms::owner_read | fs::perms::owner_write;
    if (entry.is_directory()) wanted |= fs::perms::owner_exec;
    fs::permissions(entry.path(), wanted, fs::perm_options::add);
  }
}

}  // namespace

DemoLaid layDemo(const fs::path& source, const fs::path& target) {
  DemoLaid laid;
  try {
    if (fs::exists(target)) {
      if (!fs::is_directory(target)) {
        laid.error = target.string() + " is not a directory";
        return laid;
      }
      if (!fs::is_empty(target)) {
        // symlink_status looks at the mark itself, so a mark that is a broken link still counts as
        // present.
        if (!fs::exists(fs::symlink_status(target / kDemoMark))) {
          laid.error = target.string() +
                       " holds files of its own and no earlier demo; name a new or empty directory";
          return laid;
        }
        // Entry by entry: the directory itself may be a link the user made.
        for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
          fs::remove_all(entry.path());
        }
        laid.afresh = true;
      }
    }
    fs::create_directories(target);
    fs::copy(source, target, fs::copy_options::recursive);
    // Must come before TMP and the mark are created, since a directory copied from a read-only
    // installation may refuse new files.
    makeWritable(target);
    fs::create_directory(target / "TMP");
    std::ofstream mark(target / kDemoMark);
    mark << "A copy of ZENTAB's demo laid by zentab --demo; the next --demo lays it afresh.\n";
    mark.close();
    // Tested after close, because a write error may show only when the buffer is flushed, and the
    // stream does not throw by itself. The throw sends it through the same message as the other
    // failures.
    if (!mark)
      throw fs::filesystem_error("cannot write the mark", target / kDemoMark,
                                 std::make_error_code(std::errc::io_error));
  } catch (const fs::filesystem_error& failure) {
    laid.error = "the demo cannot be laid in " + target.string() + ": " + failure.code().message() +
                 " (" + failure.path1().string() + ")";
  }
  return laid;
}

}  // namespace zentab
