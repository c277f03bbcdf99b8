// A small tmpfs, mounted for a test and unmounted afterwards: a disk that fills up, or that
// can be made read-only. Mounting needs root; a test skips itself where it is not allowed.
#pragma once

#include <filesystem>

namespace zentab::test {

class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& where);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Remounts the disk read-only, its files kept; false where that fails.
  bool makeReadOnly();
  // Remounts it writable again.
  bool makeWritable();

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace zentab::test
