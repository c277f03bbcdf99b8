/*
 * Joins the reply directory and a file name into one DOS path when built, and hands that path to
 * the file system at each question, keeping no answer.
 */
#include "browse/reply_file.h"

#include <utility>

#include "browse/viewer.h"
#include "console/screen_layout.h"

namespace zentab {

// dosPath_ is built from the members because `name` is already moved from; directory_ and name_
// must stay declared before it.
ReplyFile::ReplyFile(const Program& program, Bytes name)
    : fs_(program.fs),
      directory_(program.settings.upDir),
      name_(std::move(name)),
      dosPath_(directory_ + "\\" + name_) {}

ReplyFile ReplyFile::listedAt(const Program& program, int index) {
  return ReplyFile(program, program.files.at(index).fileName());
}

std::optional<std::filesystem::path> ReplyFile::host() const {
  return fs_.findHostPath(dosPath_);
}

std::optional<std::filesystem::path> ReplyFile::directoryHost() const {
  return fs_.findHostPath(directory_);
}

bool ReplyFile::exists() const {
  return fs_.exists(dosPath_);
}

}  // namespace zentab
