#include "fixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

std::string numberedLines(std::size_t count, const char* ending) {
  std::string text;
  char line[96];
  for (std::size_t i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "Line %05zu: the quick brown fox jumps over the lazy dog.%s",
                  i, ending);
    text += line;
  }
  return text;
}

std::string megabyteReply() {
  std::string text = "#123 A reply of one mebibyte\r\n";
  const std::string line(70, 'x');
  while (text.size() + line.size() + 2 <= kMiB) text += line + "\r\n";
  text.append(kMiB - text.size(), 'y');
  return text;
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
  for (int i = 1; i <= 40; ++i) writeWhole(f.keys / "REPLY" / replyName("ABC", i), shortReply);

  f.view = configured(f.root, "view", configuration);
  writeWhole(f.view / "REPLY" / "ABC00001.UP", numberedLines(2000, "\r\n"));
  f.viewText = f.root / "view.txt";
  writeWhole(f.viewText, numberedLines(2000, "\n"));

  f.pad = configured(f.root, "pad", configuration);
  const std::string megabyte = megabyteReply();
  for (int i = 1; i <= 100; ++i) writeWhole(f.pad / "REPLY" / replyName("ABC", i), megabyte);

  std::string huge;
  huge.reserve(64 * kMiB);
  while (huge.size() < 64 * kMiB) huge += "abcdefg hijklmn opqrstu vwxyz01 ";
  f.hugeLine = configured(f.root, "huge_line", configuration);
  writeWhole(f.hugeLine / "REPLY" / "ABC00001.UP", huge);
  huge.clear();
  char line[32];
  for (std::size_t i = 0; huge.size() < 64 * kMiB; ++i) {
    std::snprintf(line, sizeof line, "short line %08zu\r\n", i);
    huge += line;
  }
  f.hugeLines = configured(f.root, "huge_lines", configuration);
  writeWhole(f.hugeLines / "REPLY" / "ABC00001.UP", huge);

  f.start10k = startUpFixture(f.root, "start10k", configuration, shortReply, 10'000);
  if (withHundredThousand) {
    f.start100k = startUpFixture(f.root, "start100k", configuration, shortReply, 100'000);
  }
  return f;
}

void removeFixtures(const Fixtures& fixtures) {
  std::error_code ignored;
  if (!fixtures.root.empty()) fs::remove_all(fixtures.root, ignored);
}

}  // namespace bench
