/*
 * Gives a test its own directory under the system's temporary path and helpers to fill and inspect
 * it. The constructor creates it and the owning object's destructor deletes the tree; a copy only
 * borrows the path. Setup and read failures throw, while cleanup ignores errors because it runs in
 * a destructor.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zentab::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zentab-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The path is valid only while the owner lives.
TempDir::TempDir(const TempDir& owner) : path_(owner.path_), owned_(false) {}

TempDir::~TempDir() {
  if (!owned_) return;
  std::error_code ignored;
  // Tests may leave read-only directories behind; make them writable again first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // An entry is visited before the iterator descends into it, so the added rights come in time
    // to list it and delete its contents. is_directory follows links; without the symlink check, a
    // link could change the mode of a directory outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, std::string_view bytes) const {
  auto target = path_ / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

Bytes TempDir::read(const std::string& relative) const {
  return readHostFile(path_ / relative);
}

bool TempDir::exists(const std::string& relative) const {
  // symlink_status looks at the link itself, so a dangling symlink counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / relative));
}

void TempDir::makeDirectory(const std::string& relative) const {
  std::filesystem::create_directories(path_ / relative);
}

Bytes readHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  // An empty file sets only the fail state of content, and str() still returns an empty result.
  content << in.rdbuf();
  return content.str();
}

void writeScript(const std::filesystem::path& path, const std::string& body) {
  std::filesystem::create_directories(path.parent_path());
  {
    // The inner block closes the file before anyone runs it: Linux refuses to execute a file still
    // open for writing.
    std::ofstream out(path, std::ios::trunc);
    out << "#!/bin/sh\n" << body << "\n";
  }
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                std::filesystem::perms::others_exec);
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zentab::test
