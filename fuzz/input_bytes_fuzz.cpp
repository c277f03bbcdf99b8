// The program's decoding of the terminal's bytes: a stream of pieces (characters, the entry's
// key sequences, mouse and cursor-position reports, sequences the entry lacks, Alt chords, the
// old mouse report with raw bytes, lone ESCs and cut sequences followed by a pause), cut into
// reads at random places. However the reads fall, each piece gives what it is and nothing
// else: a report or an unknown sequence never yields a key, a lone ESC is the ESC key, every
// key text is one whole key.
#include <fuzzer/FuzzedDataProvider.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/sjis.h"
#include "console/keys.h"
#include "fuzz_check.h"
#include "terminal/input_decoder.h"
#include "terminal/terminal_keys.h"

namespace {

using zentab::Bytes;
using zentab::DecodedInput;
using zentab::fuzz::require;

const std::vector<zentab::KeySequence> kSequences = {
    {"\x1bOA", KEY_UP},       {"\x1bOB", KEY_DOWN},   {"\x1bOD", KEY_LEFT},
    {"\x1bOC", KEY_RIGHT},    {"\x1b[6~", KEY_NPAGE}, {"\x1b[5~", KEY_PPAGE},
    {"\x1bOH", KEY_HOME},     {"\x1bOF", KEY_END},    {"\x1b[2~", KEY_IC},
    {"\x1b[3~", KEY_DC},      {"\x1bOP", KEY_F(1)},   {"\x1b[15~", KEY_F(5)},
    {"\x1b[1;2R", KEY_F(15)}, {"\x1bOM", KEY_ENTER},  {"\x1b[1;5C", KEY_MAX + 40},
};

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A stream and what it must decode to. `pauses` are the offsets after which no byte comes in
// time (the decoder's finish()).
struct Stream {
  std::string bytes;
  std::vector<size_t> pauses;
  std::vector<DecodedInput> want;
};

DecodedInput keyOf(Bytes text) {
  DecodedInput input;
  input.key = std::move(text);
  return input;
}

std::string number(FuzzedDataProvider& input, int most) {
  return std::to_string(input.ConsumeIntegralInRange(0, most));
}

void addPiece(FuzzedDataProvider& input, const zentab::KeyTranslator& keys, Stream& stream) {
  std::string& bytes = stream.bytes;
  switch (input.ConsumeIntegralInRange(0, 10)) {
    case 0: {  // ASCII and control bytes, ESC aside
      auto byte = input.ConsumeIntegralInRange<unsigned char>(0, 0x7F);
      if (byte == 0x1B) byte = 'x';
      bytes += static_cast<char>(byte);
      Bytes text = keys.keyText(false, byte);
      if (!text.empty()) stream.want.push_back(keyOf(text));
      return;
    }
    case 1: {  // half-width kana, kanji, anything
      char32_t code = input.ConsumeBool() ? input.ConsumeIntegralInRange<char32_t>(0xFF61, 0xFF9F)
                                          : input.ConsumeIntegralInRange<char32_t>(0x80, 0x10FFFF);
      if (code >= 0xD800 && code <= 0xDFFF) code = 0x4E00;
      appendUtf8(bytes, code);
      Bytes text = keys.keyText(false, static_cast<wint_t>(code));
      if (!text.empty()) stream.want.push_back(keyOf(text));
      return;
    }
    case 2: {  // a key of the entry
      const auto& sequence =
          kSequences[input.ConsumeIntegralInRange<size_t>(0, kSequences.size() - 1)];
      bytes += sequence.bytes;
      Bytes text = keys.keyText(true, static_cast<wint_t>(sequence.code));
      if (!text.empty()) stream.want.push_back(keyOf(text));
      return;
    }
    case 3: {  // the mouse report of SGR 1006
      DecodedInput mouse;
      mouse.kind = DecodedInput::Kind::Mouse;
      mouse.button = input.ConsumeIntegralInRange(0, 127);
      mouse.column = input.ConsumeIntegralInRange(1, 300);
      mouse.line = input.ConsumeIntegralInRange(1, 300);
      mouse.release = input.ConsumeBool();
      bytes += "\x1b[<" + std::to_string(mouse.button) + ";" + std::to_string(mouse.column) + ";" +
               std::to_string(mouse.line) + (mouse.release ? "m" : "M");
      stream.want.push_back(mouse);
      return;
    }
    case 4: {  // a cursor-position report below the first line (the first could be Shift+F3)
      DecodedInput report;
      report.kind = DecodedInput::Kind::CursorReport;
      report.line = input.ConsumeIntegralInRange(2, 300);
      report.column = input.ConsumeIntegralInRange(1, 300);
      bytes += "\x1b[" + std::to_string(report.line) + ";" + std::to_string(report.column) + "R";
      stream.want.push_back(report);
      return;
    }
    case 5: {  // a control sequence the entry lacks: modifiers 6 to 9 are none of its keys
      const char finals[] = "ABCDFHPQS~u";
      bytes += "\x1b[" + number(input, 30) + ";" +
               std::to_string(input.ConsumeIntegralInRange(6, 9)) +
               finals[input.ConsumeIntegralInRange<size_t>(0, sizeof finals - 2)];
      return;
    }
    case 6: {  // Alt with a letter, or with a key of the entry
      bytes += '\x1b';
      if (input.ConsumeBool()) {
        bytes += kSequences[input.ConsumeIntegralInRange<size_t>(0, kSequences.size() - 1)].bytes;
      } else {
        char letter = static_cast<char>(input.ConsumeIntegralInRange('a', 'z'));
        bytes += letter;
      }
      return;
    }
    case 7: {  // the old mouse report: three raw bytes
      bytes += "\x1b[M";
      for (int i = 0; i < 3; ++i)
        bytes += static_cast<char>(input.ConsumeIntegralInRange(0x20, 0xFF));
      return;
    }
    case 8:  // ESC alone: the pause after it tells
      bytes += '\x1b';
      stream.pauses.push_back(bytes.size());
      stream.want.push_back(keyOf(zentab::keys::kEscape));
      return;
    case 9: {  // the start of a sequence or character that never ends
      const char* starts[] = {"\x1b[", "\x1bO", "\x1b[1;2", "\x1b[<0;5", "\x1b[12;", "\xe6\xbc"};
      bytes += starts[input.ConsumeIntegralInRange<size_t>(0, 5)];
      stream.pauses.push_back(bytes.size());
      return;
    }
    default:  // a pause where nothing is held
      stream.pauses.push_back(bytes.size());
      return;
  }
}

// A key text is one key: a special key, one byte that is no lead byte, or a double-byte character.
bool isWholeKey(const Bytes& text) {
  if (text.size() == 2 && text[0] == '\0') return text[1] != '\0';
  if (text.size() == 1) return !zentab::isLeadByte(static_cast<unsigned char>(text[0]));
  if (text.size() == 2 && zentab::isLeadByte(static_cast<unsigned char>(text[0]))) {
    return zentab::cp932ToUtf8(text).has_value();
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zentab::KeyTranslator keys;
  FuzzedDataProvider input(data, size);
  Stream stream;
  for (int pieces = 0; pieces < 64 && input.remaining_bytes() > 0; ++pieces) {
    addPiece(input, keys, stream);
  }
  stream.pauses.push_back(stream.bytes.size());

  // Reads of random lengths, never across a pause.
  zentab::InputDecoder decoder(kSequences, keys);
  std::vector<DecodedInput> got;
  size_t at = 0;
  for (size_t pause : stream.pauses) {
    while (at < pause) {
      size_t length = std::min(pause - at, input.ConsumeIntegralInRange<size_t>(1, 16));
      decoder.take(std::string_view(stream.bytes).substr(at, length), got);
      at += length;
    }
    decoder.finish(got);
  }
  require(!decoder.holding(), "nothing is held after the last pause", stream.bytes);
  for (const DecodedInput& decoded : got) {
    if (decoded.kind == DecodedInput::Kind::Key) {
      require(isWholeKey(decoded.key), "a key text is one whole key", stream.bytes);
    }
  }
  require(got == stream.want, "each piece decodes to what it is, and only that", stream.bytes);
  return 0;
}
