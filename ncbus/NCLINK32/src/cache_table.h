#pragma once
// One table of the modal data cache as it lies in shared memory: the
// control block, the entries and the cancel list, used by every process that
// talks to the same machine or IP device. The caller holds the table's
// mutex. Every index and count read from the shared memory is checked
// before it is followed: a chain that leaves the table, runs into a loop or
// disagrees with its links (a writer killed in the middle of a change) is
// reported, and the caller drops the table's contents (Reset).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nclink {

inline constexpr std::uint16_t kNoEntry = 0xFFFF;
inline constexpr std::size_t kCacheBuckets = 256;
inline constexpr std::uint32_t kMaxCacheEntries = 65534;
inline constexpr std::uint32_t kMaxCancelUnit = 100;

struct CacheControl {
  std::uint32_t users;
  std::uint32_t batch;        // 1 while batch cancels are tried
  std::uint32_t qjx;          // 1: entries match by data type too
  std::uint32_t address;      // machine address (machine number in bits 24-31)
  std::uint16_t position;     // replacement position
  std::uint16_t registered;   // entries holding a registration
  std::uint16_t cancel_count; // ids in the cancel list
  std::uint16_t zero;
  std::uint16_t buckets[kCacheBuckets];
};
static_assert(sizeof(CacheControl) == 536);

struct CacheEntry {
  std::uint16_t prev;
  std::uint16_t next;
  std::uint32_t key;          // NC address with the axis index in the low byte
  std::uint32_t section;
  std::uint32_t subsection;
  std::uint32_t type;
  std::int32_t id;            // registration id, -1 none
};
static_assert(sizeof(CacheEntry) == 24);

// Axis index of a mask: 0 for none, else 1 + the lowest set bit.
std::uint32_t AxisIndex(std::uint32_t mask);
std::uint32_t CacheKey(std::uint32_t address, std::uint32_t mask);

// Cancels registrations at the NC for a table (the row supplies where).
class Canceller {
 public:
  virtual ~Canceller() = default;
  virtual void CancelOne(std::int32_t id) = 0;
  // Batch cancel of all ids: KV_CMD_NOCOMMAND when the NC knows none.
  virtual std::int32_t CancelBatch(const std::vector<std::int32_t>& ids) = 0;
};

class CacheTable {
 public:
  CacheTable(CacheControl* control, CacheEntry* entries, std::int32_t* cancel, std::uint32_t entry_count,
             std::uint32_t cancel_unit, std::uint32_t bound_address);

  // A new table (or one whose contents are dropped): no entries, batch
  // cancels tried, the machine's address and QJX flag.
  void Initialise(std::uint32_t address, bool qjx, std::uint32_t users);

  // The whole table is sound: counts in range, every chain inside the table,
  // without loops, with matching back links, every filled entry in the chain
  // of its bucket and the registration count right.
  bool Check() const;
  // Drops every entry and the cancel list (the NC's registrations are
  // cancelled by the caller); the users and the batch flag stay.
  void Reset();

  static constexpr bool kExact = true, kLoose = false;
  struct Found {
    std::uint16_t index = kNoEntry;
    std::int32_t id = -1;
    bool broken = false;  // the chain could not be walked
  };
  Found Lookup(std::uint32_t key, std::uint32_t section, std::uint32_t subsection, std::uint32_t type,
               bool exact) const;
  void Unlink(std::uint16_t index);
  // Keeps the item at the replacement position (false: the table is broken).
  bool Store(std::uint16_t found, std::uint32_t key, std::uint32_t section, std::uint32_t subsection,
             std::uint32_t type, std::int32_t id, Canceller& canceller);
  // Removes every entry of (section, subsection), all axes and systems, and
  // cancels their registrations (false: the table is broken).
  bool Purge(std::uint32_t section, std::uint32_t subsection, Canceller& canceller);
  void Flush(Canceller& canceller);
  // Cancels every registration the table holds (the NC forgot them).
  void CancelAll(Canceller& canceller);

  void AppendCancel(std::int32_t id, Canceller& canceller);
  std::uint32_t entry_count() const { return entry_count_; }

 private:
  static std::uint16_t Bucket(std::uint32_t axis_index, std::uint32_t section, std::uint32_t subsection);
  bool Matches(const CacheEntry& e, std::uint32_t key, std::uint32_t section, std::uint32_t subsection,
               std::uint32_t type, bool exact) const;
  bool Empty(const CacheEntry& e) const { return e.section == 0 && e.subsection == 0; }
  std::uint32_t cancel_capacity() const { return entry_count_ + cancel_unit_; }

  CacheControl* control_;
  CacheEntry* entries_;
  std::int32_t* cancel_;
  std::uint32_t entry_count_;
  std::uint32_t cancel_unit_;
  std::uint32_t bound_address_;
};

}  // namespace nclink
