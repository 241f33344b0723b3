// Feeds a file image to the compound-file engine: opened read-only, its
// whole tree walked and every stream read. A crash here becomes a case of
// platform/storage/tests/DamagedFileTest.cpp.

#include <platform/folders.h>
#include <platform/storage/storage.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::storage;

constexpr std::uint32_t kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

void ReadStream(Storage& storage, const std::u16string& name) {
  std::shared_ptr<Stream> stream;
  if (storage.OpenStream(name, kRead, &stream) != S_OK) return;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    std::uint32_t got = 0;
    if (stream->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got) != S_OK || got == 0) return;
  }
}

// The engine refuses trees deeper than it can walk, so this recursion is bounded.
void Walk(Storage& storage) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = platform::CreateTempFile("storage-fuzz");
  if (!file) return 0;
  bool written = ::write(file->fd, data, size) == static_cast<ssize_t>(size);
  ::close(file->fd);
  if (written) {
    std::shared_ptr<Storage> root;
    if (StgOpenStorage(file->path, kRead, &root) == S_OK) Walk(*root);
  }
  std::error_code ec;
  std::filesystem::remove(file->path, ec);
  return 0;
}
