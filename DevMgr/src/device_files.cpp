// Device data files: read through a read-only mapping of the whole file in
// one of the process's 50 mapping slots, or appended to. Files are opened
// without sharing (an exclusive lock), so a second open of the same file
// fails until the first is closed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device_folder.h"
#include "platform/write_all.h"

namespace fs = std::filesystem;

namespace devhub {

namespace {

constexpr int kMappingSlots = 50;

// The views themselves: the record's 4-byte view field cannot hold one.
struct Mapping {
  const std::uint8_t* view = nullptr;
  std::size_t size = 0;
};
Mapping g_mappings[kMappingSlots];

// Opened with O_NOFOLLOW: a device data file is never reached through a link.
int OpenUnshared(const fs::path& path, int flags) {
  int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  // The state keeps 0 as "not open"; a descriptor 0 moves up.
  if (fd == 0) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
    if (fd < 0) return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool IsOpen(const _stDvMappedFile& state) { return state.hFile > 0; }

bool OpenForReading(const fs::path& path, _stDvMappedFile* state) {
  int slot = 0;
  while (slot < kMappingSlots && g_mappings[slot].view != nullptr) ++slot;
  if (slot == kMappingSlots) return false;
  const int fd = OpenUnshared(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  // An empty file cannot be mapped, and a device data file is far below 4 GiB.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > 0xFFFFFFFFLL) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  g_mappings[slot] = {static_cast<const std::uint8_t*>(view), size};
  *state = {};
  state->hFile = fd;
  state->hMapping = slot + 1;
  state->dwSize = static_cast<std::uint32_t>(size);
  state->nSlot = static_cast<std::int16_t>(slot);
  return true;
}

bool OpenForAppending(const fs::path& path, bool replace, _stDvMappedFile* state) {
  if (replace && unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = OpenUnshared(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return false;
  *state = {};
  state->hFile = fd;
  state->nSlot = -1;
  return true;
}

std::span<const std::uint8_t> MappedBytes(const _stDvMappedFile& state) {
  if (!IsOpen(state) || state.nSlot < 0 || state.nSlot >= kMappingSlots) return {};
  const Mapping& mapping = g_mappings[state.nSlot];
  return {mapping.view, mapping.size};
}

bool AppendBytes(const _stDvMappedFile& state, const void* data, std::size_t size) {
  if (!IsOpen(state)) return false;
  return platform::WriteAll(state.hFile, data, size) == 0;
}

void CloseDeviceFile(_stDvMappedFile* state) {
  if (state->nSlot >= 0 && state->nSlot < kMappingSlots && g_mappings[state->nSlot].view != nullptr && IsOpen(*state)) {
    Mapping& mapping = g_mappings[state->nSlot];
    munmap(const_cast<std::uint8_t*>(mapping.view), mapping.size);
    mapping = {};
  }
  if (IsOpen(*state)) ::close(state->hFile);
  *state = {};
  state->nSlot = -1;
}

}  // namespace devhub
