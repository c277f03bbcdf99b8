#include "support/small_disk.h"

#include <sys/mount.h>

namespace zentab::test {
namespace {

// The user's own disk: a tmpfs is otherwise open to all, as /tmp is.
constexpr const char* kSize = "size=64k,mode=0755";

}  // namespace

SmallDisk::SmallDisk(const std::filesystem::path& where) : path_(where) {
  std::filesystem::create_directories(path_);
  mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, kSize) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

bool SmallDisk::makeReadOnly() {
  return mounted_ && mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, kSize) == 0;
}

bool SmallDisk::makeWritable() {
  return mounted_ && mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT, kSize) == 0;
}

}  // namespace zentab::test
