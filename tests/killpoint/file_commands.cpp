/*
 * Builds the table of file commands, one function for each row. A row is mostly callbacks that
 * look at the workspace when they are called, so they judge the files as a killed run or the run
 * after it left them. The layout comes first, since the expected texts are worked out from the
 * same reply names it wrote. Two rows start as copies of another, the resumed edit of the edit and
 * the undo of the delete, and keep what they do not replace; a change to the copied row reaches
 * them too.
 */
#include "killpoint/file_commands.h"

#include <algorithm>
#include <cstdio>

#include "base/sjis.h"
#include "console/keys.h"

namespace zentab::killpoint {
namespace {

// The number is padded to five digits, so name order is also number order: reply(4, "UP") is
// ABC00004.UP.
std::string reply(int number, const char* extension = "TXT") {
  // Room for any int: GCC's -O3 counts the widest, and warns of a truncation.
  char name[32];
  std::snprintf(name, sizeof name, "ABC%05d.%s", number, extension);
  return name;
}

// Each body carries the name its reply had at the start, so a text can still be told apart after
// its file has been renamed or moved to the trash.
void layOutReplies(const Workspace& work, const std::vector<std::string>& names) {
  writeConfig(work.fixture());
  for (const std::string& name : names) {
    writeFile(work.fixture() / "UP" / name, replyBody(name));
  }
}

// Gives the line as the reply holds it after the copy back, in the reply's encoding and with CR
// LF, although the editor scripts append it in UTF-8 with a bare LF.
Bytes withLine(const Bytes& body, const std::string& line) {
  return body + sjis(line) + "\r\n";
}

// The name is the one the reply had when its edit was made, and it stays in the text after a
// rename: reply 3's pending text still says ABC00003.TXT when the reply has become number 2.
Bytes pendingText(const std::string& name) {
  return withLine(replyBody(name), pendingLine(name));
}

// The editor of a run that is killed: adds a line and leaves a mark once it has saved.
void writeKilledRunsEditor(const Workspace& work) {
  // The && makes the mark depend on the append, so a mark that exists proves that the line was
  // written. It lies outside the fixture and so does not change the state that is compared.
  writeScript(work.fixture() / "ED.SH", "printf '新しい編集\\n' >> \"$1\" && : > '" +
                                            (work.marks() / "saved").string() + "'");
}

bool editorSaved(const Workspace& work) {
  return fs::exists(work.marks() / "saved");
}

std::vector<std::string> replyNames(const Workspace& work) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work.fixture() / "UP")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, and the gap check after a delete compares each name with its
  // place in the list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string noHalfDone(const Workspace&, const std::string&) {
  return "";
}

FileCommand edit() {
  FileCommand command;
  command.name = "W";
  command.what = "W: the copy into TMP, the editor's text in UTF-8, the copy back";
  command.layOut = [](const Workspace& work) {
    layOutReplies(work, {reply(1), reply(2), reply(3)});
    writeKilledRunsEditor(work);
  };
  command.keysToAnswer = {keys::kReturn};
  command.keysFromAnswer = {"w"};
  command.environment = {{"ZENTAB_EDIT_ENCODING", "UTF-8"}};
  // What has to survive depends on how far the run came: before the editor saved, the old text is
  // enough, but from then on the new line must be there too.
  command.mustKeep = [](const Workspace& work) {
    Bytes first = replyBody(reply(1));
    return std::vector<Expected>{
        {reply(1), editorSaved(work) ? withLine(first, "新しい編集") : first},
        {reply(2), replyBody(reply(2))},
        {reply(3), replyBody(reply(3))}};
  };
  command.halfDone = noHalfDone;
  return command;
}

FileCommand resumedEdit() {
  FileCommand command = edit();
  command.name = "W-resume";
  command.what = "W on a reply with an edit not yet copied back, taken up again with Yes";
  command.layOut = [](const Workspace& work) {
    layOutReplies(work, {reply(1), reply(2)});
    // The order matters: making the pending edits writes an ED.SH of its own, which the killed
    // run's editor must then replace. The other way round, the run would have no script that
    // leaves the mark.
    makePendingEdits(work.fixture(), {reply(1)});
    writeKilledRunsEditor(work);
  };
  // Here the "w" belongs to the way there, because the command first asks whether to take up the
  // pending edit; the Return is the answer to that.
  command.keysToAnswer = {keys::kReturn, "w"};
  command.keysFromAnswer = {keys::kReturn};
  command.mustKeep = [](const Workspace& work) {
    Bytes pending = pendingText(reply(1));
    // The reply's own text is not listed by itself, since the pending text begins with it and adds
    // to it.
    return std::vector<Expected>{{reply(1) + "'s pending edit",
                                  editorSaved(work) ? withLine(pending, "新しい編集") : pending},
                                 {reply(2), replyBody(reply(2))}};
  };
  return command;
}

FileCommand deleteWithRenumbering() {
  FileCommand command;
  command.name = "K";
  command.what =
      "K on the second of five replies: the delete, three renames, pending edits of "
      "the deleted reply and of two renamed ones";
  command.layOut = [](const Workspace& work) {
    layOutReplies(work, {reply(1), reply(2), reply(3), reply(4), reply(5)});
    makePendingEdits(work.fixture(), {reply(2), reply(3), reply(5)});
  };
  command.keysToAnswer = {keys::kReturn, keys::kRight, "k"};
  command.keysFromAnswer = {"y"};
  // Reply 2 is absent because the command is meant to take it away. The others are listed under
  // their old names, although a finished run leaves reply 3 as ABC00002.TXT, 4 as ABC00003.TXT and
  // 5 as ABC00004.TXT.
  command.mustKeep = [](const Workspace&) {
    return std::vector<Expected>{{reply(1), replyBody(reply(1))},
                                 {reply(3) + "'s pending edit", pendingText(reply(3))},
                                 {reply(4), replyBody(reply(4))},
                                 {reply(5) + "'s pending edit", pendingText(reply(5))}};
  };
  // A gap is excused when the run reported the unfinished operation. Otherwise the names must
  // count up from 1: five files untouched or four renumbered both pass, while 1, 3, 4, 5 fails at
  // the second place, where ABC00003.TXT stands instead of ABC00002.TXT.
  command.halfDone = [](const Workspace& work, const std::string& screens) -> std::string {
    if (screens.find(kReportedPhrase) != std::string::npos) return "";
    std::vector<std::string> names = replyNames(work);
    for (size_t index = 0; index < names.size(); ++index) {
      if (names[index] != reply(static_cast<int>(index) + 1)) {
        return "the series has a gap: " + names[index] + " is number " + std::to_string(index + 1) +
               " of the list";
      }
    }
    return "";
  };
  return command;
}

FileCommand undoDelete() {
  FileCommand command = deleteWithRenumbering();
  command.name = "U";
  command.what =
      "U after K in the same run: three renames taken back, the reply and its pending edit "
      "out of the trash";
  // K runs first in the same run, so that the trash and the record of the delete name the
  // files this very fixture holds.
  command.keysToAnswer = {keys::kReturn, keys::kRight, "k", "y", "u"};
  // The "y" that confirms K is part of the way there, and this one answers U. The gap check copied
  // from K still fits, because the series is whole both before the undo, with four replies, and
  // after it, with five.
  command.keysFromAnswer = {"y"};
  // Unlike after K alone, reply 2 and its pending edit must be reachable here, whether still in
  // the trash or already back.
  command.mustKeep = [](const Workspace&) {
    return std::vector<Expected>{{reply(1), replyBody(reply(1))},
                                 {reply(2) + "'s pending edit", pendingText(reply(2))},
                                 {reply(3) + "'s pending edit", pendingText(reply(3))},
                                 {reply(4), replyBody(reply(4))},
                                 {reply(5) + "'s pending edit", pendingText(reply(5))}};
  };
  return command;
}

FileCommand extensionRewrite() {
  FileCommand command;
  command.name = "R";
  command.what = "R on three working files and one ready one, two of them with pending edits";
  command.layOut = [](const Workspace& work) {
    layOutReplies(work, {reply(1), reply(2), reply(3), reply(4, "UP")});
    makePendingEdits(work.fixture(), {reply(1), reply(3)});
  };
  command.keysToAnswer = {keys::kReturn, "r"};
  command.keysFromAnswer = {"y"};
  command.mustKeep = [](const Workspace&) {
    return std::vector<Expected>{{reply(1) + "'s pending edit", pendingText(reply(1))},
                                 {reply(2), replyBody(reply(2))},
                                 {reply(3) + "'s pending edit", pendingText(reply(3))},
                                 {reply(4, "UP"), replyBody(reply(4, "UP"))}};
  };
  // Counts replies 1 to 3 and leaves out number 4, which is ready from the start and would make an
  // untouched directory look half renamed. Three working or three ready files pass; a stop after
  // the first rename gives 2 working beside 1 ready and is a fault unless the run reported it.
  command.halfDone = [](const Workspace& work, const std::string& screens) -> std::string {
    if (screens.find(kReportedPhrase) != std::string::npos) return "";
    int working = 0;
    int ready = 0;
    for (int number = 1; number <= 3; ++number) {
      working += fs::exists(work.fixture() / "UP" / reply(number)) ? 1 : 0;
      ready += fs::exists(work.fixture() / "UP" / reply(number, "UP")) ? 1 : 0;
    }
    if (working > 0 && ready > 0) {
      return std::to_string(working) + " working files left beside " + std::to_string(ready) +
             " renamed ones";
    }
    return "";
  };
  return command;
}

FileCommand uploadPad() {
  FileCommand command;
  command.name = "P";
  command.what = "P over an old PAD file, three ready replies";
  command.layOut = [](const Workspace& work) {
    layOutReplies(work, {reply(1, "UP"), reply(2, "UP"), reply(3, "UP")});
    writeFile(work.fixture() / "PAD" / "UPLOAD.PAD", "*WR\r\nOLD.1,1\r\nold\r\n..\r\n");
  };
  command.keysToAnswer = {keys::kReturn, "p"};
  command.keysFromAnswer = {"y"};
  command.mustKeep = [](const Workspace&) {
    std::vector<Expected> expected;
    for (int number = 1; number <= 3; ++number) {
      expected.push_back({reply(number, "UP"), replyBody(reply(number, "UP"))});
    }
    return expected;
  };
  // The new PAD is known from a finished run, whose copy must already be under finished/PAD. A PAD
  // that is gone reads as empty text and so matches neither a filled old nor a filled new one. The
  // screens are not looked at: a report does not excuse a torn PAD.
  command.halfDone = [](const Workspace& work, const std::string&) -> std::string {
    Snapshot now = snapshot(work.fixture() / "PAD");
    Bytes old = "*WR\r\nOLD.1,1\r\nold\r\n..\r\n";
    Snapshot finished = snapshot(work.root / "finished" / "PAD");
    Bytes pad = now.count("UPLOAD.PAD") ? now["UPLOAD.PAD"] : "";
    if (pad != old && pad != finished["UPLOAD.PAD"])
      return "the PAD file is neither the old nor the new";
    return "";
  };
  return command;
}

}  // namespace

const std::vector<FileCommand>& fileCommands() {
  // Built once, at the first call, so the reference handed out stays good until the program ends.
  static const std::vector<FileCommand> commands = {
      edit(),       resumedEdit(),      deleteWithRenumbering(),
      undoDelete(), extensionRewrite(), uploadPad()};
  return commands;
}

}  // namespace zentab::killpoint
