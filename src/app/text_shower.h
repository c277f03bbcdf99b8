// CP932 texts in the output's character set, for what the command line prints.
#pragma once

#include <iconv.h>

#include <string>

#include "base/bytes.h"

namespace zentab {

// CP932 to the output's character set, one character at a time, so that a byte that is not
// CP932 shows as \xNN and a character the locale lacks as "?" without losing the rest.
class TextShower {
 public:
  // `codeset` as nl_langinfo gives it; empty for plain ASCII.
  explicit TextShower(const std::string& codeset);
  ~TextShower();
  TextShower(const TextShower&) = delete;
  TextShower& operator=(const TextShower&) = delete;

  std::string operator()(const Bytes& cp932) const;

 private:
  std::string local(const std::string& utf8) const;

  iconv_t toLocale_;
  bool ascii_;
};

}  // namespace zentab
