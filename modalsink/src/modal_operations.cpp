/*
 * Applies modal requests to a mapped area: registers entries, sends values to them, frees them,
 * and writes the header's count and value. The values of one request arrive in a single data
 * block, and a running position tells where each item's bytes start. Registering and sending fill
 * an entry while holding its mutex, and an item that fails the bounds tests is logged and skipped
 * while the rest go on.
 */
#include "modalsink/modal_operations.h"

#include <algorithm>
#include <cstring>

namespace modalsink {
namespace {

// Why an item cannot be stored, or null when it can: its entry, its room in
// the data part and its bytes in the data block are all checked.
const char* Unsound(const AreaView& area, std::int32_t entry, std::int64_t offset, std::int64_t length,
                    std::int64_t pos, std::int64_t block_bytes, std::size_t block_size) {
  if (entry >= kModalEntries) return "entry number past the entry table";
  if (length < 0 || block_bytes < 0) return "negative length";
  // A value written below this bound would overwrite the entries themselves.
  if (offset < kEntryTableEnd) return "value offset inside the entry table";
  // Both sums are made in 64 bits, so numbers near the 32-bit limit cannot wrap round and pass.
  if (offset + length > area.size) return "value past the data part";
  if (pos + block_bytes > static_cast<std::int64_t>(block_size)) return "value past the data block";
  return nullptr;
}

void Skip(const LogLine& log, const char* op, std::size_t index, std::int32_t id, const char* why) {
  if (log) log(std::string(op) + ": item " + std::to_string(index) + " (id " + std::to_string(id) + ") skipped: " + why);
}

// Copies a value's bytes from the data block. An empty value copies
// nothing: its block may be empty and have no buffer at all.
void CopyValue(std::uint8_t* to, const OctetSeq& data, std::int64_t pos, std::int64_t length) {
  if (length > 0) std::memcpy(to, data.data() + pos, static_cast<std::size_t>(length));
}

// Advances the read position by a length from the peer (never backwards).
void Advance(std::int64_t& pos, std::int64_t length) { pos += std::max<std::int64_t>(length, 0); }

}  // namespace

// Returns false only in kFirst mode, when an entry's mutex cannot be taken; the items before it
// stay registered. A skipped item does not make the call fail.
bool RegistItems(const AreaView& area, const ModalRegistItemSeq& items, const OctetSeq& data, RegistMode mode,
                 const LogLine& log) {
  const char* op = mode == RegistMode::kFirst ? "modalFirstRegist1" : "modalNormalRegist1";
  std::int64_t pos = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ModalRegistItem& item = items[i];
    const std::int32_t n = EntryNumber(item.id);
    if (const char* why = Unsound(area, n, item.offset, item.length, pos, item.length, data.size())) {
      Skip(log, op, i, item.id, why);
      // The skipped item's bytes are still in the block. With lengths 4, 8 and 2 and the second
      // item skipped, the position goes from 4 to 12, where the third item's bytes start.
      Advance(pos, item.length);
      continue;
    }
    if (!area.locks->Take(n)) {
      if (mode == RegistMode::kFirst) return false;
      EntryOf(area.data, n)->state = kEntryFree;
      continue;
    }
    ModalEntry* e = EntryOf(area.data, n);
    e->kind = item.kind;
    e->offset = item.offset;
    e->length = item.length;
    e->attr1 = item.attr1;
    e->attr2 = item.attr2;
    CopyValue(area.data + item.offset, data, pos, item.length);
    // Set after the fields and the bytes, and before the mutex is released, so whoever takes the
    // mutex finds a registered entry complete.
    e->state = kEntryRegistered;
    area.locks->Release(n);
    pos += item.length;
  }
  return true;
}

// Sends new bytes to entries registered earlier: place and length come from the entry, not from
// the item, and only attr2 and the value change.
void BulkSendItems(const AreaView& area, const ModalBulkItemSeq& items, const OctetSeq& data, const LogLine& log) {
  std::int64_t pos = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ModalBulkItem& item = items[i];
    const std::int32_t n = EntryNumber(item.id);
    if (n >= kModalEntries) {
      Skip(log, "modalBulkSend1", i, item.id, "entry number past the entry table");
      continue;
    }
    if (!area.locks->Take(n)) {
      EntryOf(area.data, n)->state = kEntryFree;
      continue;
    }
    ModalEntry* e = EntryOf(area.data, n);
    // The registered offset and length live in shared memory, which the
    // readers can write too: checked like an item's.
    const std::int32_t offset = e->offset, length = e->length;
    if (const char* why = Unsound(area, n, offset, length, pos, length, data.size())) {
      Skip(log, "modalBulkSend1", i, item.id, why);
    } else {
      e->attr2 = item.attr2;
      CopyValue(area.data + offset, data, pos, length);
    }
    Advance(pos, length);
    area.locks->Release(n);
  }
}

// Each item carries its own place and a sequence number that decides whether it is still wanted.
// An item with the wrong number changes nothing, but its bytes are still passed over.
void BulkSend2Items(const AreaView& area, const ModalBulkItem2Seq& items, const OctetSeq& data, const LogLine& log) {
  std::int64_t pos = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ModalBulkItem2& item = items[i];
    const std::int32_t n = EntryNumber(item.id);
    if (n >= kModalEntries) {
      Skip(log, "modalBulkSend2", i, item.id, "entry number past the entry table");
      Advance(pos, item.dataLength);
      continue;
    }
    // Refused here so that the plain addition at the end of the loop cannot move the position
    // backwards.
    if (item.dataLength < 0) {
      Skip(log, "modalBulkSend2", i, item.id, "negative length");
      continue;
    }
    if (!area.locks->Take(n)) continue;
    ModalEntry* e = EntryOf(area.data, n);
    // A free entry takes the next number, a used one only its current number: with seq 7, a free
    // entry accepts 8 and a registered one accepts 7. The unsigned sum wraps to 0 instead of
    // overflowing.
    const bool accepted = e->state == kEntryFree ? static_cast<std::uint32_t>(e->seq) + 1 == item.seq : e->seq == item.seq;
    if (accepted && item.length >= item.dataLength) {
      if (const char* why = Unsound(area, n, item.offset, item.length, pos, item.dataLength, data.size())) {
        Skip(log, "modalBulkSend2", i, item.id, why);
      } else {
        e->seq = item.seq;
        e->kind = item.kind;
        e->offset = item.offset;
        e->length = item.length;
        e->attr1 = item.attr1;
        e->attr2 = item.attr2;
        e->state = kEntryRegistered;
        CopyValue(area.data + item.offset, data, pos, item.dataLength);
        // The item's length is the room and dataLength the bytes sent; the rest is zeroed so no
        // older bytes remain. With length 10 and dataLength 6, six bytes are copied and four
        // cleared.
        std::memset(area.data + item.offset + item.dataLength, 0, static_cast<std::size_t>(item.length - item.dataLength));
      }
    } else if (accepted) {
      // Data larger than the item's room stores only the number. A free entry with seq 7 that gets
      // 8 this way stays free and next accepts 9.
      e->seq = item.seq;
    }
    pos += item.dataLength;
    area.locks->Release(n);
  }
}

// Only the state changes. The entry keeps its seq, which BulkSend2Items needs to recognise the
// next item.
void FreeEntries(const AreaView& area, const LongSeq& entries, const LogLine& log) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::int32_t n = EntryNumber(entries[i]);
    if (n >= kModalEntries) {
      Skip(log, "modalAreaFree1", i, entries[i], "entry number past the entry table");
      continue;
    }
    EntryOf(area.data, n)->state = kEntryFree;
  }
}

// Returns the count really used, clamped to the table. Entries below it restart at seq 0 and free,
// so the first item BulkSend2Items accepts for them has seq 1; entries from the count on are left
// as they were.
std::int32_t ConfigureEntries(const AreaView& area, std::int32_t count) {
  count = std::clamp(count, 0, kModalEntries);
  WriteCount(area, count);
  for (std::int32_t n = 0; n < count; ++n) {
    EntryOf(area.data, n)->seq = 0;
    EntryOf(area.data, n)->state = kEntryFree;
  }
  return count;
}

void WriteValue(const AreaView& area, std::int32_t value) { HeaderOf(area.data)->value = value; }
void WriteCount(const AreaView& area, std::int32_t count) { HeaderOf(area.data)->count = count; }

}  // namespace modalsink
