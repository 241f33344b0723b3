// libFuzzer target for the modal data receiver's item handling: items and a
// data block of any content, fed to every operation on one data part, must
// write nothing outside it nor read outside the block. The data part is a
// vector of exactly its size, so an access past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modalsink/modal_operations.h"

namespace {

class NoLocks : public modalsink::EntryLocks {
 public:
  bool Take(std::int32_t entry) override { return entry % 7 != 6; }  // a few refused
  void Release(std::int32_t) override {}
};

template <class T>
std::vector<T> Take(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
  std::vector<T> items;
  while (count-- && size >= sizeof(T)) {
    T item;
    std::memcpy(&item, data, sizeof item);
    items.push_back(item);
    data += sizeof item;
    size -= sizeof item;
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t op = data[0] % 5;
  const std::size_t count = data[1] % 16;
  const std::uint32_t area_size = modalsink::kEntryTableEnd + data[2] * 64u;
  data += 3;
  size -= 3;
  static std::vector<std::uint8_t> part;
  part.assign(area_size, 0);
  NoLocks locks;
  modalsink::AreaView area{part.data(), area_size, &locks};
  auto log = [](const std::string&) {};
  switch (op) {
    case 0:
    case 1: {
      auto items = Take<ModalRegistItem>(data, size, count);
      OctetSeq block(data, data + size);
      modalsink::RegistItems(area, items, block, op == 0 ? modalsink::RegistMode::kFirst : modalsink::RegistMode::kNormal, log);
      // The entries just written, sent again in bulk.
      ModalBulkItemSeq bulk;
      for (const auto& i : items) bulk.push_back({i.id, i.attr2});
      modalsink::BulkSendItems(area, bulk, block, log);
      break;
    }
    case 2: {
      auto items = Take<ModalBulkItem>(data, size, count);
      // Entries as a reader might have left them: any offset and length.
      for (std::int32_t n = 0; n < modalsink::kModalEntries && size >= 8; n += 37) {
        std::memcpy(&modalsink::EntryOf(part.data(), n)->offset, data, 8);
      }
      OctetSeq block(data, data + size);
      modalsink::BulkSendItems(area, items, block, log);
      break;
    }
    case 3: {
      auto items = Take<ModalBulkItem2>(data, size, count);
      OctetSeq block(data, data + size);
      modalsink::BulkSend2Items(area, items, block, log);
      modalsink::BulkSend2Items(area, items, block, log);
      break;
    }
    default: {
      auto entries = Take<std::int32_t>(data, size, count);
      modalsink::FreeEntries(area, entries, log);
      std::int32_t c = 0;
      if (size >= 4) std::memcpy(&c, data, 4);
      modalsink::ConfigureEntries(area, c);
      break;
    }
  }
  return 0;
}
