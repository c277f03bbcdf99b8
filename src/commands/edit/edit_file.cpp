// W in the viewer: edits the shown response file through a working copy in the TMP directory,
// with the input method switched on around the editor, then goes on to the next file.
//
// No edit is ever lost, and nothing but the user's edit reaches the reply:
// - The working copy is one file, found once after the first copy and named by one word in
//   the editor's and the copy back's lines, whatever the case of the names TMP holds.
// - A record beside it says which reply it came from, what that reply held, what the editor was
//   given and what was last copied back; it stays after the copy back. A copy whose bytes are
//   none of those holds an edit: W on its reply offers to go on with it, or sets it aside when
//   it was made from another text; nothing else ever writes over it.
// - Another ZENTAB may be at work on the same directory: the edit takes the directory's lock
//   to set up its copy and again to copy back, holds a lock on its record while its editor
//   runs (the other leaves that copy alone), and copies back only over the very file it copied.
// - A failed first copy stops the edit (a stale working copy must never be copied back), and
//   so does a copy that is not in TMP or does not hold the reply's bytes.
// - The copy back runs only for a real change, only over the reply as it was copied (or with
//   the user's leave), and is checked afterwards; every failure says where the edit is.
// - An editor that ends with an error status asks before its text is copied back; one killed
//   by a signal copies nothing; one that returned at once with nothing changed (a graphical
//   editor started without its wait option) gets a notice, and its copy stays for its late
//   save. An edit that would empty a reply asks first. SIGTERM or SIGHUP while a program runs
//   ends the program once that program has ended, after saying where the working copy is.
//
// The commands write their messages into the viewer's text area, which is cleared first so
// that they can be read there rather than over the header.
#include "commands/edit/edit_file.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/reply_file.h"
#include "browse/text_area.h"
#include "commands/commands.h"
#include "commands/edit/edit_failure.h"
#include "commands/edit/edit_screen.h"
#include "commands/edit/editor_text.h"
#include "commands/edit/pending_edits.h"
#include "commands/edit/working_copy.h"
#include "commands/reply_directory_lock.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"
#include "dosfs/file_kind.h"
#include "dosfs/file_trust.h"
#include "dosfs/foreign_link.h"
#include "dosfs/whole_file.h"
#include "process/ending_signals_held.h"
#include "program/list_entry.h"

namespace zentab {
namespace {

class Edit {
 public:
  explicit Edit(Program& program)
      : program_(program),
        settings_(program.settings),
        shell_(program.shell),
        console_(program.console),
        reply_(program, program.files.at(program.state.current).compactName()),
        pending_(program) {}

  Step run();

 private:
  // The step's ways out: on to the next file, or the same file again after a key.
  Step nextFile();
  Step sameFile(const Bytes& why = {}) { return showAgainAfterKey(program_, why); }
  // The edit stays in the working copy: say where, keep its record.
  Step keptInWorkingCopy(const Bytes& why);
  // Stops without a copy back: an untouched copy loses its record, an edited one says where.
  Step stopWithoutCopyBack(const Bytes& why);

  // Without TMP the copy goes into the current directory, named as such: a copy program that
  // is not COPY would get no destination at all.
  Bytes copyInLine() const {
    const Bytes destination = settings_.tmpDir.empty() ? Bytes(".") : settings_.tmpDir;
    return settings_.copyCommand + " " + reply_.dosPath() + " " + destination;
  }
  // The line's status; a signal passed on to its program ends the edit and the program.
  int runLine(const Bytes& line);
  [[noreturn]] void endBySignal();

  // The parts of the edit in their order. Each gives the step the edit stops with, or nothing
  // when it goes on.
  std::optional<Step> refuseOthersFiles();
  // The lines that name the working copy by its one word: the editor's and the copy back's.
  struct CopyLines {
    Bytes edit;
    Bytes copyBack;
  };
  // Under the directory's lock: the pending edit gone on with or set aside, the copy in, the
  // lines that name it, its text for the editor and the lock of the edit under way.
  std::optional<Step> setUp(const Bytes& editor, CopyLines& lines);
  std::optional<Step> lookForPendingEdit();
  std::optional<Step> copyIn();
  std::optional<Step> prepareEditorText();
  // Leaves the text for the reply in edited_.
  std::optional<Step> editUntilConvertible(const Bytes& editLine);

  // Moves an earlier working copy out of the way with its record gone; nothing when it cannot
  // be moved.
  std::optional<WorkingCopy> setAsidePending(const WorkingCopy& existing);
  Step cannotSetAside(const WorkingCopy& existing);
  // What the reply would hold from the working copy: its bytes, or its text converted back.
  // Failure when the copy cannot be read.
  BackConversion replyOfWorkingCopy() const;
  bool holdsEdit() const;
  // The working copy, which the edit holds from its copy in (or the pending edit it goes on
  // with) on; a Failure where it has none.
  const WorkingCopy& working() const;
  // The reply as it is now; nothing where it cannot be read.
  std::optional<ReplySnapshot> snapshot() const;
  // Copies the edit back over the reply, when the name still gives the file it was copied
  // from (`copied`).
  Step copyBack(const FileIdentity& copied, const Bytes& copyBackLine);
  // The edit stays in the working copy, and the list is built anew: names have changed.
  Step keptAndListRebuilt(const Bytes& why);

  Program& program_;
  const Settings& settings_;
  CommandShell& shell_;
  Console& console_;
  const ReplyFile reply_;
  const PendingEdits pending_;
  std::optional<ReplySnapshot> original_;  // the reply as it was copied in
  EditRecord record_;
  std::optional<WorkingCopy> working_;
  EditEncoding textEncoding_ = EditEncoding::Cp932;  // what the working copy holds
  Bytes edited_;                                     // what the reply is to hold
  std::optional<FileLock> editing_;                  // on the record, while the editor runs
  bool quickAndUntouched_ = false;  // the last editor returned at once, the copy as it was
};

Step Edit::nextFile() {
  program_.state.current =
      static_cast<std::int16_t>(program_.files.nextIndex(program_.state.current));
  console_.clearScreen();
  showHeader(console_, settings_.title);
  return Step::OpenCurrentFile;
}

Step Edit::keptInWorkingCopy(const Bytes& why) {
  if (!why.empty()) sayLine(console_, why);
  sayLine(console_, sjis("編集した文章は ") + working().shown() + sjis(" に残っています。"));
  return sameFile();
}

Step Edit::stopWithoutCopyBack(const Bytes& why) {
  if (!working_ || !holdsEdit()) return sameFile(why);
  return keptInWorkingCopy(why);
}

Step Edit::keptAndListRebuilt(const Bytes& why) {
  sayLine(console_, why);
  // The record no longer tells which reply the copy belongs to: it is set aside by its name.
  if (auto kept = pending_.setAside(working())) {
    sayLine(console_, sjis("編集した文章は ") + kept->shown() + sjis(" に移しました。"));
  } else {
    sayLine(console_, sjis("編集した文章は ") + working().shown() + sjis(" に残っています。"));
  }
  editing_.reset();
  pressAnyKey(program_);
  return showRebuiltList(program_);
}

void Edit::endBySignal() {
  int signalNumber = shell_.passedOnSignal();
  std::string note = "zentab: ended by signal " + std::to_string(signalNumber) +
                     " while a program ran; nothing was copied back";
  sayLine(console_, sjis("シグナル ") + std::to_string(signalNumber) +
                        sjis(" を受けたので、書き戻さずに終わります。"));
  if (working_) {
    sayLine(console_, sjis("作業用のコピーは ") + working().shown() + sjis(" にあります。"));
    note += "; the working copy is " + working().host().string();
  }
  shell_.endByPassedOnSignal(note);
}

int Edit::runLine(const Bytes& line) {
  int status = shell_.runCommand(line);
  if (shell_.passedOnSignal() != 0) endBySignal();
  return status;
}

std::optional<WorkingCopy> Edit::setAsidePending(const WorkingCopy& existing) {
  return pending_.setAside(existing);
}

Step Edit::cannotSetAside(const WorkingCopy& existing) {
  return sameFile(sjis("書き戻していない前回の編集が ") + existing.shown() +
                  sjis(" にあり、よけられないので、編集を始めません。"));
}

std::optional<Step> Edit::refuseOthersFiles() {
  auto copy = WorkingCopy::at(program_, reply_.name());
  if (!copy) return std::nullopt;
  // Never read, copied over nor moved: it may be someone else's, so it is theirs to keep or the
  // user's to remove.
  for (const auto& [path, type] : {std::pair{copy->host(), EntryType::kAny},
                                   std::pair{copy->recordPath(), EntryType::kRegularFile}}) {
    if (auto why = whyNotOurs(path, type)) {
      const Bytes shown = utf8ToCp932(path.string()).value_or(path.string());
      return sameFile(shown + *why + sjis("。ZENTAB の作業用のファイルとしては使わないので、") +
                      sjis("消してから編集してください。"));
    }
  }
  return std::nullopt;
}

std::optional<Step> Edit::lookForPendingEdit() {
  auto existing = WorkingCopy::at(program_, reply_.name());
  std::error_code ignored;
  if (!existing || !std::filesystem::exists(existing->host(), ignored)) return std::nullopt;
  const bool recorded = pending_.recordedCopy(reply_.name()).has_value();
  if (recorded && pending_.openElsewhere(*existing)) {
    return sameFile(sjis("この返信は別の ZENTAB で編集中です (作業用のコピー ") +
                    existing->shown() + sjis(")。"));
  }
  if (!existing->isRegularFile()) {
    if (recorded) pending_.forget(*existing);
    return std::nullopt;
  }
  auto record = recorded ? pending_.record(*existing) : std::nullopt;
  Bytes bytes;
  // A copy or record that cannot be read may hold anything: it is an edit.
  bool edit = failureOf([&] { bytes = readWholeFile(existing->host()); }).has_value() ||
              (recorded && !record);
  if (!edit) {
    std::optional<Bytes> reply;
    if (original_) reply = original_->bytes;
    edit = record ? zentab::holdsEdit(*record, bytes, reply) : reply != bytes;
  }
  // Nothing there that the reply lacks: the first copy may write over it.
  if (!edit) return std::nullopt;
  if (record && original_ && recordMatches(*record, *original_) &&
      WorkingCopy::find(program_, reply_.name()) == existing) {
    sayLine(console_,
            sjis("書き戻していない前回の編集が ") + existing->shown() + sjis(" にあります。"));
    sayLine(console_, sjis("y: その続きを編集します。 n: 返信から編集し直します。"));
    if (askOnRow24(program_, "続きを編集しますか？", YesNoStart::Yes)) {
      working_ = existing;
      record_ = *record;
      return std::nullopt;
    }
    // Starting again must not cost the earlier edit: a key pressed by mistake would.
    auto kept = setAsidePending(*existing);
    if (!kept) return cannotSetAside(*existing);
    sayLine(console_, sjis("前回の編集は ") + kept->shown() + sjis(" に移しました。"));
    return std::nullopt;
  }
  // Made from another text (or another reply of that name): never offered, never overwritten.
  auto kept = setAsidePending(*existing);
  if (!kept) return cannotSetAside(*existing);
  sayLine(console_, sjis("返信と合わない前回の編集を ") + kept->shown() + sjis(" に移しました。"));
  pressAnyKey(program_);
  return std::nullopt;
}

std::optional<Step> Edit::copyIn() {
  if (runLine(copyInLine()) != 0) return sameFile();
  working_ = WorkingCopy::find(program_, reply_.name());
  if (!working_) {
    return sameFile(sjis("作業用のコピー ") + settings_.tmpDir + reply_.name() +
                    sjis(" が TMP のディレクトリにありません。"));
  }
  original_ = snapshot();
  Bytes copied;
  bool unread = failureOf([&] { copied = readWholeFile(working().host()); }).has_value();
  if (!original_ || unread || copied != original_->bytes) {
    // Whatever the copy made, it is not the reply: editing it would put other text back.
    Step stopped = sameFile(sjis("作業用のコピー ") + working().shown() +
                            sjis(" が返信と同じ中身になっていません。"));
    working_.reset();
    return stopped;
  }
  record_ = recordOf(*original_);
  if (auto failed = failureOf([&] { pending_.keep(working(), record_); })) {
    Step stopped = sameFile(sjis("作業用のコピーの記録を TMP に書けないので、編集を始めません: ") +
                            failed->message());
    working_.reset();
    return stopped;
  }
  return std::nullopt;
}

std::optional<Step> Edit::prepareEditorText() {
  Bytes bytes;
  if (auto failed = failureOf([&] { bytes = readWholeFile(working().host()); })) {
    return stopWithoutCopyBack(sjis("作業用のコピーを読めません: ") + failed->message());
  }
  // The bytes decide what the copy holds wherever the record knows them, so that no kill
  // between a conversion and its record can make the record lie.
  textEncoding_ =
      holdsCp932(record_, bytes) ? EditEncoding::Cp932 : editEncodingNamed(record_.workingText);
  EditEncoding wanted = editEncodingNamed(settings_.editEncoding);
  if (textEncoding_ != EditEncoding::Cp932 || wanted == EditEncoding::Cp932) return std::nullopt;
  auto text = toEditorText(bytes, wanted);
  if (!text) {
    // Converted, it would come back as other bytes: the editor gets the file as it is.
    sayLine(console_,
            sjis("この返信は CP932 として正しくないので、変換せずにそのまま編集します。"));
    pressAnyKey(program_);
    return std::nullopt;
  }
  // The record names the editor's encoding before the copy holds it: cut off between the two,
  // CP932 bytes then fail to convert back, whereas text taken for CP932 would reach the reply.
  EndingSignalsHeld held;
  EditRecord converted = record_;
  converted.workingText = editEncodingName(wanted);
  // The reply's own text in the editor's encoding is no edit; a resumed edit's text is one.
  if (contentHash(bytes) == record_.hash) converted.given = contentHash(*text);
  auto failed = failureOf([&] {
    pending_.keep(working(), converted);
    replaceWholeFile(working().host(), *text);
  });
  if (failed) {
    // The copy still holds the reply's bytes, and its record says so again where it can.
    failureOf([&] { pending_.keep(working(), record_); });
    held.release();
    return stopWithoutCopyBack(sjis("作業用のコピーをエディタ用に書き換えられません: ") +
                               failed->message());
  }
  textEncoding_ = wanted;
  record_ = converted;
  return std::nullopt;
}

BackConversion Edit::replyOfWorkingCopy() const {
  Bytes bytes = readWholeFile(working().host());
  if (textEncoding_ != EditEncoding::Cp932) {
    return fromEditorText(bytes, original_ ? original_->bytes : Bytes(), textEncoding_);
  }
  BackConversion same;
  same.reply = std::move(bytes);
  return same;
}

bool Edit::holdsEdit() const {
  // A copy that cannot be read may hold anything: it is kept.
  BackConversion back;
  if (failureOf([&] { back = replyOfWorkingCopy(); })) return true;
  return !back.reply || !original_ || *back.reply != original_->bytes;
}

const WorkingCopy& Edit::working() const {
  if (!working_) throw Failure(err::kFileNotFound, sjis("作業用のコピーを使うとき"));
  return *working_;
}

std::optional<ReplySnapshot> Edit::snapshot() const {
  std::optional<ReplySnapshot> now;
  failureOf([&] { now = snapshotReply(reply_); });
  return now;
}

std::optional<Step> Edit::editUntilConvertible(const Bytes& editLine) {
  for (;;) {
    if (!settings_.fepOnCommand.empty()) runLine(settings_.fepOnCommand);
    Bytes given;
    failureOf([&] { given = readWholeFile(working().host()); });
    const auto started = std::chrono::steady_clock::now();
    int edited = runLine(editLine);
    const bool quick = std::chrono::steady_clock::now() - started < std::chrono::seconds(1);
    bool killed = shell_.lastProgramKilled();
    if (!settings_.fepOffCommand.empty()) runLine(settings_.fepOffCommand);

    // A killed editor may have left half a file: nothing of it goes back, without a question.
    if (killed) {
      return stopWithoutCopyBack(sjis("エディタがシグナル ") + std::to_string(edited - 128) +
                                 sjis(" で終わったので、書き戻しません。"));
    }
    // The interpreter has already said why a program that never ran did not.
    if (edited == CommandShell::kProgramNotFound || edited == CommandShell::kProgramNotStarted) {
      return stopWithoutCopyBack({});
    }
    // Some editors end with an error status after a normal save, others (vi's :cq) to drop
    // the edit: the user says which.
    if (edited != 0) {
      sayLine(console_,
              sjis("エディタが終了コード ") + std::to_string(edited) + sjis(" で終わりました。"));
      if (!askOnRow24(program_, "書き戻しますか？", YesNoStart::No)) {
        return stopWithoutCopyBack({});
      }
    }

    Bytes after;
    failureOf([&] { after = readWholeFile(working().host()); });
    quickAndUntouched_ = quick && after == given;
    BackConversion back;
    if (auto failed = failureOf([&] { back = replyOfWorkingCopy(); })) {
      return keptInWorkingCopy(sjis("作業用のコピーを読めません: ") + failed->message());
    }
    if (back.reply) {
      edited_ = std::move(*back.reply);
      return std::nullopt;
    }
    // The reply only ever holds CP932: the user may put the character right in the editor.
    sayLine(console_, std::to_string(back.badLine) + sjis(" 行目の文字 ") +
                          codePointText(back.badCodePoint) +
                          sjis(" は CP932 にないので、書き戻せません。"));
    if (!askOnRow24(program_, "もう一度編集しますか？", YesNoStart::Yes)) {
      return keptInWorkingCopy(sjis("返信は元のままです。"));
    }
    startTextArea(console_);
  }
}

Step Edit::run() {
  startTextArea(console_);
  // Without a copy command the first word of the copy line would be the reply itself.
  if (isBlank(settings_.copyCommand)) {
    return sameFile(sjis("CPCMD: (コピーのコマンド) が設定されていないので、編集できません。"));
  }
  const Bytes tmpName = settings_.tmpDir + reply_.name();
  const Bytes editor = editorFor(program_);
  // A line too long to run would stop the program halfway, the edited text left behind in
  // TMP: all lines must fit before any runs.
  for (const Bytes& line :
       {copyInLine(), settings_.fepOnCommand, editor + " " + tmpName, settings_.fepOffCommand,
        settings_.copyCommand + " " + tmpName + " " + settings_.upDir}) {
    shell_.refuseOverlong(line);
  }

  if (auto stopped = refuseOthersFiles()) return *stopped;
  original_ = snapshot();
  CopyLines lines;
  if (auto stopped = setUp(editor, lines)) return *stopped;
  if (auto stopped = editUntilConvertible(lines.edit)) return *stopped;

  // Nothing changed: the reply keeps its bytes and its time, the copy and its record stay.
  if (original_ && edited_ == original_->bytes) {
    // An editor that returns at once has likely left its window open and saves later: that
    // save lands in the copy, which the next W then offers.
    if (quickAndUntouched_) {
      return sameFile(
          sjis("エディタがすぐ終わりました。ZENTABは終わるまで待ちます(GUIなら "
               "gvim -f など)。"));
    }
    return nextFile();
  }
  if (edited_.empty() && original_ && !original_->bytes.empty()) {
    sayLine(console_, sjis("返信 ") + reply_.dosPath() + sjis(" の中身がすべて消えています。"));
    if (!askOnRow24(program_, "返信が空になります。書き戻しますか？", YesNoStart::No)) {
      return keptInWorkingCopy(sjis("返信は元のままです。"));
    }
  }
  FileIdentity copied = original_ ? original_->identity : FileIdentity{};
  auto now = snapshot();
  // Another file under the reply's name (another ZENTAB renumbered, the reply went): nothing is
  // written, and the list shows what there is now.
  if (!now || !now->identity.sameFile(copied)) {
    return keptAndListRebuilt(sjis("返信 ") + reply_.dosPath() +
                              sjis(" は書き戻す前に別のファイルになったので、書き戻しません。"));
  }
  if (!recordMatches(record_, *now)) {
    sayLine(console_, sjis("返信 ") + reply_.dosPath() + sjis(" は編集のあいだに変わっています。"));
    if (!askOnRow24(program_, "編集中に返信が変更されました。上書きしますか？", YesNoStart::No)) {
      return keptInWorkingCopy(sjis("返信は変更されたままです。"));
    }
    // The user has seen it changed and lets it go: it is this file that is written over.
    copied = now->identity;
  }
  return copyBack(copied, lines.copyBack);
}

std::optional<Step> Edit::setUp(const Bytes& editor, CopyLines& lines) {
  // Under the directory's lock: no other ZENTAB moves or takes this copy meanwhile, and by the
  // time the lock goes, the record holds the lock of an edit under way.
  ReplyDirectoryLock lock = lockReplyDirectory(program_);
  if (!lock.lock) return sameFile(lock.why);
  if (lock.finishedLeftWork) return showRebuiltList(program_);
  if (auto stopped = lookForPendingEdit()) return stopped;
  if (!working_) {
    if (auto stopped = copyIn()) return stopped;
  }

  auto word = working().word(program_, reply_.name());
  if (word) {
    lines.edit = editor + " " + *word;
    lines.copyBack = settings_.copyCommand + " " + *word + " " + settings_.upDir;
  }
  if (!word || lines.edit.size() > CommandShell::kMaxLineBytes ||
      lines.copyBack.size() > CommandShell::kMaxLineBytes) {
    return stopWithoutCopyBack(sjis("作業用のコピー ") + working().shown() +
                               sjis(" をコマンドで名指しできないので、編集できません。"));
  }
  if (auto stopped = prepareEditorText()) return stopped;
  editing_ = pending_.lockWhileEditing(working());
  if (!editing_) {
    return sameFile(sjis("作業用のコピー ") + working().shown() +
                    sjis(" の記録をロックできないので、編集を始めません。"));
  }
  return std::nullopt;
}

Step Edit::copyBack(const FileIdentity& copied, const Bytes& copyBackLine) {
  ReplyDirectoryLock lock = lockReplyDirectory(program_);
  if (!lock.lock) return keptInWorkingCopy(lock.why);
  if (lock.finishedLeftWork) {
    return keptAndListRebuilt(sjis("返信の名前が変わったかもしれないので、書き戻しません。"));
  }
  // Another ZENTAB may have renamed the replies since: this name may give another one now.
  auto host = reply_.host();
  auto current = host ? identityOf(*host) : std::nullopt;
  if (!current || *current != copied || copied == FileIdentity{}) {
    return keptAndListRebuilt(sjis("返信 ") + reply_.dosPath() +
                              sjis(" は書き戻す前に別のファイルになったので、書き戻しません。"));
  }
  // The copy back copies the working copy: it must hold the reply's CP932 by then.
  if (textEncoding_ != EditEncoding::Cp932) {
    // The record knows the CP932 text before the copy holds it, so that a kill between the
    // two leaves a copy whose bytes say which it holds.
    EndingSignalsHeld held;
    record_.back = contentHash(edited_);
    auto failed = failureOf([&] {
      pending_.keep(working(), record_);
      replaceWholeFile(working().host(), edited_);
    });
    if (failed) {
      held.release();
      return keptInWorkingCopy(sjis("作業用のコピーを CP932 に戻せません: ") + failed->message());
    }
    textEncoding_ = EditEncoding::Cp932;
  }

  int status = runLine(copyBackLine);
  std::optional<ReplySnapshot> after;
  auto unread = failureOf([&] { after = snapshotReply(reply_); });
  if (status != 0 || !after || after->bytes != edited_) {
    Bytes cause = status != 0 ? sjis("終了コード ") + std::to_string(status)
                  : unread    ? unread->message()
                              : sjis("返信の中身が作業用のコピーと違います");
    return keptInWorkingCopy(sjis("返信 ") + reply_.dosPath() + sjis(" に書き戻せませんでした (") +
                             cause + sjis(")。"));
  }
  // The record stays, and knows what was copied back: the copy holds no edit any more.
  EditRecord done = recordOf(*after);
  done.copied = done.hash;
  failureOf([&] { pending_.keep(working(), done); });
  return nextFile();
}

}  // namespace

Step editFile(Program& program) {
  // What the viewer does not read is not copied for the editor either.
  const ReplyFile reply = ReplyFile::listedAt(program, program.state.current);
  std::optional<Bytes> why = foreignLink(program.fs, reply.dosPath());
  // A pipe would hold the copy for ever, a device give it no end.
  if (auto kind = nonRegularKind(program.fs, reply.dosPath())) {
    why = sjis(" は普通のファイルではない (") + *kind + sjis(")");
  }
  if (why) {
    startTextArea(program.console);
    return showAgainAfterKey(program,
                             reply.dosPath() + *why + sjis("。このレス・ファイルは編集しません。"));
  }
  return Edit(program).run();
}

}  // namespace zentab
