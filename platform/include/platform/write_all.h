#pragma once
// All of a buffer written to a file descriptor: write(2) may take fewer
// bytes than asked or be interrupted by a signal, so one call is not enough.

#include <cstddef>

namespace platform {

// 0 once every byte is written, else the errno of the failed write (EIO
// for a write that took nothing).
int WriteAll(int fd, const void* data, std::size_t size);

}  // namespace platform
