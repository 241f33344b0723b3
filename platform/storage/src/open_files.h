#pragma once
// Files this process has open, by device and inode, so that a second open
// in the same process is refused before the file lock is even tried.

#include <cstdint>

namespace platform::storage::detail {

bool RegisterOpenFile(std::uint64_t device, std::uint64_t inode);
void UnregisterOpenFile(std::uint64_t device, std::uint64_t inode);

}  // namespace platform::storage::detail
