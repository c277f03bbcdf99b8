// U on the list screen and in the viewer: takes the last delete back. The renames of its
// renumbering are reversed, last first, and the reply comes back from the trash under its old
// name, but only when every file is still as the delete left it; otherwise nothing is renamed
// back and the reply comes back under the first free number of its series. No file is ever
// overwritten. Each step can be found done or not done from the files themselves, so a U that
// was killed halfway is finished by the next one.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/file_list.h"
#include "commands/commands.h"
#include "commands/edit/edit_failure.h"
#include "commands/edit/pending_edits.h"
#include "commands/notice.h"
#include "commands/renumber.h"
#include "commands/reply_directory_lock.h"
#include "commands/undo_delete.h"
#include "commands/undo_record.h"
#include "console/screen_layout.h"
#include "dosfs/dos_name.h"
#include "dosfs/host_errors.h"
#include "dosfs/rename_no_replace.h"
#include "process/ending_signals_held.h"
#include "program/list_entry.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

// The reply directory's files by their DOS names, as U sees them.
class ReplyFiles {
 public:
  explicit ReplyFiles(Program& program)
      : program_(program), prefix_(program.settings.upDir + "\\") {}

  std::optional<fs::path> pathOf(const Bytes& name) const {
    if (!program_.fs.exists(prefix_ + name)) return std::nullopt;
    return program_.fs.findHostPath(prefix_ + name);
  }
  bool holds(const Bytes& name, const FileIdentity& identity) const {
    auto path = pathOf(name);
    return path && identityOf(*path) == identity;
  }
  bool taken(const Bytes& name) const { return program_.fs.exists(prefix_ + name); }

 private:
  Program& program_;
  Bytes prefix_;
};

Bytes upper(Bytes name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return trimDosPart(name);
}

// Which renames to reverse, last first, when every file is as the delete left it: each
// renamed file at its new name (or, for a rename that never ran or was already taken back,
// at its old one), each name it goes back to free by then, and at the end the reply's own.
std::optional<std::vector<const UndoRename*>> exactPlan(const ReplyFiles& files,
                                                        const UndoRecord& record) {
  std::map<Bytes, bool> occupied;
  auto isTaken = [&](const Bytes& name) {
    auto [it, fresh] = occupied.try_emplace(upper(name), false);
    if (fresh) it->second = files.taken(name);
    return it->second;
  };
  std::vector<const UndoRename*> plan;
  for (auto it = record.renames.rbegin(); it != record.renames.rend(); ++it) {
    if (files.holds(it->to, it->identity)) {
      if (isTaken(it->from)) return std::nullopt;
      occupied[upper(it->to)] = false;
      occupied[upper(it->from)] = true;
      plan.push_back(&*it);
    } else if (!files.holds(it->from, it->identity)) {
      return std::nullopt;
    }
  }
  if (isTaken(record.replyName)) return std::nullopt;
  return plan;
}

bool present(const fs::path& path) {
  struct stat status{};
  return ::lstat(path.c_str(), &status) == 0;
}

Bytes shownPath(const fs::path& path) {
  return utf8ToCp932(path.string()).value_or(path.string());
}

struct EditBack {
  bool restored = false;  // this U put the pending edit back into TMP
  std::vector<Bytes> notice;
};

// Brings the pending edit back into TMP, its working copy first and then its record, all of
// it or none: only where every place is free, since a record beside another text's copy would
// offer that text for the reply. A place taken (a working copy left by a later edit) keeps the
// edit whole in the trash, and the screen says where.
EditBack restoreEditFiles(const UndoRecord& record) {
  std::vector<const TrashEntry*> waiting;
  for (const TrashEntry& edit : record.editFiles) {
    if (present(edit.file)) waiting.push_back(&edit);
  }
  if (waiting.empty()) return {};
  for (const TrashEntry* edit : waiting) {
    if (present(edit->original)) {
      return {false,
              {sjis("編集の途中だったものは TMP に戻せないので、ゴミ箱に置いたままです:"),
               shownPath(waiting.front()->file)}};
    }
  }
  for (const TrashEntry* edit : waiting) {
    if (int error = restoreFromTrash(*edit, edit->original); error != 0) {
      return {false,
              {sjis("編集の途中だったもの ") + shownPath(edit->file) +
                   sjis(" を TMP に戻せませんでした。"),
               errorMessage(errorNumberFor(error, HostAct::kRename))}};
    }
  }
  return {true, {}};
}

void append(std::vector<Bytes>& lines, const std::vector<Bytes>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

Bytes hostName(const Bytes& dosName) {
  Bytes trimmed = trimDosPart(dosName);
  return cp932ToUtf8(trimmed).value_or(trimmed);
}

// The name under which the reply directory holds the very file of `identity`, if any: where an
// undo killed after the reply came back under a new number left it.
std::optional<Bytes> nameHolding(const fs::path& directory, const FileIdentity& identity) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (identityOf(entry.path()) != identity) continue;
    std::string name = entry.path().filename().string();
    return utf8ToCp932(name).value_or(name);
  }
  return std::nullopt;
}

struct Outcome {
  std::optional<Bytes> restored;  // the name the reply is back under
  std::vector<Bytes> notice;      // what the screen must say before the list
  bool keepRecord = false;
};

// The reply is not in the trash: where it is, if anywhere.
Outcome takeBackFromOutsideTheTrash(Program& program, const UndoRecord& record) {
  const Bytes& name = record.replyName;
  const Bytes shown = trimDosPart(name);
  if (identityOf(record.trash.original) == record.identity) {
    // The delete never moved it (it was stopped first), or an earlier U brought it back.
    EditBack edit = restoreEditFiles(record);
    cancelReservation(record.trash);
    Outcome outcome{name, {shown + sjis(" は元の場所にあります。")}};
    append(outcome.notice, edit.notice);
    return outcome;
  }
  if (auto elsewhere = nameHolding(record.directory, record.identity)) {
    // An undo came this far before: the reply is back under a new number; the rest follows.
    EditBack edit = restoreEditFiles(record);
    cancelReservation(record.trash);
    if (edit.restored) {
      const PendingEdits pending(program);
      pending.replyChanged(ReplyChange::renamed(name, *elsewhere));
      pending.replyChanged(ReplyChange::broughtBack(*elsewhere));
    }
    Outcome outcome{elsewhere, {shown + sjis(" は ") + *elsewhere + sjis(" として戻っています。")}};
    append(outcome.notice, edit.notice);
    return outcome;
  }
  return {std::nullopt,
          {shown + sjis(" はもうゴミ箱にないので、元に戻せません。"),
           sjis("（ゴミ箱が空にされたか、ほかの道具で戻されました）")}};
}

// Everything is as the delete left it: the renames are taken back in their turn, then the reply
// comes back from the trash under its own name.
Outcome takeBackExactly(Program& program, const ReplyFiles& files, const UndoRecord& record,
                        const std::vector<const UndoRename*>& plan) {
  const Bytes& name = record.replyName;
  const Bytes shown = trimDosPart(name);
  const PendingEdits pending(program);
  std::vector<Bytes> notes;
  // A U cut short may have renamed a reply back before its pending edit followed.
  for (auto it = record.renames.rbegin(); it != record.renames.rend(); ++it) {
    if (std::find(plan.begin(), plan.end(), &*it) != plan.end()) continue;
    append(notes, pending.followLeftBehind(it->to, it->from));
  }
  for (const UndoRename* rename : plan) {
    auto at = files.pathOf(rename->to);
    int error = at ? renameNoReplace(*at, record.directory / rename->fromHost) : ENOENT;
    if (error != 0) {
      append(notes, {sjis("番号を元に戻せませんでした: ") + trimDosPart(rename->to) + " → " +
                         trimDosPart(rename->from),
                     errorMessage(errorNumberFor(error, HostAct::kRename)),
                     sjis("もう一度 U を押すと続きから戻します。")});
      return {std::nullopt, notes, true};
    }
    // A pending edit of the renamed reply follows it back.
    append(notes, pending.replyChanged(ReplyChange::renamed(rename->to, rename->from)));
  }
  if (int error = restoreFromTrash(record.trash, record.trash.original); error != 0) {
    append(notes, {shown + sjis(" をゴミ箱から戻せませんでした。"),
                   errorMessage(errorNumberFor(error, HostAct::kRename))});
    return {std::nullopt, notes, true};
  }
  EditBack edit = restoreEditFiles(record);
  pending.replyChanged(ReplyChange::broughtBack(name));
  append(notes, edit.notice);
  return {name, notes};
}

Outcome takeBack(Program& program, const UndoRecord& record) {
  const Bytes& name = record.replyName;
  const Bytes shown = trimDosPart(name);
  ReplyFiles files(program);
  if (identityOf(record.trash.file) != record.identity) {
    return takeBackFromOutsideTheTrash(program, record);
  }

  if (auto plan = exactPlan(files, record)) return takeBackExactly(program, files, record, *plan);

  // Something changed since the delete: the numbering stays as it is now.
  auto taken = [&](const Bytes& candidate) {
    size_t period = candidate.find('.');
    Bytes base = candidate.substr(0, period);
    for (const Bytes& extension :
         {candidate.substr(period == Bytes::npos ? candidate.size() : period),
          "." + program.settings.upExt, Bytes(".UP")}) {
      if (files.taken(base + extension)) return true;
    }
    return false;
  };
  auto free = firstFreeInSeries(name, taken);
  if (!free) {
    return {std::nullopt,
            {shown + sjis(" を戻す番号が空いていないので、ゴミ箱に置いたままです。")},
            true};
  }
  if (int error = restoreFromTrash(record.trash, record.directory / hostName(*free)); error != 0) {
    return {std::nullopt,
            {shown + sjis(" をゴミ箱から戻せませんでした。"),
             errorMessage(errorNumberFor(error, HostAct::kRename))},
            true};
  }
  EditBack edit = restoreEditFiles(record);
  // Only an edit this U brought back follows the reply: TMP under the old name may hold the
  // edit of the reply that bears that name now.
  if (edit.restored) {
    const PendingEdits pending(program);
    pending.replyChanged(ReplyChange::renamed(name, *free));
    pending.replyChanged(ReplyChange::broughtBack(*free));
  }
  Outcome outcome{free,
                  {sjis("削除の後でファイルが変わっていたので、番号は元に戻していません。"),
                   shown + sjis(" は ") + trimDosPart(*free) + sjis(" として戻しました。")}};
  append(outcome.notice, edit.notice);
  return outcome;
}

// Back to the screen U was pressed on, as it was; with no reply listed (U offered at the start)
// there is none, and the program ends.
Step backToScreen(const Program& program) {
  if (program.files.empty()) return Step::EndProgram;
  return program.state.onListScreen() ? Step::EnterListScreen : Step::ShowViewerPage;
}

// The newest record of a delete in this reply directory. Failure as UndoStore::last's.
std::optional<UndoStore::Found> lastDelete(const Program& program, const UndoStore& store) {
  std::error_code error;
  fs::path directory = fs::canonical(program.fs.hostPath(program.settings.upDir), error);
  if (error) return std::nullopt;
  return store.last(directory);
}

}  // namespace

bool hasDeleteToUndo(const Program& program) {
  UndoStore store(UndoStore::directoryFor(program.environment));
  try {
    return lastDelete(program, store).has_value();
  } catch (const Failure&) {
    // Records that cannot be trusted offer nothing; U on a screen says why.
    return false;
  }
}

Step undoDelete(Program& program) {
  const Step back = backToScreen(program);
  UndoStore store(UndoStore::directoryFor(program.environment));
  std::optional<UndoStore::Found> found;
  try {
    found = lastDelete(program, store);
  } catch (const Failure& failure) {
    showNotice(program, {sjis("削除の記録を読めません。"), failure.message(), failure.where()});
    return back;
  }
  if (!found) {
    showNotice(program, {sjis("元に戻せる削除はありません。")});
    return back;
  }

  const Bytes shown = leftText(found->record.replyName + "            ", 12);
  if (!askQuestion(program.console, program.prompt, program.lastKey,
                   shown + sjis("を元に戻しますか？"))) {
    return back;
  }

  ReplyDirectoryLock lock = lockReplyDirectory(program);
  if (!lock.lock) {
    sayWhyNot(program, lock.why);
    return back;
  }
  if (lock.finishedLeftWork) return showRebuiltList(program);
  // Another ZENTAB may have taken this delete back, or deleted again, while the question
  // waited: only the delete that was asked about, and only while it is still the last.
  std::optional<UndoStore::Found> still;
  auto lost = failureOf([&] { still = lastDelete(program, store); });
  if (lost || !still || still->file != found->file || still->record != found->record) {
    sayWhyNot(program, sjis("削除の記録が別の ZENTAB で変わったので、元に戻しません。"));
    return showRebuiltList(program);
  }
  // A kill in the middle leaves the journal, so that the next start finishes the undo.
  std::filesystem::path upDirectory;
  if (auto failed = failureOf([&] {
        auto host = program.fs.findHostPath(program.settings.upDir);
        if (!host) throw Failure(err::kPathNotFound, program.settings.upDir);
        upDirectory = *host;
        writeJournal(upDirectory, undoJournal(found->record));
      })) {
    sayWhyNot(program, sjis("作業の記録を書けないので、元に戻しません: ") + failed->message());
    return back;
  }
  Outcome outcome;
  {
    // A signal in the middle would leave the renumbering half taken back.
    EndingSignalsHeld held;
    outcome = takeBack(program, found->record);
    if (!outcome.keepRecord) store.remove(found->file);
    removeJournal(upDirectory);
  }
  lock.lock.reset();
  // The list is made anew before the notice waits, so that it never shows what has gone.
  if (!buildFileList(program)) return Step::EndProgram;
  if (!outcome.notice.empty()) showNotice(program, outcome.notice);
  BrowseState& state = program.state;
  if (outcome.restored) {
    for (int index = 0; index < program.files.size(); ++index) {
      if (equalIgnoringAsciiCase(trimDosPart(program.files.at(index).compactName()),
                                 trimDosPart(*outcome.restored))) {
        state.current = static_cast<std::int16_t>(index);
      }
    }
  }
  if (state.current >= program.files.size())
    state.current = static_cast<std::int16_t>(program.files.size() - 1);
  state.savedPage = static_cast<std::int16_t>(state.current / kEntriesPerPage);
  state.savedRow = static_cast<std::int16_t>(state.current % kEntriesPerPage);
  return Step::EnterListScreen;
}

ReplyJournal undoJournal(const UndoRecord& record) {
  ReplyJournal journal;
  journal.command = ReplyJournal::Command::kUndo;
  journal.steps.push_back({JournalStep::Act::kDelete, record.replyName, {}, record.identity});
  return journal;
}

LeftUndo finishLeftUndo(Program& program, const ReplyJournal& journal) {
  if (journal.steps.empty()) return {};
  const JournalStep& named = journal.steps.front();
  UndoStore store(UndoStore::directoryFor(program.environment));
  std::optional<UndoStore::Found> found;
  try {
    found = lastDelete(program, store);
  } catch (const Failure& failure) {
    return {false, {sjis("削除の記録を読めません。"), failure.message()}};
  }
  // The record goes last: without it (or with an older delete's at the end) the undo was done.
  if (!found || found->record.replyName != named.name || found->record.identity != named.identity) {
    return {};
  }
  EndingSignalsHeld held;
  Outcome outcome = takeBack(program, found->record);
  if (!outcome.keepRecord) store.remove(found->file);
  return {!outcome.keepRecord, outcome.notice};
}

}  // namespace zentab
