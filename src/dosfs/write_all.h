// Writing a whole text to a file descriptor, however short the writes the system makes.
#pragma once

#include <string_view>

namespace zentab {

// 0 when every byte went out, else the errno of the write that failed.
int writeAll(int fd, std::string_view bytes);

}  // namespace zentab
