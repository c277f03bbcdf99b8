// The viewer's line store and its pages, on any reply. The store holds the reply's lines as
// the text conventions make them (CR ends a line and takes a LF after it, NULs are dropped,
// Ctrl-Z ends the text), each whole, then the end marker. Turning pages with
// any keys keeps the page between the first and the last, and the last page holds the last
// line; a move to another file opens a listed one.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "browse/message_lines.h"
#include "browse/viewer.h"
#include "console/keys.h"
#include "console/screen_layout.h"
#include "fuzz_check.h"
#include "program_rig.h"

namespace {

using zentab::Bytes;
using zentab::fuzz::require;

// The lines of a text by its conventions, written out the plain way.
std::vector<Bytes> expectedLines(std::string_view text) {
  Bytes kept;
  for (char byte : text) {
    if (byte == '\x1a') break;
    if (byte != '\0') kept += byte;
  }
  std::vector<Bytes> lines;
  Bytes line;
  bool open = false;
  for (size_t at = 0; at < kept.size(); ++at) {
    if (kept[at] == '\r') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (at + 1 < kept.size() && kept[at + 1] == '\n') ++at;
    } else {
      line += kept[at];
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

const Bytes kKeys[] = {zentab::keys::kUp,     zentab::keys::kDown,   zentab::keys::kLeft,
                       zentab::keys::kRight,  zentab::keys::kRollUp, zentab::keys::kRollDown,
                       zentab::keys::kReturn, zentab::keys::kHome,   "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zentab::fuzz::ProgramRig rig("viewer");
  rig.clear();
  zentab::Program& program = rig.program;
  FuzzedDataProvider input(data, size);

  // A few replies; the first holds most of the input.
  int files = input.ConsumeIntegralInRange(1, 3);
  std::vector<Bytes> replies;
  program.files.clear();
  for (int i = 0; i < files; ++i) {
    Bytes name = "REPLY" + std::to_string(i);
    program.files.add(zentab::ListEntry(name + Bytes(8 - name.size(), ' ') + ".TXT      1"));
    replies.push_back(i + 1 < files ? input.ConsumeRandomLengthString(300) : Bytes());
  }
  std::vector<Bytes> keys;
  int keyCount = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < keyCount; ++i) keys.push_back(kKeys[input.ConsumeIntegralInRange(0, 8)]);
  replies.back() = input.ConsumeRemainingBytesAsString();
  for (int i = 0; i < files; ++i) {
    std::ofstream(rig.root / "UP" / ("REPLY" + std::to_string(i) + ".TXT"), std::ios::binary)
        << replies[static_cast<size_t>(i)];
  }

  zentab::BrowseState& state = program.state;
  state = {};
  zentab::Step step = zentab::Step::OpenCurrentFile;
  size_t nextKey = 0;
  while (nextKey <= keys.size()) {
    if (step == zentab::Step::OpenCurrentFile) {
      require(state.current >= 0 && state.current < files, "only listed files are opened");
      step = zentab::openCurrentFile(program);
      std::vector<Bytes> expected = expectedLines(replies[static_cast<size_t>(state.current)]);
      expected.emplace_back(zentab::kEndMarker);
      std::vector<Bytes> stored;
      for (size_t i = 0; i <= program.messageLines.count(); ++i) {
        stored.push_back(zentab::keptLine(program.messageLines, i).value_or("(not kept)"));
      }
      require(stored == expected, "the store holds the reply's lines and the end");
      size_t kept = expected.size() - 1;
      size_t last = static_cast<size_t>(state.lastViewPage);
      require(kept == 0 ? last == 0
                        : last * zentab::kEntriesPerPage < kept &&
                              kept <= (last + 1) * zentab::kEntriesPerPage,
              "the last page holds the last line");
      continue;
    }
    if (step != zentab::Step::ShowViewerPage || nextKey == keys.size()) break;
    rig.device.addKey(keys[nextKey++]);
    step = zentab::showViewerPage(program);
    require(state.page >= 0 && state.page <= state.lastViewPage,
            "the page stays between the first and the last");
  }
  return 0;
}
