#include "fixtures.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string replyName(const char* code, int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%.3s%05d.UP", code, number);
  return name;
}

// A fixture directory: the demo's configuration (REPLY holds the replies, the PAD goes to the
// directory itself) and an empty REPLY.
fs::path configured(const fs::path& root, const char* name, const std::string& configuration) {
  fs::path directory = root / name;
  fs::create_directories(directory / "REPLY");
  writeWhole(directory / "ZENTAB2.CFG", configuration);
  return directory;
}

// Varied text as replies hold it: pages of English and pages of Japanese (CP932), lines of
// different lengths. Deterministic for each seed.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  // At most 78 bytes after its number, so that a page stays inside the text area and the
  // status line stays on the screen.
  std::string line(bool japanese) {
    std::uniform_int_distribution<std::size_t> target(4, 66);
    const std::size_t length = target(random_);
    std::string text;
    for (bool first = true; text.size() < length; first = false) {
      std::string word = japanese ? japaneseWord() : englishWord(first);
      if (text.size() + word.size() > 66) break;
      text += word;
    }
    return text + (japanese ? "\x81\x42" : ".");  // 。
  }

  // Lines of 20-line pages that change language page by page, each with `ending`.
  std::string text(std::size_t bytes, const char* ending, std::size_t firstNumber = 0) {
    std::string out;
    for (std::size_t n = firstNumber; out.size() < bytes; ++n) {
      char number[24];
      std::snprintf(number, sizeof number, "Line %05zu ", n + 1);
      out += number + line(n / 20 % 2 == 1) + ending;
    }
    return out;
  }

 private:
  std::string englishWord(bool first) {
    static const char* const words[] = {"the",   "quick", "brown", "fox",     "jumps",   "over",
                                        "lazy",  "dog",   "reply", "board",   "thread",  "upload",
                                        "about", "which", "their", "offline", "message", "time"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::string word = words[pick(random_)];
    if (first) word[0] = static_cast<char>(word[0] - 32);
    return word + " ";
  }
  std::string japaneseWord() {
    std::uniform_int_distribution<int> kind(0, 9), kana(0x9F, 0xF1), lead(0x88, 0x97),
        trail(0x40, 0xFC), length(1, 4);
    std::string word;
    for (int i = length(random_); i > 0; --i) {
      if (kind(random_) < 6) {
        word += '\x82';  // hiragana
        word += static_cast<char>(kana(random_));
      } else {
        int t = trail(random_);
        if (t == 0x7F) t = 0x80;
        word += static_cast<char>(lead(random_));
        word += static_cast<char>(t);
      }
    }
    if (kind(random_) == 0) word += "\x81\x41";  // 、
    return word;
  }

  std::mt19937 random_;
};

// The same text as the terminal shows it, for the peers that read UTF-8.
std::string utf8Of(const std::string& cp932) {
  iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string out(cp932.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(cp932.data());
  std::size_t inLeft = cp932.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(convert, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
      ++in;  // an unconvertible character: the terminal shows a replacement
      --inLeft;
      *to++ = '?';
      --outLeft;
    }
  }
  iconv_close(convert);
  out.resize(out.size() - outLeft);
  return out;
}

// Every reply ends with CR LF and the sizes follow no page boundary.
std::string megabyteReply(std::size_t bytes, unsigned seed) {
  TextMaker maker(seed);
  std::string text = "#123 A reply of about one mebibyte\r\n" + maker.text(bytes, "\r\n");
  text.resize(bytes - 2);
  return text + "\r\n";
}

void addOtherFiles(const fs::path& directory, int count) {
  char name[16];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "F%07d.DAT", i);
    int fd = open((directory / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the other files");
    close(fd);
  }
}

fs::path startUpFixture(const fs::path& root, const char* name, const std::string& configuration,
                        const std::string& reply, int others) {
  fs::path directory = configured(root, name, configuration);
  for (int i = 1; i <= 100; ++i) writeWhole(directory / "REPLY" / replyName("ABC", i), reply);
  addOtherFiles(directory / "REPLY", others);
  return directory;
}

// A reply of one line: `bytes` of text without CR, the mark near its end. Written in pieces, so
// that a fixture of a gibibyte needs no gibibyte of memory. The mark starts a screen row, so
// that the wrap at 80 columns never splits it (blanks after it make up the size).
void writeWithoutCr(const fs::path& path, std::size_t bytes) {
  constexpr std::size_t kColumns = 80;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string piece;
  while (piece.size() < kMiB) piece += "abcdefg hijklmn opqrstu vwxyz01 ";
  const std::size_t text = bytes - kLineEndMark.size();
  const std::size_t blanks = text % kColumns;
  for (std::size_t left = text - blanks; left > 0; left -= std::min(left, piece.size())) {
    out.write(piece.data(), static_cast<std::streamsize>(std::min(left, piece.size())));
  }
  out << kLineEndMark << std::string(blanks, ' ');
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeShortLines(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string piece;
  char line[32];
  for (std::size_t i = 0, written = 0; written < bytes; ++i) {
    std::snprintf(line, sizeof line, "short line %08zu\r\n", i);
    piece += line;
    if (piece.size() >= kMiB) {
      out << piece;
      written += piece.size();
      piece.clear();
    }
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

Fixtures layFixtures(const fs::path& demoSource, bool withHundredThousand) {
  Fixtures f;
  std::string pattern = (fs::temp_directory_path() / "zentab-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  f.root = pattern;

  f.demo = f.root / "demo";
  fs::copy(demoSource, f.demo, fs::copy_options::recursive);
  const std::string configuration = readWhole(demoSource / "ZENTAB2.CFG");
  const std::string shortReply = readWhole(demoSource / "REPLY" / "ABC00001.UP");

  f.keys = configured(f.root, "keys", configuration);
  for (int i = 1; i <= 40; ++i) {
    TextMaker maker(static_cast<unsigned>(i));
    const std::size_t size = 300 + static_cast<std::size_t>(i) * 997 % 6000;
    writeWhole(f.keys / "REPLY" / replyName("ABC", i),
               "#" + std::to_string(i) + " Re: board\r\n" + maker.text(size, "\r\n"));
  }

  f.view = configured(f.root, "view", configuration);
  const std::string viewText = TextMaker(7).text(400'000, "\r\n");
  writeWhole(f.view / "REPLY" / "ABC00001.UP", viewText);
  f.viewText = f.root / "view.txt";
  std::string lf = viewText;
  std::erase(lf, '\r');
  writeWhole(f.viewText, utf8Of(lf));

  f.pad = configured(f.root, "pad", configuration);
  for (int i = 1; i <= 100; ++i) {
    const std::size_t size = kMiB - 9 - static_cast<std::size_t>(i) * 4099 % 65536;
    writeWhole(f.pad / "REPLY" / replyName("ABC", i),
               megabyteReply(size, static_cast<unsigned>(i)));
  }

  f.hugeLine = configured(f.root, "huge_line", configuration);
  writeWithoutCr(f.hugeLine / "REPLY" / "ABC00001.UP", 64 * kMiB);
  f.hugeLines = configured(f.root, "huge_lines", configuration);
  writeShortLines(f.hugeLines / "REPLY" / "ABC00001.UP", 64 * kMiB);

  f.start100 = startUpFixture(f.root, "start100", configuration, shortReply, 0);
  f.start1k = startUpFixture(f.root, "start1k", configuration, shortReply, 900);
  f.start10k = startUpFixture(f.root, "start10k", configuration, shortReply, 10'000);
  if (withHundredThousand) {
    f.start100k = startUpFixture(f.root, "start100k", configuration, shortReply, 100'000);
  }
  return f;
}

// The replies of 0.1 MiB are the starts of those of 1 MiB, those of 10 MiB ten of them in turn:
// varied text without generating a gibibyte of it.
void laySearchFixtures(Fixtures& f, const fs::path& demoSource) {
  const std::string configuration = readWhole(demoSource / "ZENTAB2.CFG");
  std::vector<std::string> blocks;
  for (int i = 1; i <= 100; ++i) blocks.push_back(megabyteReply(kMiB, static_cast<unsigned>(i)));
  auto cut = [](std::string text, std::size_t bytes) {
    text.resize(bytes - 2);
    return text + "\r\n";
  };
  for (std::size_t tenths : {1, 10, 100}) {
    fs::path directory =
        configured(f.root, ("search_" + std::to_string(tenths)).c_str(), configuration);
    for (std::size_t i = 0; i < 100; ++i) {
      std::string text;
      for (std::size_t k = 0; k * 10 < tenths; ++k) text += blocks[(i + k) % 100];
      text = cut(std::move(text), tenths * kMiB / 10);
      if (i == 99) text += kLastText + "\r\n";
      writeWhole(directory / "REPLY" / replyName("ABC", static_cast<int>(i) + 1), text);
    }
    f.search.push_back({static_cast<double>(tenths) / 10, directory});
  }
}

void layGrowthFixtures(Fixtures& f, const fs::path& demoSource, bool huge) {
  const std::string configuration = readWhole(demoSource / "ZENTAB2.CFG");
  const std::string shortReply = readWhole(demoSource / "REPLY" / "ABC00001.UP");
  for (std::size_t mib : {1, 16, 64, 256, 1024}) {
    if (mib > 256 && !huge) break;
    fs::path directory =
        configured(f.root, ("no_cr_" + std::to_string(mib)).c_str(), configuration);
    writeWithoutCr(directory / "REPLY" / "ABC00001.UP", mib * kMiB);
    f.withoutCr.push_back({static_cast<double>(mib), directory});
  }
  if (huge) {
    f.shortLines = configured(f.root, "short_lines_1024", configuration);
    writeShortLines(f.shortLines / "REPLY" / "ABC00001.UP", 1024 * kMiB);
  }
  for (int count : {100, 1000, 10'000, 100'000, 1'000'000}) {
    if (count > 100'000 && !huge) break;
    fs::path directory = startUpFixture(f.root, ("entries_" + std::to_string(count)).c_str(),
                                        configuration, shortReply, count - 100);
    f.entries.push_back({static_cast<double>(count), directory});
  }
}

void removeFixtures(const Fixtures& fixtures) {
  std::error_code ignored;
  if (!fixtures.root.empty()) fs::remove_all(fixtures.root, ignored);
}

}  // namespace bench
