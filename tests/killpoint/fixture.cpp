#include "killpoint/fixture.h"

#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "base/sjis.h"
#include "console/keys.h"
#include "killpoint/program_rig.h"

namespace zentab::killpoint {

void writeFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeScript(const fs::path& path, const std::string& body) {
  writeFile(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

void writeConfig(const fs::path& drive, const std::string& copyCommand) {
  const std::vector<std::string> lines = {
      "FEPON:",      "",          "FEPOFF:", "",         "UPDIR:",     "A:\\UP",     "UPEXT:",
      "TXT",         "PADDIR:",   "A:\\PAD", "PADNAME:", "UPLOAD.PAD", "CPCMD:",     copyCommand,
      "EDITOR:",     "A:\\ED.SH", "MENU:",   "menu1",    "1",          "News board", "NEWS",
      "label,ABC 5", "",          "menuE"};
  Bytes text;
  for (const auto& line : lines) text += sjis(line) + "\r\n";
  writeFile(drive / "ZENTAB2.CFG", text);
  fs::create_directories(drive / "UP");
  fs::create_directories(drive / "TMP");
  fs::create_directories(drive / "PAD");
}

Bytes replyBody(const std::string& name) {
  return sjis("#" + name.substr(3, 5) + " " + name + "\r\n返信の本文です。\r\n二行目。\r\n");
}

std::string pendingLine(const std::string& name) {
  return "保留の編集 " + name;
}

void makePendingEdits(const fs::path& drive, const std::vector<std::string>& names) {
  writeConfig(drive, "A:\\CP.SH");
  // The copy into TMP works; the copy back into UP fails, so the edit stays pending.
  writeScript(drive / "CP.SH", "case \"$2\" in */UP) exit 1;; esac; cp \"$1\" \"$2\"");
  writeScript(drive / "ED.SH", "printf '保留の編集 %s\\n' \"$(basename \"$1\")\" >> \"$1\"");
  for (const std::string& name : names) {
    ProgramRig rig(drive, {{"ZENTAB_EDIT_ENCODING", "UTF-8"}, {"TZ", "UTC"}});
    std::vector<Bytes> script = {keys::kReturn};
    // The list is in name order: move the viewer to the reply.
    for (const auto& entry : fs::directory_iterator(drive / "UP")) {
      if (entry.path().filename().string() < name) script.push_back(keys::kRight);
    }
    script.insert(script.end(), {"w", " ", keys::kEscape, "y"});
    rig.device.script.addKeys(script);
    rig.run();
    if (!fs::exists(drive / "TMP" / (name + ".zentab-edit"))) {
      throw std::runtime_error("no pending edit was left for " + name);
    }
  }
  fs::remove(drive / "CP.SH");
  writeConfig(drive);
}

Snapshot snapshot(const fs::path& directory) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files[fs::relative(entry.path(), directory).string()] = std::move(bytes);
  }
  return files;
}

namespace {

// The path with the random part of a temporary name (".zentab-PID-XXXXXX") made the same.
std::string withoutRandomParts(std::string path) {
  static constexpr std::string_view kMark = ".zentab-";
  for (size_t at = path.find(kMark); at != std::string::npos; at = path.find(kMark, at + 1)) {
    size_t digits = at + kMark.size();
    size_t end = digits;
    while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
    if (end == digits || end + 7 > path.size() || path[end] != '-') continue;
    bool random = true;
    for (size_t index = end + 1; index < end + 7; ++index) {
      random = random && std::isalnum(static_cast<unsigned char>(path[index]));
    }
    if (random) path.replace(at, end + 7 - at, ".zentab-temporary");
  }
  return path;
}

}  // namespace

std::string stateKey(const Snapshot& files) {
  std::hash<std::string> hash;
  std::string key;
  for (const auto& [path, bytes] : files) {
    // The listing is scratch, made anew by every list build, with the free space in it.
    if (path == "TMP/UPFILE.TMP") continue;
    // The journal and the temporary files hold inode numbers, which every fresh copy changes.
    const bool own = fs::path(path).filename().string().rfind(".zentab-", 0) == 0;
    key += withoutRandomParts(path) + ":" + (own ? "" : std::to_string(hash(bytes))) + "\n";
  }
  return std::to_string(hash(key));
}

void copyTree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  // The same times every time, so that the listings the program writes are the same too.
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    if (entry.is_regular_file()) {
      fs::last_write_time(to / fs::relative(entry.path(), from), entry.last_write_time());
    }
  }
}

}  // namespace zentab::killpoint
