// P in the viewer: compiles every listed response file that a board item addresses into the
// upload PAD file, one record per matching item, and shows what it wrote and which ready
// replies it left out, and why. The PAD file is put in place only when it is
// complete, so a file that cannot be read leaves the previous PAD file whole; nor may it
// take the place of a listed response file, whose text would be lost.
//
// A reply line that is exactly ".." would end its record for the uploading program, which
// would take the rest of the reply for something else. Such a line stops the command before
// the old PAD file is touched and shows the user where it is, so that it can be mended.
//
// A reply that another user's link makes of a file of another owner is never read into the PAD
// (whoever presses P could upload any file they may read); it is named with the others left out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/message_lines.h"
#include "browse/reply_file.h"
#include "browse/text_area.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/pad_record.h"
#include "commands/pad_summary.h"
#include "commands/reply_directory_lock.h"
#include "commands/upload_pad.h"
#include "console/screen_layout.h"
#include "dosfs/foreign_link.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"
#include "process/ending_signals_held.h"
#include "program/list_entry.h"

namespace zentab {
namespace {

// The listed response file that `path` names (by any case or link), which writing the PAD
// there would replace.
std::optional<Bytes> listedFileAt(const Program& program, const Bytes& path) {
  auto target = program.fs.findHostPath(path);
  if (!target) return std::nullopt;
  for (int index = 0; index < program.files.size(); ++index) {
    const ReplyFile reply = ReplyFile::listedAt(program, index);
    auto listed = reply.host();
    std::error_code ignored;
    if (listed && std::filesystem::equivalent(*target, *listed, ignored)) return reply.dosPath();
  }
  return std::nullopt;
}

// The system lets go of a replaced file's pages when its last reference goes, which for a
// PAD of many megabytes takes milliseconds inside the rename. Held open across the rename,
// the old file is let go by a thread of its own while the list is built and shown.
class OldPadRelease {
 public:
  explicit OldPadRelease(const std::optional<std::filesystem::path>& path)
      : fd_(path ? ::open(path->c_str(), O_PATH | O_CLOEXEC) : -1) {}
  ~OldPadRelease() {
    if (fd_ < 0) return;
    try {
      std::thread([fd = fd_] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
      ::close(fd_);
    }
  }
  OldPadRelease(const OldPadRelease&) = delete;
  OldPadRelease& operator=(const OldPadRelease&) = delete;

 private:
  int fd_;
};

// Only a regular file is read as a reply: a pipe or a device could block the command or never
// end. Nothing where the file is not there, which the read then reports.
bool isRegularReply(const Program& program, const Bytes& path) {
  auto host = program.fs.findHostPath(path);
  struct stat info{};
  if (!host || ::stat(host->c_str(), &info) != 0) return true;
  return S_ISREG(info.st_mode);
}

std::uintmax_t padSize(const Program& program, const Bytes& padPath) {
  auto host = program.fs.findHostPath(padPath);
  std::error_code error;
  const std::uintmax_t size = host ? std::filesystem::file_size(*host, error) : 0;
  return error ? 0 : size;
}

// Writes the PAD file and puts it in place; a cut line leaves the old one as it was. An ending
// signal ends it before the next reply, with the old file whole and the temporary one gone.
PadOutcome writePad(Program& program, const Bytes& padPath) {
  PadOutcome outcome{std::nullopt, PadSummary(program.boards)};
  PadSummary& summary = outcome.summary;
  summary.padPath = padPath;
  {
    EndingSignalsHeld held;
    AtomicFileWriter pad(program.fs, padPath);
    for (int index = 0; index < program.files.size(); ++index) {
      const ListEntry& entry = program.files.at(index);
      held.stopIfSignalled();  // Ctrl-C or SIGTERM: the old PAD stays, the temporary file goes
      const ReplyFile reply = ReplyFile::listedAt(program, index);
      const auto addresses = padAddressesFor(program.boards, entry.boardCode());
      if (addresses.empty()) {
        summary.leftOut.push_back({reply.name(), LeftOutReason::NoBoardItem, {}});
        continue;
      }
      if (auto why = foreignLink(program.fs, reply.dosPath())) {
        summary.leftOut.push_back(
            {reply.name(), LeftOutReason::OtherOwnersFile, reply.dosPath() + *why});
        continue;
      }
      if (!isRegularReply(program, reply.dosPath())) {
        summary.leftOut.push_back({reply.name(), LeftOutReason::NotARegularFile, {}});
        continue;
      }
      for (const PadAddress& address : addresses) {
        TextReader response(program.fs, reply.dosPath(), TextReader::ReadAs::kReply);
        if (auto line = writePadRecord(response, pad, address)) {
          outcome.cut = CutLine{static_cast<std::int16_t>(index), *line};
          return outcome;
        }
        summary.addRecord(address);
      }
    }
    OldPadRelease old(program.fs.findHostPath(padPath));
    pad.commit();
  }
  for (const ListEntry& entry : program.pastTheList) {
    if (entry.isReady())
      summary.leftOut.push_back({entry.fileName(), LeftOutReason::PastTheList, {}});
  }
  summary.size = padSize(program, padPath);
  return outcome;
}

// Says which line would cut its reply, then shows that reply at the page that holds the line.
Step showCutLine(Program& program, const CutLine& cut) {
  Console& console = program.console;
  const ReplyFile reply = ReplyFile::listedAt(program, cut.index);
  startTextArea(console);
  console.printLine(sjis("レス・ファイル ") + reply.name() + sjis(" の ") +
                    std::to_string(cut.line) + sjis(" 行目は「..」だけの行です。"));
  console.printLine(
      sjis("アップするとレスがそこで切れるので、アップ用ＰＡＤは書き換えませんでした。"));
  console.print(sjis("何かキーを押してください"));
  program.lastKey = waitForKey(console);

  BrowseState& state = program.state;
  state.current = cut.index;
  loadCurrentFile(program);
  // A line beyond the lines the viewer keeps is shown from its last page.
  state.page = static_cast<std::int16_t>(
      std::min<std::size_t>((cut.line - 1) / kEntriesPerPage, state.lastViewPage));
  return Step::ShowViewerPage;
}

}  // namespace

PadOutcome writeUploadPad(Program& program) {
  const Settings& settings = program.settings;
  const Bytes padPath = settings.padDir + "\\" + settings.padName;
  if (auto reply = listedFileAt(program, padPath)) {
    throw Failure(err::kAccessDenied, sjis("アップ用ＰＡＤ ") + padPath +
                                          sjis(" はレス・ファイル ") + *reply + sjis(" です"));
  }
  return writePad(program, padPath);
}

Step uploadPad(Program& program) {
  scanForUpExt(program);
  if (program.upExtPending) return Step::UpExtRewrite;
  if (!askQuestion(program.console, program.prompt, program.lastKey,
                   sjis("アップ用ＰＡＤに書き換えますか？"))) {
    return Step::OpenCurrentFile;
  }

  std::optional<PadOutcome> outcome;
  {
    // Read under the reply directory's lock: another ZENTAB renumbering meanwhile would give
    // the PAD a reply twice, or none.
    ReplyDirectoryLock lock = lockReplyDirectory(program);
    if (!lock.lock) {
      sayWhyNot(program, lock.why);
      return Step::OpenCurrentFile;
    }
    if (lock.finishedLeftWork) return showRebuiltList(program);
    outcome.emplace(writeUploadPad(program));
    if (outcome->cut) return showCutLine(program, *outcome->cut);
  }
  if (!buildFileList(program)) return Step::EndProgram;
  // Left in view while the quit question waits below it.
  showPadSummary(program.console, outcome->summary);
  return Step::AskQuit;
}

}  // namespace zentab
