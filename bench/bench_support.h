// What the benchmarks share: a scratch directory that goes when the run ends, and the
// summaries of timed turns.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace zentab {

// Makes a fresh directory under the system's temporary path and deletes it with its contents on
// destruction, and reduces lists of timings to one figure. Copying is forbidden because two owners
// would both delete the same directory.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zentab-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Takes its own copy because sorting reorders it. An even count gives the upper middle value: 1,
// 2, 3, 4 picks index 2, so 3. The list must not be empty.
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

}  // namespace zentab
