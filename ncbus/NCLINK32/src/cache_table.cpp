/*
 * Works on a shared hash table in memory that the caller supplies: filled entries hang in doubly
 * linked chains, by index, off 256 buckets. A caller passes the index found by Lookup on to Store,
 * which writes at a rotating position and so evicts the oldest placement. Registration ids pushed
 * out by eviction or Purge gather in the cancel list, and Flush hands them to the Canceller.
 * Initialise must have filled the control block before the other methods run.
 */
#include "cache_table.h"

#include <bit>

namespace nclink {

// Mask 0x4 gives 3 and 0x80000000 gives 32, so results span 0 to 32. With several bits set, only
// the lowest counts.
std::uint32_t AxisIndex(std::uint32_t mask) {
  return mask == 0 ? 0 : 1 + static_cast<std::uint32_t>(std::countr_zero(mask));
}

// The low byte of the address is given up for the axis index: address 0x01000100 with mask 0x4
// becomes 0x01000103.
std::uint32_t CacheKey(std::uint32_t address, std::uint32_t mask) { return (address & ~0xffu) | AxisIndex(mask); }

// Only stores the pointers, without owning or touching the memory. The cancel array needs room for
// entry_count + cancel_unit ids.
CacheTable::CacheTable(CacheControl* control, CacheEntry* entries, std::int32_t* cancel, std::uint32_t entry_count,
                       std::uint32_t cancel_unit, std::uint32_t bound_address)
    : control_(control),
      entries_(entries),
      cancel_(cancel),
      entry_count_(entry_count),
      cancel_unit_(cancel_unit),
      bound_address_(bound_address) {}

// Different items can share a bucket, as 3 + 10 + 250 = 263 and 3 + 250 + 10 both give 7, so
// Lookup still compares the fields.
std::uint16_t CacheTable::Bucket(std::uint32_t axis_index, std::uint32_t section, std::uint32_t subsection) {
  return static_cast<std::uint16_t>((axis_index + section + subsection) % kCacheBuckets);
}

void CacheTable::Initialise(std::uint32_t address, bool qjx, std::uint32_t users) {
  control_->users = users;
  control_->batch = 1;
  control_->qjx = qjx ? 1 : 0;
  control_->address = address;
  Reset();
}

void CacheTable::Reset() {
  control_->position = 0;
  control_->registered = 0;
  control_->cancel_count = 0;
  control_->zero = 0;
  for (auto& b : control_->buckets) b = kNoEntry;
  // Section and subsection both 0 mark an entry as free, so that pair cannot name a stored item.
  for (std::uint32_t i = 0; i < entry_count_; ++i) entries_[i] = CacheEntry{kNoEntry, kNoEntry, 0, 0, 0, 0, -1};
}

bool CacheTable::Check() const {
  // Store writes at the position, so it must be a valid index; a table of no entries fails here
  // too.
  if (control_->position >= entry_count_ || control_->cancel_count > cancel_capacity() ||
      control_->registered > entry_count_)
    return false;
  // Each filled entry must be met exactly once, in the chain of its bucket.
  std::vector<std::uint8_t> seen(entry_count_, 0);
  std::uint32_t linked = 0;
  for (std::size_t b = 0; b < kCacheBuckets; ++b) {
    std::uint16_t prev = kNoEntry;
    for (std::uint16_t i = control_->buckets[b]; i != kNoEntry; i = entries_[i].next) {
      if (i >= entry_count_ || seen[i]) return false;
      const CacheEntry& e = entries_[i];
      // The head of a chain must have kNoEntry as its back link, which is the starting value of
      // prev.
      if (Empty(e) || e.prev != prev || Bucket(e.key & 0xff, e.section, e.subsection) != b) return false;
      seen[i] = 1;
      prev = i;
      ++linked;
    }
  }
  std::uint32_t filled = 0, registered = 0;
  for (std::uint32_t i = 0; i < entry_count_; ++i) {
    if (Empty(entries_[i])) continue;
    ++filled;
    registered += entries_[i].id != -1;
  }
  // A filled entry that no chain reached makes filled larger than linked.
  return filled == linked && registered == control_->registered;
}

bool CacheTable::Matches(const CacheEntry& e, std::uint32_t key, std::uint32_t section, std::uint32_t subsection,
                         std::uint32_t type, bool exact) const {
  if (e.section != section || e.subsection != subsection) return false;
  if (exact) {
    // Processes that give one IP device different machine numbers share it.
    const std::uint32_t k = bound_address_ ? (e.key & 0x00ffffffu) | (bound_address_ & 0xff000000u) : e.key;
    // With bound address 0x03000000, a stored key 0x05000103 is compared as 0x03000103, so the
    // caller's key must carry the bound machine number.
    if (k != key) return false;
  }
  return control_->qjx != 1 || e.type == type;
}

// The low byte of the key picks the bucket even in a loose search, where the rest of the key is
// ignored.
CacheTable::Found CacheTable::Lookup(std::uint32_t key, std::uint32_t section, std::uint32_t subsection,
                                     std::uint32_t type, bool exact) const {
  Found found;
  const std::uint16_t bucket = Bucket(key & 0xff, section, subsection);
  std::uint32_t steps = 0;
  for (std::uint16_t i = control_->buckets[bucket]; i != kNoEntry; i = entries_[i].next) {
    // A chain longer than the table or outside it is broken: stop there.
    if (i >= entry_count_ || ++steps > entry_count_) {
      found.broken = true;
      return found;
    }
    if (Matches(entries_[i], key, section, subsection, type, exact)) {
      found.index = i;
      found.id = entries_[i].id;
      return found;
    }
  }
  return found;
}

// Lowers the registration count but cancels nothing at the NC; a caller that wants the id
// cancelled must queue it first, because the entry is wiped here.
void CacheTable::Unlink(std::uint16_t index) {
  if (index >= entry_count_) return;
  CacheEntry& e = entries_[index];
  if (Empty(e)) return;
  const std::uint16_t bucket = Bucket(e.key & 0xff, e.section, e.subsection);
  if (e.prev == kNoEntry) {
    // The head moves only if it points at this entry, so a filled entry that was never linked can
    // be removed without cutting off the chain.
    if (control_->buckets[bucket] == index) control_->buckets[bucket] = e.next < entry_count_ ? e.next : kNoEntry;
  } else if (e.prev < entry_count_) {
    entries_[e.prev].next = e.next;
  }
  if (e.next < entry_count_) entries_[e.next].prev = e.prev;
  if (e.id != -1 && control_->registered > 0) --control_->registered;
  e = CacheEntry{kNoEntry, kNoEntry, 0, 0, 0, 0, -1};
}

// With position 2 and the item found at 0, entry 0 is cleared, the old id of entry 2 is queued,
// the item is written at 2 and the position becomes 3. An item found at the position itself stays
// linked and only gains an id if it had none.
bool CacheTable::Store(std::uint16_t found, std::uint32_t key, std::uint32_t section, std::uint32_t subsection,
                       std::uint32_t type, std::int32_t id, Canceller& canceller) {
  if (control_->position >= entry_count_) return false;
  const std::uint16_t p = control_->position;
  // A found entry that a purge emptied in the meantime is no longer there.
  if (found != kNoEntry && (found >= entry_count_ || Empty(entries_[found]))) found = kNoEntry;
  if (found != p) {
    if (found != kNoEntry) Unlink(found);
    CacheEntry& at = entries_[p];
    // The id has to be queued before Unlink resets it to -1.
    if (!Empty(at) && at.id != -1) AppendCancel(at.id, canceller);
    Unlink(p);
    if (id != -1) ++control_->registered;
    // The entry is filled before it is linked, so a writer stopped half-way
    // leaves a filled entry outside every chain, which Check finds.
    const std::uint16_t bucket = Bucket(key & 0xff, section, subsection);
    CacheEntry& e = entries_[p];
    e.key = key;
    e.section = section;
    e.subsection = subsection;
    e.type = type;
    e.id = id;
    e.prev = kNoEntry;
    e.next = control_->buckets[bucket];
    if (e.next < entry_count_) entries_[e.next].prev = p;
    control_->buckets[bucket] = p;
  } else if (id != -1 && entries_[p].id == -1) {
    entries_[p].id = id;
    ++control_->registered;
  }
  control_->position = static_cast<std::uint16_t>(p + 1u >= entry_count_ ? 0u : p + 1u);
  return true;
}

void CacheTable::AppendCancel(std::int32_t id, Canceller& canceller) {
  // Making room first keeps the write below inside the array.
  if (control_->cancel_count >= cancel_capacity()) Flush(canceller);
  cancel_[control_->cancel_count++] = id;
  if (control_->cancel_count >= cancel_unit_) Flush(canceller);
}

bool CacheTable::Purge(std::uint32_t section, std::uint32_t subsection, Canceller& canceller) {
  // The axis only selects the bucket here; 0 to 32 covers each value AxisIndex can return.
  for (std::uint32_t axis = 0; axis <= 32; ++axis) {
    // Each pass removes one entry, so no more passes than entries are needed.
    for (std::uint32_t pass = 0; pass <= entry_count_; ++pass) {
      const Found f = Lookup(axis, section, subsection, 0, kLoose);
      if (f.broken) return false;
      if (f.index == kNoEntry) break;
      if (f.id != -1) {
        // Put on the list without a flush in between: one flush at the end.
        if (control_->cancel_count >= cancel_capacity()) Flush(canceller);
        cancel_[control_->cancel_count++] = f.id;
      }
      Unlink(f.index);
    }
  }
  Flush(canceller);
  return true;
}

void CacheTable::Flush(Canceller& canceller) {
  const std::uint32_t count = std::min<std::uint32_t>(control_->cancel_count, cancel_capacity());
  // The list is emptied and its ids copied before the Canceller is called, so the calls do not
  // depend on the shared list.
  control_->cancel_count = 0;
  if (count == 0) return;
  std::vector<std::int32_t> ids(cancel_, cancel_ + count);
  if (count == 1) {
    canceller.CancelOne(ids[0]);
  } else if (control_->batch == 0) {
    for (std::int32_t id : ids) canceller.CancelOne(id);
  } else if (canceller.CancelBatch(ids) == static_cast<std::int32_t>(0x80010002u)) {
    // The NC does not know the batch command, so the same ids go out singly, and the cleared flag
    // makes later calls skip the attempt until Initialise sets it again.
    control_->batch = 0;
    for (std::int32_t id : ids) canceller.CancelOne(id);
  }
}

// Entries stay filled and linked with id -1, so Lookup still finds them. Ids waiting in the cancel
// list are not touched.
void CacheTable::CancelAll(Canceller& canceller) {
  if (control_->registered == 0) return;
  if (control_->batch == 0) {
    std::uint32_t left = control_->registered;
    for (std::uint32_t i = 0; i < entry_count_ && left > 0; ++i) {
      if (Empty(entries_[i]) || entries_[i].id == -1) continue;
      const std::int32_t id = entries_[i].id;
      entries_[i].id = -1;
      canceller.CancelOne(id);
      --left;
    }
  } else {
    std::vector<std::int32_t> ids;
    for (std::uint32_t i = 0; i < entry_count_; ++i)
      if (!Empty(entries_[i]) && entries_[i].id != -1) ids.push_back(entries_[i].id);
    if (canceller.CancelBatch(ids) == static_cast<std::int32_t>(0x80010002u)) {
      control_->batch = 0;
      for (std::int32_t id : ids) canceller.CancelOne(id);
    }
    for (std::uint32_t i = 0; i < entry_count_; ++i) entries_[i].id = -1;
  }
  control_->registered = 0;
}

}  // namespace nclink
