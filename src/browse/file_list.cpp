// The list is what the command interpreter's sorted listing says, not what the program finds
// by itself: after every command that changes names the screens show what really happened.
#include "browse/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/text_area.h"
#include "console/screen_layout.h"
#include "dosfs/file_trust.h"
#include "dosfs/host_errors.h"
#include "dosfs/text_reader.h"

namespace zentab {

namespace {

constexpr int kExtensionColumn = 10;

// A file as the host knows it. The interpreter's ">" writes a new file and renames it over
// the old one, so a listing made anew always has another identity than the one before.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const DosFileSystem& fs, const Bytes& path) {
  auto host = fs.findHostPath(path);
  struct stat info{};
  if (!host || stat(host->c_str(), &info) != 0) return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

// A TMP directory that is not there would fail the listing with error 76 twice (the
// interpreter's word, then the report's) and name only the listing: say which directory.
void requireListingDirectory(const DosFileSystem& fs, const Bytes& tmpDir, const Bytes& listing) {
  auto host = fs.findHostPath(listing);
  std::error_code error;
  if (host && std::filesystem::is_directory(host->parent_path(), error)) return;
  throw Failure(err::kPathNotFound, sjis("TMP のディレクトリ ") + tmpDir +
                                        sjis(" がありません (作ってから起動してください)"));
}

// The listing names the files that the viewer opens and P uploads: it is read only where
// nobody else could have written it. (A replacement keeps the owner of the file it replaces.)
void requireOwnListing(const DosFileSystem& fs, const Bytes& listing) {
  auto host = fs.findHostPath(listing);
  if (!host) return;
  if (auto why = whyNotOurs(*host)) {
    throw Failure(err::kAccessDenied,
                  sjis("ファイル・リスト ") + utf8ToCp932(host->string()).value_or(host->string()) +
                      *why + sjis("。読まないので、消してから起動してください"));
  }
}

// An empty listing says "no replies" only of a directory that could be read: a missing one
// (a typo, a drive without its variable) or one we may not read is the error report instead.
void requireReadableReplyDirectory(const DosFileSystem& fs, const Bytes& upDir) {
  if (upDir.empty()) return;
  const Bytes where = sjis("レス・ファイルのディレクトリ ") + upDir + sjis(" を読むとき");
  auto host = fs.findHostPath(upDir);
  if (!host) throw Failure(err::kPathNotFound, where);
  DIR* directory = ::opendir(host->c_str());
  if (directory == nullptr) {
    // A directory that is not there is a path not found, as DOS says it.
    if (errno == ENOENT || errno == ENOTDIR) throw Failure(err::kPathNotFound, where);
    throwHostError(errno, where);
  }
  ::closedir(directory);
}

void endWithoutFiles(Console& console) {
  console.printLine("");
  console.printLine(sjis("未アップのレス・ファイルはありません。(^^;"));
  console.playTune(Bytes("T240 o2 P2 P8 L4 B- L12 FEF L4 G-F") + "P4AB -");
  while (console.notesQueued() > 0) console.waitForInput();
  console.pause(1);
}

// A file's line whose extension field is blank: a name, then a size where a directory's line
// has <DIR> (the entries "." and ".." are directories too).
bool isExtensionlessFileLine(const Bytes& line) {
  if (line.empty() || line[0] == ' ' || line[0] == '.') return false;
  if (midText(line, kExtensionColumn - 1, 4) != "    ") return false;
  const Bytes rest = midText(line, kExtensionColumn + 3);
  const size_t start = rest.find_first_not_of(' ');
  if (start == Bytes::npos) return false;
  const size_t end = std::min(rest.find(' ', start), rest.size());
  return rest.find_first_not_of("0123456789", start) >= end;
}

}  // namespace

bool isResponseLine(const Bytes& line, const Bytes& upExt) {
  // An empty upExt would be found at byte 1 of every line: it stands for the files without an
  // extension, which R's "REN *." renames.
  if (upExt.empty() && isExtensionlessFileLine(line)) return true;
  return findText(line, upExt) == kExtensionColumn || findText(line, "UP ") == kExtensionColumn;
}

bool buildFileList(Program& program) {
  Console& console = program.console;
  const Settings& settings = program.settings;

  clearRows(console, kTextTop, kTextBottom - 1);
  console.locate(kTextTop + 1, 1);
  console.setColor(palette::kText);
  if (!program.upExtPending) console.printLine(sjis("ファイル・リストを読み込みます。"));

  const Bytes listing = settings.tmpDir + "UPFILE.TMP";
  requireListingDirectory(program.fs, settings.tmpDir, listing);
  const auto before = fileIdentity(program.fs, listing);
  if (program.shell.runCommand("DIR " + settings.upDir + "|SORT>" + listing) != 0) {
    // A failed line may still have written its listing (a directory that is not there lists
    // as "File not found"): that is read. But a listing the line did not make anew is an older
    // one (the interpreter has said why), and its files are not the files of now.
    auto after = fileIdentity(program.fs, listing);
    if (after && after == before) {
      throw Failure(err::kFileNotFound, sjis("書き込めなかった新しいファイル・リスト ") + listing);
    }
  }

  requireOwnListing(program.fs, listing);
  program.pastTheList.clear();
  {
    // Read to the end: what the list cannot hold is kept apart, so that it can be named.
    TextReader reader(program.fs, listing);
    program.files.clear();
    while (!reader.atEnd()) {
      Bytes line = reader.readLine();
      if (!isResponseLine(line, settings.upExt)) continue;
      line[kExtensionColumn - 2] = '.';
      if (!program.files.full()) {
        program.files.add(ListEntry(std::move(line)));
      } else {
        program.pastTheList.emplace_back(std::move(line));
      }
    }
  }
  const int count = program.files.size();
  program.state.lastListPage = static_cast<std::int16_t>((count - 1) / kEntriesPerPage);
  program.state.lastListRow = static_cast<std::int16_t>((count - 1) % kEntriesPerPage);

  if (count > 0) return true;
  requireReadableReplyDirectory(program.fs, settings.upDir);
  endWithoutFiles(console);
  return false;
}

}  // namespace zentab
