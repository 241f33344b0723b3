// libFuzzer target for NCLINK32's unpacking of NC answers: an answer block of
// any content must be unpacked within the block and the caller's buffers, or
// refused.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "nclink/item_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const std::int32_t kTypes[] = {1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                        257, 258, 259, 261, 266, 267};
  const std::int32_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const std::size_t n = 1 + data[1] % 4;
  // The block exactly as large as the answer, so a read past it is caught.
  std::vector<std::uint8_t> block(data + 2, data + size);
  std::vector<char> buffers(n * 64);
  std::vector<std::uint8_t> records(n * 64);
  std::vector<nclink::BytesItem> bytes(n);
  std::vector<nclink::FormattedItem> formatted(n);
  std::vector<nclink::NumberedItem> numbered(n);
  std::vector<nclink::PairItem> pairs(n);
  nclink::CountedRecordsItem counted{4, records.data()};
  for (std::size_t i = 0; i < n; ++i) {
    char* b = buffers.data() + i * 64;
    bytes[i] = {64, b};
    formatted[i] = {3, 2, 1, 64, b};
    numbered[i] = {0, 64, b};
    pairs[i] = {0, 0, 64, b};
  }
  void* items = records.data();
  switch (nclink::WireType(type)) {
    case 20: items = formatted.data(); break;
    case 257: items = &counted; break;
    case 258: items = numbered.data(); break;
    case 261: items = pairs.data(); break;
    default:
      if (!nclink::IsScalarType(type)) items = bytes.data();
  }
  if (n == 1) nclink::Unpack(type, block.data(), block.size(), items);
  else nclink::UnpackArray(type, block.data(), block.size(), items, n);
  return 0;
}
