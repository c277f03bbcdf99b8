// W in the viewer: edits the shown response file through a working copy in the TMP directory,
// with the input method switched on around the editor, then goes on to the next file.
//
// No edit is ever lost, and nothing but the user's edit reaches the reply:
// - The working copy is one file, found once after the first copy and named by one word in
//   the editor's and the copy back's lines, whatever the case of the names TMP holds.
// - A record beside it says which reply it came from and what that reply held; it goes only
//   when the copy back has worked. W on a reply with such a record offers to go on with that
//   copy; a record made from another text is never offered, its copy is set aside instead.
// - A failed first copy stops the edit (a stale working copy must never be copied back), and
//   so does a copy that is not in TMP or does not hold the reply's bytes.
// - The copy back runs only for a real change, only over the reply as it was copied (or with
//   the user's leave), and is checked afterwards; every failure says where the edit is.
// - An editor that ends with an error status asks before its text is copied back; one killed
//   by a signal copies nothing. SIGTERM or SIGHUP while a program runs ends the program once
//   that program has ended, after saying where the working copy is.
//
// The commands write their messages into the viewer's text area, which is cleared first so
// that they can be read there rather than over the header.
#include <filesystem>
#include <optional>
#include <string>

#include "base/sjis.h"
#include "browse/text_area.h"
#include "commands/commands.h"
#include "commands/compact_name.h"
#include "commands/edit/edit_encoding.h"
#include "commands/edit/edit_record.h"
#include "commands/edit/edit_screen.h"
#include "commands/edit/working_copy.h"
#include "console/screen_frame.h"
#include "dosfs/dos_name.h"
#include "dosfs/host_errors.h"
#include "process/ending_signals_held.h"

namespace zentab {
namespace {

namespace fs = std::filesystem;

class Edit {
 public:
  explicit Edit(Program& program)
      : program_(program),
        settings_(program.settings),
        shell_(program.shell),
        console_(program.console),
        name_(compactName(program.files[static_cast<size_t>(program.state.current)])) {}

  Step run();

 private:
  // The step's ways out: on to the next file, or the same file again after a key.
  Step nextFile();
  Step sameFile(const Bytes& why = {}) { return showAgainAfterKey(program_, why); }
  // The edit stays in the working copy: say where, keep its record.
  Step keptInWorkingCopy(const Bytes& why);
  // Stops without a copy back: an untouched copy loses its record, an edited one says where.
  Step stopWithoutCopyBack(const Bytes& why);

  bool runLine(const Bytes& line, int& status);
  [[noreturn]] void endBySignal();

  enum class Found { None, Resume, Stop };
  Found lookForPendingEdit(Step& stopped);
  // Moves an earlier working copy out of the way with its record gone; nothing when it cannot
  // be moved, and `stopped` then says why the edit does not start.
  std::optional<std::filesystem::path> setAsidePending(const std::filesystem::path& existing,
                                                       Step& stopped);
  bool copyIn(Step& stopped);
  bool prepareEditorText(Step& stopped);
  bool editUntilConvertible(const Bytes& editLine, Bytes& result, Step& stopped);
  // What the reply would hold from the working copy: its bytes, or its text converted back.
  std::optional<Bytes> replyBytesOfWorkingCopy(BackConversion& conversion, int& error);
  bool holdsEdit();
  Bytes replyPath() const { return settings_.upDir + "\\" + name_; }

  Program& program_;
  const Settings& settings_;
  CommandShell& shell_;
  Console& console_;
  Bytes name_;
  std::optional<ReplySnapshot> original_;  // the reply as it was copied in
  EditRecord record_;
  std::optional<fs::path> working_;
  EditEncoding textEncoding_ = EditEncoding::Cp932;  // what the working copy holds
};

Step Edit::nextFile() {
  auto next = static_cast<size_t>(program_.state.current) + 1;
  program_.state.current = next < program_.files.size() && !program_.files[next].empty()
                               ? static_cast<std::int16_t>(next)
                               : 0;
  console_.clearScreen();
  showHeader(console_, settings_.title);
  return Step::OpenCurrentFile;
}

Step Edit::keptInWorkingCopy(const Bytes& why) {
  if (!why.empty()) sayLine(console_, why);
  sayLine(console_, sjis("編集した文章は ") + shownPath(*working_) + sjis(" に残っています。"));
  return sameFile();
}

Step Edit::stopWithoutCopyBack(const Bytes& why) {
  if (!working_ || !holdsEdit()) {
    if (working_) removeEditRecord(*working_);
    return sameFile(why);
  }
  return keptInWorkingCopy(why);
}

void Edit::endBySignal() {
  int signalNumber = shell_.passedOnSignal();
  std::string note = "zentab: ended by signal " + std::to_string(signalNumber) +
                     " while a program ran; nothing was copied back";
  sayLine(console_, sjis("シグナル ") + std::to_string(signalNumber) +
                        sjis(" を受けたので、書き戻さずに終わります。"));
  if (working_) {
    sayLine(console_, sjis("作業用のコピーは ") + shownPath(*working_) + sjis(" にあります。"));
    note += "; the working copy is " + working_->string();
  }
  shell_.endByPassedOnSignal(note);
}

bool Edit::runLine(const Bytes& line, int& status) {
  status = shell_.runCommand(line);
  if (shell_.passedOnSignal() != 0) endBySignal();
  return status == 0;
}

std::optional<std::filesystem::path> Edit::setAsidePending(const std::filesystem::path& existing,
                                                           Step& stopped) {
  auto kept = setAside(existing);
  if (!kept) {
    stopped = sameFile(sjis("書き戻していない前回の編集が ") + shownPath(existing) +
                       sjis(" にあり、よけられないので、編集を始めません。"));
    return std::nullopt;
  }
  removeEditRecord(existing);
  return kept;
}

Edit::Found Edit::lookForPendingEdit(Step& stopped) {
  auto existing = program_.fs.findHostPath(settings_.tmpDir + name_);
  std::error_code ignored;
  if (!existing || !fs::exists(recordPathFor(*existing), ignored)) return Found::None;
  if (!fs::is_regular_file(*existing, ignored)) {
    removeEditRecord(*existing);
    return Found::None;
  }
  auto record = readEditRecord(*existing);
  if (record && original_ && recordMatches(*record, *original_) &&
      findWorkingCopyFile(program_, name_) == existing) {
    sayLine(console_,
            sjis("書き戻していない前回の編集が ") + shownPath(*existing) + sjis(" にあります。"));
    sayLine(console_, sjis("y: その続きを編集します。 n: 返信から編集し直します。"));
    if (askOnRow24(program_, "続きを編集しますか？", YesNoStart::Yes)) {
      working_ = existing;
      record_ = *record;
      return Found::Resume;
    }
    // Starting again must not cost the earlier edit: a key pressed by mistake would.
    auto kept = setAsidePending(*existing, stopped);
    if (!kept) return Found::Stop;
    sayLine(console_, sjis("前回の編集は ") + shownPath(*kept) + sjis(" に移しました。"));
    return Found::None;
  }
  // Made from another text (or another reply of that name): never offered, never overwritten.
  auto kept = setAsidePending(*existing, stopped);
  if (!kept) return Found::Stop;
  sayLine(console_,
          sjis("返信と合わない前回の編集を ") + shownPath(*kept) + sjis(" に移しました。"));
  pressAnyKey(program_);
  return Found::None;
}

bool Edit::copyIn(Step& stopped) {
  const Bytes line =
      settings_.copyCommand + " " + settings_.upDir + "\\" + name_ + " " + settings_.tmpDir;
  int status = 0;
  if (!runLine(line, status)) {
    stopped = sameFile();
    return false;
  }
  working_ = findWorkingCopyFile(program_, name_);
  if (!working_) {
    stopped = sameFile(sjis("作業用のコピー ") + settings_.tmpDir + name_ +
                       sjis(" が TMP のディレクトリにありません。"));
    return false;
  }
  int error = 0;
  original_ = snapshotReply(program_, name_, error);
  auto copied = readWholeFile(*working_, error);
  if (!original_ || !copied || *copied != original_->bytes) {
    // Whatever the copy made, it is not the reply: editing it would put other text back.
    stopped = sameFile(sjis("作業用のコピー ") + shownPath(*working_) +
                       sjis(" が返信と同じ中身になっていません。"));
    working_.reset();
    return false;
  }
  record_ = recordOf(*original_);
  if (int failed = writeEditRecord(*working_, record_); failed != 0) {
    stopped = sameFile(sjis("作業用のコピーの記録を TMP に書けないので、編集を始めません: ") +
                       hostErrorText(failed));
    working_.reset();
    return false;
  }
  return true;
}

bool Edit::prepareEditorText(Step& stopped) {
  textEncoding_ = editEncodingNamed(record_.workingText);
  EditEncoding wanted = editEncodingNamed(settings_.editEncoding);
  if (textEncoding_ != EditEncoding::Cp932 || wanted == EditEncoding::Cp932) return true;
  int error = 0;
  auto bytes = readWholeFile(*working_, error);
  if (!bytes) {
    stopped = stopWithoutCopyBack(sjis("作業用のコピーを読めません: ") +
                                  hostErrorText(error, HostAct::kRead));
    return false;
  }
  auto text = toEditorText(*bytes, wanted);
  if (!text) {
    // Converted, it would come back as other bytes: the editor gets the file as it is.
    sayLine(console_,
            sjis("この返信は CP932 として正しくないので、変換せずにそのまま編集します。"));
    pressAnyKey(program_);
    return true;
  }
  // The record names the editor's encoding before the copy holds it: cut off between the two,
  // CP932 bytes then fail to convert back, whereas text taken for CP932 would reach the reply.
  EndingSignalsHeld held;
  EditRecord converted = record_;
  converted.workingText = editEncodingName(wanted);
  int failed = writeEditRecord(*working_, converted);
  if (failed == 0) failed = replaceWholeFile(*working_, *text);
  if (failed != 0) {
    writeEditRecord(*working_, record_);
    stopped = stopWithoutCopyBack(sjis("作業用のコピーをエディタ用に書き換えられません: ") +
                                  hostErrorText(failed));
    return false;
  }
  textEncoding_ = wanted;
  record_ = converted;
  return true;
}

std::optional<Bytes> Edit::replyBytesOfWorkingCopy(BackConversion& conversion, int& error) {
  auto bytes = readWholeFile(*working_, error);
  if (!bytes || textEncoding_ == EditEncoding::Cp932) return bytes;
  conversion = fromEditorText(*bytes, original_ ? original_->bytes : Bytes(), textEncoding_);
  return conversion.reply;
}

bool Edit::holdsEdit() {
  BackConversion conversion;
  int error = 0;
  auto bytes = replyBytesOfWorkingCopy(conversion, error);
  return !bytes || !original_ || *bytes != original_->bytes;
}

bool Edit::editUntilConvertible(const Bytes& editLine, Bytes& result, Step& stopped) {
  for (;;) {
    int status = 0;
    if (!settings_.fepOnCommand.empty()) runLine(settings_.fepOnCommand, status);
    int edited = 0;
    runLine(editLine, edited);
    bool killed = shell_.lastProgramKilled();
    if (!settings_.fepOffCommand.empty()) runLine(settings_.fepOffCommand, status);

    // A killed editor may have left half a file: nothing of it goes back, without a question.
    if (killed) {
      stopped = stopWithoutCopyBack(sjis("エディタがシグナル ") + std::to_string(edited - 128) +
                                    sjis(" で終わったので、書き戻しません。"));
      return false;
    }
    // The interpreter has already said why a program that never ran did not.
    if (edited == CommandShell::kProgramNotFound || edited == CommandShell::kProgramNotStarted) {
      stopped = stopWithoutCopyBack({});
      return false;
    }
    // Some editors end with an error status after a normal save, others (vi's :cq) to drop
    // the edit: the user says which.
    if (edited != 0) {
      sayLine(console_,
              sjis("エディタが終了コード ") + std::to_string(edited) + sjis(" で終わりました。"));
      if (!askOnRow24(program_, "書き戻しますか？", YesNoStart::No)) {
        stopped = stopWithoutCopyBack({});
        return false;
      }
    }

    BackConversion conversion;
    int error = 0;
    if (auto bytes = replyBytesOfWorkingCopy(conversion, error)) {
      result = std::move(*bytes);
      return true;
    }
    if (error != 0) {
      stopped = keptInWorkingCopy(sjis("作業用のコピーを読めません: ") +
                                  hostErrorText(error, HostAct::kRead));
      return false;
    }
    // The reply only ever holds CP932: the user may put the character right in the editor.
    sayLine(console_, std::to_string(conversion.badLine) + sjis(" 行目の文字 ") +
                          codePointText(conversion.badCodePoint) +
                          sjis(" は CP932 にないので、書き戻せません。"));
    if (!askOnRow24(program_, "もう一度編集しますか？", YesNoStart::Yes)) {
      stopped = keptInWorkingCopy(sjis("返信は元のままです。"));
      return false;
    }
    clearRows(console_, 4, 24);
    console_.locate(4, 1);
    console_.setColor(7);
  }
}

Step Edit::run() {
  clearRows(console_, 4, 24);
  console_.locate(4, 1);
  console_.setColor(7);
  // Without a copy command the first word of the copy line would be the reply itself.
  if (isBlank(settings_.copyCommand)) {
    return sameFile(sjis("CPCMD: (コピーのコマンド) が設定されていないので、編集できません。"));
  }
  const Bytes tmpName = settings_.tmpDir + name_;
  const Bytes copyInLine =
      settings_.copyCommand + " " + settings_.upDir + "\\" + name_ + " " + settings_.tmpDir;
  const Bytes editor = editorFor(program_);
  // A line too long to run would stop the program halfway, the edited text left behind in
  // TMP: all lines must fit before any runs.
  for (const Bytes& line :
       {copyInLine, settings_.fepOnCommand, editor + " " + tmpName, settings_.fepOffCommand,
        settings_.copyCommand + " " + tmpName + " " + settings_.upDir}) {
    shell_.refuseOverlong(line);
  }

  int error = 0;
  original_ = snapshotReply(program_, name_, error);
  Step stopped = Step::OpenCurrentFile;
  Found found = lookForPendingEdit(stopped);
  if (found == Found::Stop) return stopped;
  if (found == Found::None && !copyIn(stopped)) return stopped;

  auto word = workingCopyWord(program_, name_, *working_);
  const Bytes editLine = word ? editor + " " + *word : Bytes();
  const Bytes copyBackLine =
      word ? settings_.copyCommand + " " + *word + " " + settings_.upDir : Bytes();
  if (!word || editLine.size() > CommandShell::kMaxLineBytes ||
      copyBackLine.size() > CommandShell::kMaxLineBytes) {
    return stopWithoutCopyBack(sjis("作業用のコピー ") + shownPath(*working_) +
                               sjis(" をコマンドで名指しできないので、編集できません。"));
  }
  if (!prepareEditorText(stopped)) return stopped;
  Bytes result;
  if (!editUntilConvertible(editLine, result, stopped)) return stopped;

  // Nothing changed: the reply keeps its bytes and its time.
  if (original_ && result == original_->bytes) {
    removeEditRecord(*working_);
    return nextFile();
  }
  auto now = snapshotReply(program_, name_, error);
  if (!now || !recordMatches(record_, *now)) {
    sayLine(console_, sjis("返信 ") + replyPath() + sjis(" は編集のあいだに変わっています。"));
    if (!askOnRow24(program_, "編集中に返信が変更されました。上書きしますか？", YesNoStart::No)) {
      return keptInWorkingCopy(sjis("返信は変更されたままです。"));
    }
  }
  // The copy back copies the working copy: it must hold the reply's CP932 by then.
  if (textEncoding_ != EditEncoding::Cp932) {
    // The copy first, then its record: the other order has the same danger as above.
    EndingSignalsHeld held;
    if (int failed = replaceWholeFile(*working_, result); failed != 0) {
      return keptInWorkingCopy(sjis("作業用のコピーを CP932 に戻せません: ") +
                               hostErrorText(failed));
    }
    textEncoding_ = EditEncoding::Cp932;
    record_.workingText = editEncodingName(textEncoding_);
    writeEditRecord(*working_, record_);
  }

  int status = 0;
  runLine(copyBackLine, status);
  auto after = snapshotReply(program_, name_, error);
  if (status != 0 || !after || after->bytes != result) {
    Bytes cause = status != 0 ? sjis("終了コード ") + std::to_string(status)
                  : !after    ? hostErrorText(error, HostAct::kRead)
                              : sjis("返信の中身が作業用のコピーと違います");
    return keptInWorkingCopy(sjis("返信 ") + replyPath() + sjis(" に書き戻せませんでした (") +
                             cause + sjis(")。"));
  }
  removeEditRecord(*working_);
  return nextFile();
}

}  // namespace

Step editFile(Program& program) {
  return Edit(program).run();
}

}  // namespace zentab
