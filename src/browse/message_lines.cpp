#include "browse/message_lines.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "base/failure.h"
#include "base/sjis.h"
#include "browse/list_entry.h"
#include "dosfs/foreign_link.h"
#include "dosfs/text_reader.h"

namespace zentab {

namespace {

constexpr std::size_t kSlack = 1u << 20;
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kHugePage = 2u << 20;
// Below this a file is read before a helper thread would have started.
constexpr std::uintmax_t kLargeFile = 8u << 20;
constexpr std::size_t kPopulateStep = 4u << 20;

// Fresh memory costs a page fault for every 4 KiB first written, which for a file of many
// megabytes takes longer than reading it; huge pages make that a fault per 2 MiB.
void adviseHugePages(const void* data, std::size_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // only advice
  }
}

// The system still clears every fresh page when it is first written, more slowly than the
// reader fills them. Helper threads have the pages of the text's buffer made ahead of the
// reading, taking turns by steps, so that clearing and reading overlap; they stop when the
// reading is over, and what they did not reach is made on demand.
class PageMaker {
 public:
  PageMaker(const char* data, std::size_t bytes) {
    for (std::size_t helper = 0; helper < kHelpers; ++helper) {
      helpers_[helper] =
          std::jthread([=](std::stop_token stop) { run(stop, data, bytes, helper); });
    }
  }

 private:
  static constexpr std::size_t kHelpers = 2;

  static void run(const std::stop_token& stop, const char* data, std::size_t bytes,
                  std::size_t helper) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + bytes;
    for (std::uintptr_t at = begin + helper * kPopulateStep; at < end && !stop.stop_requested();
         at += kHelpers * kPopulateStep) {
      // Only page tables change: the bytes are the reader's alone. A system without this
      // call just leaves the work to the faults.
      const std::size_t length = std::min<std::uintptr_t>(kPopulateStep, end - at);
      if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return;
    }
  }

  // Asked to stop and joined when the reading ends, however it ends.
  std::array<std::jthread, kHelpers> helpers_;
};

// The buffer is made to fit the file: room for its size at once, so it need not grow by
// doubling, and no huge buffer is kept from a huge file seen before. A size that cannot be
// had only costs the growing. A large file gets room for the lines it may hold as well.
std::optional<PageMaker> fitBuffer(const TextReader& reader, MessageLines& lines) {
  if (!reader.fileSize()) return std::nullopt;
  const std::uintmax_t size = *reader.fileSize();
  if (lines.text.capacity() > 2 * size + kSlack) {
    Bytes().swap(lines.text);
    std::vector<MessageLines::Span>().swap(lines.spans);
  }
  try {
    lines.text.reserve(static_cast<std::size_t>(size));
    if (size < kLargeFile) return std::nullopt;
    adviseHugePages(lines.text.data(), lines.text.capacity());
    // Untouched room costs no memory, so the guess may be generous.
    const auto spans = std::min<std::uintmax_t>(kMaxMessageLines, size / 16);
    lines.spans.reserve(static_cast<std::size_t>(spans));
    adviseHugePages(lines.spans.data(), lines.spans.capacity() * sizeof(MessageLines::Span));
    return std::optional<PageMaker>(std::in_place, lines.text.data(), lines.text.capacity());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void readMessageLines(const DosFileSystem& fs, const Bytes& dosPath, MessageLines& lines) {
  lines.text.clear();
  lines.spans.clear();
  lines.cut = false;
  lines.notRead.clear();
  if (auto why = foreignLink(fs, dosPath)) {
    lines.notRead = dosPath + *why;
    return;
  }
  TextReader reader(fs, dosPath, TextReader::ReadAs::kReply);
  const std::optional<PageMaker> pages = fitBuffer(reader, lines);
  const auto noRoom = [&] {
    return Failure(err::kTextSpace, sjis("ファイル ") + dosPath + sjis(" を読むとき"));
  };
  for (;;) {
    if (lines.spans.size() == kMaxMessageLines) {
      lines.cut = !reader.atEnd();
      break;
    }
    const std::size_t offset = lines.text.size();
    // Most lines lie whole in the reader's buffer and are taken from there at once.
    if (const auto whole = reader.nextWholeLine()) {
      try {
        lines.text.append(*whole);
      } catch (const std::bad_alloc&) {
        throw noRoom();
      } catch (const std::length_error&) {
        throw noRoom();
      }
    } else if (reader.atEnd()) {
      break;
    } else {
      reader.appendLine(lines.text);
    }
    try {
      lines.spans.push_back({offset, lines.text.size() - offset});
    } catch (const std::bad_alloc&) {
      throw noRoom();
    }
  }
}

std::int16_t lastPageOf(std::size_t count) {
  return static_cast<std::int16_t>(count == 0 ? 0 : (count - 1) / kEntriesPerPage);
}

}  // namespace zentab
