// P in the viewer: compiles every listed response file that a board item addresses into the
// upload PAD file, one record per matching item. The PAD file is put in place only when it is
// complete, so a file that cannot be read leaves the previous PAD file whole; nor may it
// take the place of a listed response file, whose text would be lost.
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/pad_record.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"

namespace zentab {
namespace {

// The listed response file that `path` names (by any case or link), which writing the PAD
// there would replace.
std::optional<Bytes> listedFileAt(const Program& program, const Bytes& path) {
  auto target = program.fs.findHostPath(path);
  if (!target) return std::nullopt;
  for (const Bytes& entry : program.files) {
    if (entry.empty()) break;
    Bytes reply = program.settings.upDir + "\\" + entryFileName(entry);
    auto listed = program.fs.findHostPath(reply);
    std::error_code ignored;
    if (listed && std::filesystem::equivalent(*target, *listed, ignored)) return reply;
  }
  return std::nullopt;
}

}  // namespace

Step uploadPad(Program& program) {
  scanForUpExt(program);
  if (program.upExtPending) return Step::UpExtRewrite;
  program.prompt.promptYesText = sjis("アップ用ＰＡＤに書き換えますか？ ([y]/n)");
  program.prompt.promptNoText = sjis("アップ用ＰＡＤに書き換えますか？ (y/[n])");
  askYesNo(program.console, program.prompt, program.lastKey);
  if (program.prompt.answer != "Yes") return Step::OpenCurrentFile;

  const Settings& settings = program.settings;
  const Bytes padPath = settings.padDir + "\\" + settings.padName;
  if (auto reply = listedFileAt(program, padPath)) {
    throw Failure(err::kAccessDenied, sjis("アップ用ＰＡＤ ") + padPath +
                                          sjis(" はレス・ファイル ") + *reply + sjis(" です"));
  }
  AtomicFileWriter pad(program.fs, padPath);
  for (const Bytes& entry : program.files) {
    if (entry.empty()) break;
    for (const PadAddress& address : padAddressesFor(program.boards, leftText(entry, 3))) {
      TextReader response(program.fs, settings.upDir + "\\" + entryFileName(entry));
      writePadRecord(response, pad, address);
    }
  }
  pad.commit();

  if (!buildFileList(program)) return Step::EndProgram;
  return Step::AskQuit;
}

}  // namespace zentab
