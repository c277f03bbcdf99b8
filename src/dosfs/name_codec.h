// Names between the program's CP932 and the host's UTF-8. The two conversions are opened once
// and kept by the file system: a list build converts every name of a directory that may hold
// thousands of files, twice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zentab {

class NameCodec {
 public:
  NameCodec();
  ~NameCodec();
  NameCodec(const NameCodec&) = delete;
  NameCodec& operator=(const NameCodec&) = delete;

  // nullopt when the bytes are not valid CP932.
  std::optional<std::string> toHost(std::string_view cp932) const;
  // nullopt when a character has no CP932 form.
  std::optional<Bytes> toDos(std::string_view utf8) const;

 private:
  void* toHost_;
  void* toDos_;
};

}  // namespace zentab
