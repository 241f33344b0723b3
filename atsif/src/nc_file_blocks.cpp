// The block buffers, by the handle's state area and the NC file handle.
// Like the rest of the library they are used from one thread at a time.

#include "nc_file_blocks.h"

#include <map>
#include <memory>
#include <utility>

#include "internal.h"

namespace atsif {
namespace {

using Key = std::pair<const HandleData*, std::int32_t>;

std::map<Key, std::unique_ptr<NcFileBlock>>& Blocks() {
  static std::map<Key, std::unique_ptr<NcFileBlock>> blocks;
  return blocks;
}

}  // namespace

NcFileBlock* OpenFileBlock(ATS_HANDLE handle, std::int32_t file) {
  NcFileBlock* block = FileBlock(handle, file);
  if (block != nullptr) block->Clear();
  return block;
}

NcFileBlock* FileBlock(ATS_HANDLE handle, std::int32_t file) {
  const HandleData* area = DataOf(handle);
  if (area == nullptr) return nullptr;
  auto& slot = Blocks()[Key{area, file}];
  if (!slot) slot = std::make_unique<NcFileBlock>();
  return slot.get();
}

void CloseFileBlock(ATS_HANDLE handle, std::int32_t file) {
  if (const HandleData* area = DataOf(handle)) Blocks().erase(Key{area, file});
}

}  // namespace atsif
