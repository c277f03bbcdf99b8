// A temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace zentab::test {

class TempDir {
 public:
  TempDir();
  // Another's directory, seen through this one and left to its owner.
  explicit TempDir(const TempDir& owner);
  ~TempDir();

  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

  // Writes bytes to a file below the directory, creating its parent directories.
  void write(const std::string& relative, std::string_view bytes) const;
  Bytes read(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  void makeDirectory(const std::string& relative) const;

 private:
  std::filesystem::path path_;
  bool owned_ = true;
};

// The names in a host directory, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& directory);
// Reads a whole host file.
Bytes readHostFile(const std::filesystem::path& path);
// Makes an executable shell script (for a test editor and the like).
void writeScript(const std::filesystem::path& path, const std::string& body);

}  // namespace zentab::test
