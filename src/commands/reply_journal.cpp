/*
 * Stores the journal as lines of text and reads it back: a heading, the command, one line per step
 * and a closing end line. The reader accepts no other shape and answers nullopt for anything else,
 * a Failure while reading included. The heading, the command words and the path are shared by both
 * sides, but the step words and field counts stand in each, so a change to a step line must be
 * made in both.
 */
#include "commands/reply_journal.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "base/failure.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"

namespace zentab {
namespace {

constexpr std::string_view kHeading = "ZENTAB journal 1";

// Fields are separated by tabs: a compact name may end in a blank ("ABC00001.UP ").
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    // Empty fields are kept, and an empty line gives one empty part, so parts[0] is there for
    // every line.
    parts.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return parts;
    start = tab + 1;
  }
}

const char* commandWord(ReplyJournal::Command command) {
  switch (command) {
    case ReplyJournal::Command::kDelete:
      return "delete";
    case ReplyJournal::Command::kRewrite:
      return "rewrite";
    case ReplyJournal::Command::kUndo:
      return "undo";
  }
  return "";
}

}  // namespace

Bytes renameLine(const JournalStep& rename, const Bytes& upDir) {
  // Only the old name carries the directory, as REN expects: REN C:\UP\ABC00002.UP ABC00001.UP.
  return "REN " + upDir + "\\" + rename.name + " " + rename.newName;
}

std::filesystem::path journalPath(const std::filesystem::path& replyDirectory) {
  return replyDirectory / ".zentab-journal";
}

void writeJournal(const std::filesystem::path& replyDirectory, const ReplyJournal& journal) {
  AtomicFileWriter out(journalPath(replyDirectory));
  out.writeLine(kHeading);
  out.writeLine(std::string("command\t") + commandWord(journal.command));
  for (const JournalStep& step : journal.steps) {
    if (step.act == JournalStep::Act::kDelete) {
      out.writeLine("delete\t" + step.name + "\t" + identityText(step.identity, '\t'));
    } else {
      out.writeLine("rename\t" + step.name + "\t" + step.newName + "\t" +
                    identityText(step.identity, '\t'));
    }
  }
  out.writeLine("end");
  out.commit();
}

std::optional<ReplyJournal> readJournal(const std::filesystem::path& replyDirectory) {
  try {
    TextReader in(journalPath(replyDirectory));
    // The second atEnd stops a file that holds only the heading before the command is read.
    if (in.atEnd() || in.readLine() != kHeading || in.atEnd()) return std::nullopt;
    ReplyJournal journal;
    Bytes command = in.readLine();
    bool known = false;
    for (auto candidate : {ReplyJournal::Command::kDelete, ReplyJournal::Command::kRewrite,
                           ReplyJournal::Command::kUndo}) {
      if (command == std::string("command\t") + commandWord(candidate)) {
        journal.command = candidate;
        known = true;
      }
    }
    if (!known) return std::nullopt;
    while (!in.atEnd()) {
      Bytes line = in.readLine();
      // A journal is whole or not there; one without its end line is no journal of ours.
      if (line == "end") return journal;
      auto parts = fields(line);
      JournalStep step;
      // The word, the name and four identity fields make 6; a rename's new name makes 7 and moves
      // the identity's start from index 2 to 3.
      if (parts[0] == "delete" && parts.size() == 6) {
        step.name = Bytes(parts[1]);
        if (!readIdentity(parts, 2, step.identity)) return std::nullopt;
      } else if (parts[0] == "rename" && parts.size() == 7) {
        step.act = JournalStep::Act::kRename;
        step.name = Bytes(parts[1]);
        step.newName = Bytes(parts[2]);
        if (!readIdentity(parts, 3, step.identity)) return std::nullopt;
      } else {
        return std::nullopt;
      }
      journal.steps.push_back(std::move(step));
    }
    return std::nullopt;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

bool journalExists(const std::filesystem::path& replyDirectory) {
  std::error_code ignored;
  // symlink_status does not follow a link, so a dangling one counts as present. This is also true
  // for a journal that readJournal refuses, which tells an unreadable journal from none.
  return std::filesystem::exists(
      std::filesystem::symlink_status(journalPath(replyDirectory), ignored));
}

void removeJournal(const std::filesystem::path& replyDirectory) {
  // The result is not looked at: with no journal there, nothing happens.
  unlink(journalPath(replyDirectory).c_str());
}

}  // namespace zentab
