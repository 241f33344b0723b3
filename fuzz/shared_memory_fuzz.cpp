// The layouts other processes and the NC leave in shared memory: a control
// card window as KVOSMEM checks and reads it, a modal data cache table as
// NCLINK32 checks and changes it, and the NC's batch-cancel answer text.
// Nothing may be read or written outside the bytes given, no walk may loop,
// and a table that passes its check must still pass it after changes.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "../ncbus/KVOSMEM/src/window.h"
#include "../ncbus/NCLINK32/src/cache_table.h"
#include "kvo/modal_cancel_text.h"

namespace {

struct NoCancels : nclink::Canceller {
  void CancelOne(std::int32_t) override {}
  std::int32_t CancelBatch(const std::vector<std::int32_t>&) override { return 0; }
};

void Window(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  auto w = kvosmem::Window::Check(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (!w) return;
  w->HasIdentification();
  for (int side = 1; side <= 2; ++side) {
    const kvosmem::Ring ring = w->ReceiveRing(side);
    const auto used = w->Used(ring);
    if (!used || *used < 4) continue;
    std::uint8_t head[4];
    w->Peek(ring, head, 4);
    const std::uint32_t length = head[0] | head[1] << 8;
    if (4 + length > *used || length > 2048) continue;
    std::vector<std::uint8_t> message(4 + length);
    w->Peek(ring, message.data(), 4 + length);
    w->Advance(ring, 4 + length);
    if (const auto free = w->Free(w->SendRing(side)); free && *free >= 6) w->Put(w->SendRing(side), head, 4);
  }
}

void Table(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(nclink::CacheControl) + 2) return;
  const std::uint32_t count = 1 + data[0] % 64, unit = 1 + data[1] % 8;
  data += 2;
  size -= 2;
  nclink::CacheControl control;
  std::memcpy(&control, data, sizeof control);
  std::vector<nclink::CacheEntry> entries(count);
  const std::size_t rest = size - sizeof control;
  std::memcpy(entries.data(), data + sizeof control, std::min(rest, count * sizeof(nclink::CacheEntry)));
  std::vector<std::int32_t> cancel(count + unit);
  nclink::CacheTable table(&control, entries.data(), cancel.data(), count, unit, 0);
  NoCancels none;
  const std::uint32_t section = data[2] % 4, subsection = data[3] % 4, key = 0x01000100u | data[4] % 4;
  table.Lookup(key, section, subsection, 2, nclink::CacheTable::kExact);
  table.Lookup(key, section, subsection, 2, nclink::CacheTable::kLoose);
  if (!table.Check()) {
    table.Reset();
    if (!table.Check()) __builtin_trap();
  }
  if (!table.Store(nclink::kNoEntry, key, section + 1, subsection, 2, 7, none) || !table.Check()) __builtin_trap();
  if (!table.Purge(section + 1, subsection, none) || !table.Check()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: Window(data + 1, size - 1); break;
    case 1: Table(data + 1, size - 1); break;
    default:
      kvo::DecodeCancelText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 101);
  }
  return 0;
}
