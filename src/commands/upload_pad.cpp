// P in the viewer: compiles every listed response file that a board item addresses into the
// upload PAD file, one record per matching item. The PAD file is put in place only when it is
// complete, so a file that cannot be read leaves the previous PAD file whole.
#include "app/sjis.h"
#include "browse/file_list.h"
#include "browse/viewer.h"
#include "commands/commands.h"
#include "commands/pad_record.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"

namespace zentab {

Step uploadPad(Program& program) {
  scanForUpExt(program);
  if (program.upExtPending) return Step::UpExtRewrite;
  program.prompt.promptYesText = sjis("アップ用ＰＡＤに書き換えますか？ ([y]/n)");
  program.prompt.promptNoText = sjis("アップ用ＰＡＤに書き換えますか？ (y/[n])");
  askYesNo(program.console, program.prompt, program.lastKey);
  if (program.prompt.answer != "Yes") return Step::OpenCurrentFile;

  const Settings& settings = program.settings;
  AtomicFileWriter pad(program.fs, settings.padDir + "\\" + settings.padName);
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
