// Feeds a file image to the compound-file engine: opened read-only, its
// whole tree walked and every stream read. A crash here becomes a case of
// platform/storage/tests/CraftedFileTest.cpp.

#include "storage_walk.h"

using namespace fuzzstorage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputFile file(data, size);
  if (!file.path()) return 0;
  std::shared_ptr<Storage> root;
  if (StgOpenStorage(*file.path(), kRead, &root) == S_OK) Walk(*root);
  return 0;
}
