// The edit's conversion on any bytes: the first byte splits the input into a reply and an
// edited text. Handing the reply's own editor text back must give the reply's bytes exactly,
// and any edited text must convert back or name a line of it, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/edit/editor_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t split = data[0] % (input.size() + 1);
  std::string_view reply = input.substr(0, split);
  std::string_view edited = input.substr(split);
  for (auto encoding : {zentab::EditEncoding::Utf8, zentab::EditEncoding::EucJpMs}) {
    if (auto shown = zentab::toEditorText(reply, encoding)) {
      if (zentab::fromEditorText(*shown, reply, encoding).reply != reply) std::abort();
    }
    auto back = zentab::fromEditorText(edited, reply, encoding);
    if (!back.reply && back.badLine < 1) std::abort();
  }
  return 0;
}
