// The directory a kill-point run works on: drive A: with ZENTAB2.CFG, the replies in UP, TMP,
// PAD and the test scripts, laid out once as a template and copied afresh for every point.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zentab::killpoint {

namespace fs = std::filesystem;

// Every regular file below a directory: its path relative to it, and its bytes.
using Snapshot = std::map<std::string, Bytes>;

struct Workspace {
  fs::path root;
  fs::path templateDir() const { return root / "template"; }
  fs::path fixture() const { return root / "fixture"; }
  // Where the scripts leave their marks (outside the fixture, so never part of its state).
  fs::path marks() const { return root / "marks"; }
  fs::path trace() const { return root / "trace"; }
};

// ZENTAB2.CFG with UPDIR A:\UP, UPEXT TXT, the PAD A:\PAD\UPLOAD.PAD, the editor A:\ED.SH and
// one board NEWS whose item ABC is sub-board 5.
void writeConfig(const fs::path& drive, const std::string& copyCommand = "COPY");
void writeFile(const fs::path& path, std::string_view bytes);
void writeScript(const fs::path& path, const std::string& body);
// A reply's body: its own first line and two lines of Japanese text, CR LF, in CP932.
Bytes replyBody(const std::string& name);

// Leaves an edit of each named reply in TMP that did not reach its reply (the copy back
// failed), made by the program itself: the working copy with its record, the reply's text
// plus the line pendingLine(name).
void makePendingEdits(const fs::path& drive, const std::vector<std::string>& names);
std::string pendingLine(const std::string& name);

Snapshot snapshot(const fs::path& directory);
// A short text that tells states apart, with the random parts of temporary names, the contents
// of the program's own hidden files (journal, temporaries) and the listing left out.
std::string stateKey(const Snapshot& files);
void copyTree(const fs::path& from, const fs::path& to);

}  // namespace zentab::killpoint
