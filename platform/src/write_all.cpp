/*
 * Repeats write until the whole buffer is out, returning 0 or an errno value.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

int WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // Zero progress sets no errno and could loop forever, so it becomes EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace platform
