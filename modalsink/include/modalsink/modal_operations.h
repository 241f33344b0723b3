// What the ncModal operations write into a bound modal data area. Items come
// from the network: an entry number of 564 or more, a value offset inside
// the entry table, a value past the data part or past the data block is
// skipped and logged, and the other items are still stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "modalorb/ncmodal.h"
#include "modalsink/modal_area.h"

namespace modalsink {

// The entry mutexes an operation holds while it writes an entry.
class EntryLocks {
 public:
  virtual ~EntryLocks() = default;
  virtual bool Take(std::int32_t entry) = 0;
  virtual void Release(std::int32_t entry) = 0;
};

// A data part of `size` bytes (at least kEntryTableEnd) and its entry locks.
struct AreaView {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  EntryLocks* locks = nullptr;
};

using LogLine = std::function<void(const std::string&)>;

// The entry number of an item's id (its low 16 bits).
inline std::int32_t EntryNumber(std::int32_t id) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & 0xFFFF); }

enum class RegistMode {
  kFirst,   // an entry lock that cannot be taken stops the operation
  kNormal,  // such an item frees its entry and the next item goes on
};

// modalFirstRegist1 and modalNormalRegist1: each item's entry, its value
// copied from the data block, state registered. False when kFirst met an
// entry lock it could not take (the items before stay stored).
bool RegistItems(const AreaView& area, const ModalRegistItemSeq& items, const OctetSeq& data, RegistMode mode,
                 const LogLine& log);

// modalBulkSend1: attr2 and the entry's registered length of bytes.
void BulkSendItems(const AreaView& area, const ModalBulkItemSeq& items, const OctetSeq& data, const LogLine& log);

// modalBulkSend2: items accepted by their sequence numbers.
void BulkSend2Items(const AreaView& area, const ModalBulkItem2Seq& items, const OctetSeq& data, const LogLine& log);

// modalAreaFree1: the listed entries free, offsets, lengths and values kept.
void FreeEntries(const AreaView& area, const LongSeq& entries, const LogLine& log);

// modalGetConfig: the count (at most 564) into the header, seq and state of
// entries 0..count-1 cleared; the count written.
std::int32_t ConfigureEntries(const AreaView& area, std::int32_t count);

void WriteValue(const AreaView& area, std::int32_t value);
void WriteCount(const AreaView& area, std::int32_t count);

}  // namespace modalsink
