#pragma once
// What the storage fuzz targets do with a file the engine opened: walk the
// whole tree and read every stream.

#include <platform/folders.h>
#include <platform/storage/storage.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace fuzzstorage {

using namespace platform::storage;

inline constexpr std::uint32_t kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
inline constexpr std::uint32_t kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

inline void ReadStream(Storage& storage, const std::u16string& name) {
  std::shared_ptr<Stream> stream;
  if (storage.OpenStream(name, kRead, &stream) != S_OK) return;
  // One buffer for every read: a fresh one per stream costs more than the engine's work.
  static std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    std::uint32_t got = 0;
    if (stream->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got) != S_OK || got == 0) return;
  }
}

// The engine refuses trees deeper than it can walk, so this recursion is bounded.
inline void Walk(Storage& storage) {
  std::unique_ptr<EnumStatStg> elements;
  if (storage.EnumElements(&elements) != S_OK) return;
  StatStg stat;
  while (elements->Next(&stat) == S_OK) {
    if (stat.type == STGTY_STREAM) {
      ReadStream(storage, stat.name);
      continue;
    }
    std::shared_ptr<Storage> child;
    if (storage.OpenStorage(stat.name, kRead, &child) == S_OK) Walk(*child);
  }
}

// The input as a file of the fuzzer's temporary folder (TMPDIR), removed
// when this goes out of scope.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size) {
    auto file = platform::CreateTempFile("storage-fuzz");
    if (!file) return;
    bool written = ::write(file->fd, data, size) == static_cast<ssize_t>(size);
    ::close(file->fd);
    path_ = file->path;
    if (!written) Remove();
  }
  ~InputFile() { Remove(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  void Remove() {
    if (!path_) return;
    std::error_code ec;
    std::filesystem::remove(*path_, ec);
    path_.reset();
  }
  std::optional<std::filesystem::path> path_;
};

}  // namespace fuzzstorage
