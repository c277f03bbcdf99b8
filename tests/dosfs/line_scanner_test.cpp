// The scanner finds the lines that the text reader reads, however the bytes come in blocks.
#include "dosfs/line_scanner.h"

#include <random>
#include <string>
#include <vector>

#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using namespace std::string_literals;
class LineScannerTest : public DosFsTest {
 protected:
  std::vector<Bytes> readLines(const Bytes& raw) {
    dir.write("T.TXT", raw);
    TextReader reader(fs, "T.TXT");
    std::vector<Bytes> lines;
    while (!reader.atEnd()) lines.push_back(reader.readLine());
    return lines;
  }
};

// The lines' texts from where the scanner says they begin and end.
struct Texts {
  const Bytes& raw;
  std::size_t cap = SIZE_MAX;
  std::vector<Bytes> lines;
  std::uint64_t begun = 0;
  bool begin(std::uint64_t at) {
    if (lines.size() == cap) return false;
    begun = at;
    lines.emplace_back();
    return true;
  }
  void end(std::uint64_t at) {
    Bytes text = raw.substr(begun, at - begun);
    std::erase(text, '\0');
    lines.back() = text;
  }
};

std::vector<Bytes> scanned(const Bytes& raw, std::size_t block, std::size_t cap = SIZE_MAX) {
  Texts texts{raw, cap, {}};
  LineScanner scanner;
  std::size_t at = 0;
  for (; at < raw.size(); at += block) {
    if (!scanner.scan(std::string_view(raw).substr(at, block), at, texts)) return texts.lines;
  }
  scanner.finish(raw.size(), texts);
  return texts.lines;
}

TEST_F(LineScannerTest, FindsTheReadersLinesInBlocksOfEverySize) {
  std::vector<Bytes> bodies = {
      "one\rtwo\r",
      "one\r\ntwo\r\n",
      "one\ntwo\r",
      "one\r\n\ntwo",
      "one\r\r\ntwo",
      "\r\r\n\r",
      "o\0n\0e\r\0\0t\0wo\r"s,
      "one\r\0\ntwo"s,
      "one\r\0\0\0"s,
      "\0\0\0"s,
      "one\rtwo\x1Athree\r",
      "one\r\x1A\n",
      "one\r\0\x1A"s,
      "\x1Aone\r",
      "one\rtwo",
      "",
      "\r",
      "\n",
      sjis("表示\r\n"),
  };
  // And bytes drawn from the ones that matter, with plain runs long enough for the wide steps.
  std::mt19937 random(29);
  const char special[] = {'\r', '\n', '\0', '\x1A', 'a', '\x82'};
  for (int n = 0; n < 60; ++n) {
    Bytes body;
    const std::size_t size = random() % 400;
    while (body.size() < size) {
      if (random() % 4 == 0) {
        body += Bytes(random() % 150, 'p');
      } else {
        body += special[random() % (n % 2 == 0 ? 6 : 5)];  // half of them without Ctrl-Z
      }
    }
    bodies.push_back(body);
  }
  for (const Bytes& body : bodies) {
    const std::vector<Bytes> expected = readLines(body);
    for (std::size_t block = 1; block <= body.size() + 1; ++block) {
      ASSERT_EQ(scanned(body, block), expected)
          << testing::PrintToString(body) << " in blocks of " << block;
    }
  }
}

TEST_F(LineScannerTest, StopsAtALineRefused) {
  EXPECT_EQ(scanned("one\rtwo\rthree\r", 5, 2), (std::vector<Bytes>{"one", "two"}));
  // No line follows the last one kept: nothing is refused.
  EXPECT_EQ(scanned("one\rtwo\r\n\0"s, 3, 2), (std::vector<Bytes>{"one", "two"}));
}

TEST(LineStarts, PlacesBeyondFourGibibytes) {
  LineStarts starts;
  const std::vector<std::uint64_t> places = {
      0, 7, 0xFFFF'FFF0, 0x1'0000'0003, 0x1'8000'0000, 0x3'0000'0000, 0x3'0000'0001};
  for (std::uint64_t at : places) starts.push_back(at);
  ASSERT_EQ(starts.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(starts[i], places[i]) << i;
}

}  // namespace
}  // namespace zentab::test
