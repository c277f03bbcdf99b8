// The listing chain on a directory of any names: DIR lists each name that DOS can see once,
// in upper case, in its columns, and nothing else at byte 10; SORT gives the same lines in
// byte order; and the list build takes only response files from the sorted listing, each a
// file that exists, in order, at most a hundred. SORT on raw bytes keeps every byte that is
// not a line end and puts its lines in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "browse/file_list.h"
#include "browse/viewer.h"
#include "dosfs/dos_name.h"
#include "fuzz_check.h"
#include "program_rig.h"
#include "shell/builtins.h"

namespace {

using zentab::Bytes;
using zentab::fuzz::require;

std::vector<Bytes> crlfLines(std::string_view text) {
  std::vector<Bytes> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
    lines.emplace_back(text.substr(start, end - start));
  }
  require(start == text.size(), "every output line ends with CR LF");
  return lines;
}

bool unsignedLess(const Bytes& a, const Bytes& b) {
  int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return order != 0 ? order < 0 : a.size() < b.size();
}

Bytes run(zentab::fuzz::ProgramRig& rig, const char* command, std::vector<Bytes> arguments,
          std::string_view input) {
  Bytes output;
  zentab::MessageSink message = [](std::string_view) {};
  zentab::BuiltinContext context{rig.fs, arguments, input, output, message};
  zentab::runBuiltin(*zentab::findBuiltin(command), context);
  return output;
}

void checkRawSort(zentab::fuzz::ProgramRig& rig, std::string_view text) {
  Bytes sorted = run(rig, "SORT", {}, text);
  std::vector<Bytes> lines = crlfLines(sorted);
  require(std::is_sorted(lines.begin(), lines.end(), unsignedLess), "SORT puts lines in order");
  std::multiset<char> kept;
  for (char byte : text.substr(0, text.find('\x1a'))) {
    if (byte != '\r' && byte != '\n') kept.insert(byte);
  }
  std::multiset<char> given;
  for (const Bytes& line : lines) given.insert(line.begin(), line.end());
  require(kept == given, "SORT keeps every byte of its input's lines");
}

// An entry's line ends in its date and time; the header and summary lines do not.
bool isEntryLine(const Bytes& line) {
  return line.size() == 45 && line.compare(26, 2, "  ") == 0 && line[32] == '-';
}

Bytes nameOf(const Bytes& entryLine) {
  Bytes name = entryLine.substr(0, entryLine.find(' '));
  Bytes extension = entryLine.substr(9, 3);
  extension.erase(extension.find_last_not_of(' ') + 1);
  return extension.empty() ? name : name + "." + extension;
}

// A name for the directory: mostly near-8.3 names in either case, with kana and kanji.
Bytes someName(FuzzedDataProvider& input) {
  if (input.ConsumeIntegralInRange(0, 3) == 0) return input.ConsumeRandomLengthString(14);
  static const char* const kPieces[] = {"A",
                                        "b",
                                        "0",
                                        "1",
                                        "UP",
                                        "TXT",
                                        "txt",
                                        ".",
                                        "~",
                                        " ",
                                        "+",
                                        "\xB1" /* ｱ */,
                                        "\x83\x41" /* ア */,
                                        "\x81\x5C" /* ― */,
                                        "ABC0000"};
  Bytes name;
  int pieces = input.ConsumeIntegralInRange(1, 6);
  for (int i = 0; i < pieces; ++i) name += kPieces[input.ConsumeIntegralInRange(0, 14)];
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zentab::fuzz::ProgramRig rig("listing");
  rig.clear();
  FuzzedDataProvider input(data, size);
  static const char* const kExtensions[] = {"TXT", "UP", "DOC", "A"};
  rig.program.settings.upExt = kExtensions[input.ConsumeIntegralInRange(0, 3)];

  // The names DOS must see: the host name's CP932 form when it converts back and is 8.3.
  std::set<Bytes> visible;
  int count = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    Bytes name = someName(input);
    auto host = zentab::cp932ToUtf8(name);
    if (!host || host->empty() || host->find_first_of(std::string("/\0", 2)) != std::string::npos ||
        *host == "." || *host == "..") {
      continue;
    }
    std::ofstream(rig.root / "UP" / *host, std::ios::binary) << std::string(i, 'x');
    auto back = zentab::utf8ToCp932(*host);
    if (back && zentab::cp932ToUtf8(*back) == *host && zentab::isValidDosName(*back)) {
      visible.insert(zentab::upperAscii(*back));
    }
  }
  Bytes pattern = input.ConsumeRandomLengthString(14);
  checkRawSort(rig, input.ConsumeRemainingBytesAsString());

  Bytes listing = run(rig, "DIR", {"A:\\UP"}, {});
  std::vector<Bytes> dir = crlfLines(listing);
  std::set<Bytes> listed;
  for (const Bytes& line : dir) {
    if (!isEntryLine(line)) {
      require(line.size() < 10 || line[9] == ' ', "only an entry's line has no blank at byte 10");
      continue;
    }
    require(line[8] == ' ' && line[25] != ' ',
            "an entry's line has its name, extension and size columns");
    if (line.find("<DIR>") != Bytes::npos) continue;
    require(listed.insert(nameOf(line)).second, "DIR lists a name once");
  }
  if (listed != visible) {
    Bytes names;
    for (const Bytes& name : listed) names += name + " ";
    names += "| ";
    for (const Bytes& name : visible) names += name + " ";
    zentab::fuzz::fail("DIR lists exactly the names DOS can see, in upper case", names);
  }

  // DIR with a pattern or a name lists a part of the same names.
  for (const Bytes& line : crlfLines(run(rig, "DIR", {"A:\\UP\\" + pattern}, {}))) {
    if (!isEntryLine(line) || line.find("<DIR>") != Bytes::npos) continue;
    require(listed.count(nameOf(line)) == 1, "DIR of a pattern lists names of the directory", line);
  }

  std::vector<Bytes> sorted = crlfLines(run(rig, "SORT", {}, listing));
  std::vector<Bytes> expected = dir;
  std::sort(expected.begin(), expected.end(), unsignedLess);  // equal lines are equal bytes
  require(sorted == expected, "SORT gives the listing's lines in byte order");

  // Without files the list build plays its tune and waits a moment; a key ends the wait.
  while (!rig.device.readKey().empty()) {
  }
  rig.device.addKey("\r");
  bool any = zentab::buildFileList(rig.program);
  const zentab::Program& program = rig.program;
  require(any == !program.files.empty(), "the list build says whether it found files");
  require(program.files.size() <= 100, "at most a hundred entries");
  require(program.files.at(program.files.size()).empty(), "nothing stands behind the list");
  for (int i = 0; i < program.files.size(); ++i) {
    const Bytes& entry = program.files.at(i).line();
    require(entry.size() > 12 && entry[8] == '.', "an entry has its period at byte 9");
    const Bytes& upExt = program.settings.upExt;
    require(entry.compare(9, upExt.size(), upExt) == 0 || entry.compare(9, 3, "UP ") == 0,
            "an entry is a response file", entry);
    Bytes name = program.files.at(i).fileName();
    require(visible.count(name) == 1, "every entry is a file of the directory");
    require(rig.fs.exists("A:\\UP\\" + name), "every entry opens its file");
    if (i > 0) {
      require(unsignedLess(program.files.at(i - 1).line(), entry),
              "entries are in order, each once");
    }
  }
  return 0;
}
