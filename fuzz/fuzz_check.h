// What every fuzz target shares: an invariant that breaks says which one (and on what) before
// it aborts, so that libFuzzer keeps the input and the reader of its log knows what to look for.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zentab::fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view on = {}) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  if (!on.empty()) {
    std::fprintf(stderr, "  on: \"");
    for (unsigned char byte : on) {
      if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
        std::fputc(byte, stderr);
      } else {
        std::fprintf(stderr, "\\x%02X", byte);
      }
    }
    std::fprintf(stderr, "\"\n");
  }
  std::abort();
}

inline void require(bool condition, const char* what, std::string_view on = {}) {
  if (!condition) fail(what, on);
}

// A directory of the target's own for the files it writes, on tmpfs where there is one (the
// writers sync their files), removed when the fuzzer ends normally and by the next one when not.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* name) {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK) != 0) {
      base = std::filesystem::temp_directory_path();
    }
    const std::string prefix = std::string("zentab-") + name + "-fuzz-";
    // A target that broke an invariant ended without its clean-up: take away what the
    // processes that are gone left behind.
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
      std::string entryName = entry.path().filename().string();
      if (entryName.starts_with(prefix) &&
          !std::filesystem::exists("/proc/" + entryName.substr(prefix.size()), error)) {
        std::filesystem::remove_all(entry.path(), error);
      }
    }
    path_ = base / (prefix + std::to_string(getpid()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zentab::fuzz
