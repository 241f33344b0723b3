// The modal data cache: rows of this process over the shared cache tables,
// the cached read, the purge, the cache query and switch, building and
// teardown.

#include "modal_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cache_table.h"
#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "modal_requests.h"
#include "nclink/device_use_table.h"
#include "nclink/nclink32.h"
#include "platform/numbers.h"
#include "state.h"

namespace nclink {
namespace {

// One row for each machine index, 0 to 254.
constexpr int kRows = 255;
constexpr std::int32_t kCacheSwitchRefused = static_cast<std::int32_t>(0x8006009au);
// When RegistModal gives this code, SingleRead reports KV_DATA_READ_READ and does not try a plain
// read.
constexpr std::int32_t kRegistUnknownItem = static_cast<std::int32_t>(0x8004049du);
// ThroughRegistration returns this code as it is: no plain read follows and the registration stays
// in use.
constexpr std::int32_t kModalReadRead = static_cast<std::int32_t>(0x8004069du);
constexpr std::int32_t kModalReadNotRegist = static_cast<std::int32_t>(0x80040601u);
// Compared with the whole last NC error, unlike the two groups that ThroughRegistration recognises
// by their upper 16 bits.
constexpr std::uint32_t kNcForgotRegistrations = 0x8000000Bu;
constexpr std::uint32_t kDefaultRemoteCount = 10000, kDefaultRemoteUnit = 20;

// The three maps and the mutex of one cache table, as this process holds
// them. Tables stay open until unload, so a row that is bound anew never
// leaves another thread with pointers into released memory.
struct Tables {
  // OpenTables fills these one after another. When it stops halfway the rest are still null, and
  // the destructor gives back just those that were opened.
  void* control = nullptr;
  void* entries = nullptr;
  void* cancel = nullptr;
  std::int32_t mutex = -1;
  // count is the number of entries; the cancel map holds unit + count words of 4 bytes.
  std::uint32_t count = 0, unit = 0;
  bool bound_to_device = false;

  // Gives up this process's handles only. The users count inside the shared table is lowered by
  // TearDownCaches, which has to do so before the maps are released.
  ~Tables() {
    for (void* map : {control, entries, cancel})
      if (map) kvowinReleaseSharedMemory(map);
    if (mutex >= 0) kvowinCloseMutex(mutex);
  }
};

struct Row {
  // Borrowed from CacheState::local or CacheState::device. RowOf hands out copies that are used
  // without the lock, so the tables behind them have to stay open until TearDownCaches.
  Tables* tables = nullptr;
  std::uint32_t bound = 0;  // the device's registered address; 0 for a local table
  // Whether caching is switched on. CachedRead goes by tables and not by this flag, so a caller
  // that wants the switch respected has to ask CacheOn.
  bool cached = false;
};

struct CacheState {
  std::mutex mutex;  // rows and tables of this process
  std::array<Row, kRows> rows;
  // Indexed by machine, like rows.
  std::array<std::unique_ptr<Tables>, kRows> local;
  // Indexed by device-use entry, so a row can move to another entry while the table of the earlier
  // one stays open.
  std::array<std::unique_ptr<Tables>, kDeviceUseEntries> device;
  void* remote_counts = nullptr;
  std::uint32_t remote_count = kDefaultRemoteCount, remote_unit = kDefaultRemoteUnit;
};

CacheState& C() {
  // Never deleted, so static destruction does not give back the maps and mutexes held here;
  // TearDownCaches does.
  static CacheState* state = new CacheState;  // lives until the process ends
  return *state;
}

std::int32_t Code(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// A failed model lookup counts as no. The answer is passed to the table when it is initialised.
bool IsQjx(std::uint32_t address) {
  char model[40] = {};
  if (!kvocfgCheckAddress(address, model)) return false;
  return std::strcmp(model, "QJX") == 0 || std::strcmp(model, "ZK3QJX") == 0 || std::strcmp(model, "ZK5QJX") == 0;
}

// The size asked for applies to a new map. An existing one may differ, so *actual reports the size
// of the view and callers have to go by that. On failure no map is left open.
void* OpenMap(const std::string& name, std::uint32_t size, bool* existed, std::uint32_t* actual) {
  std::uint32_t flags = 0;
  void* map = kvowinOpenSharedMemory(name.c_str(), size, 0, &flags);
  if (!map) return nullptr;
  if (kvowinViewSize(map, actual) != 1) {
    kvowinReleaseSharedMemory(map);
    return nullptr;
  }
  *existed = (flags & kKvoSharedMemoryExisted) != 0;
  return map;
}

// Opens (or makes) the table with this name suffix. An existing table keeps
// the sizes it was made with, as far as its maps hold them; a new one is
// initialised under its mutex before anyone else can use it.
std::unique_ptr<Tables> OpenTables(const std::string& suffix, std::uint32_t count, std::uint32_t unit,
                                   std::uint32_t address, std::uint32_t users_if_new, bool* control_new) {
  auto t = std::make_unique<Tables>();
  t->mutex = kvowinCreateMutex(("MutexCacheTbl" + suffix).c_str(), 0);
  if (t->mutex < 0) {
    kvowinMessageBox(0, "MutexObject can't be created.", 0, 0x20000);
    return nullptr;
  }
  if (kvowinWaitMutex(t->mutex, -1) != 0) return nullptr;
  // The guard is declared after t and so destroyed before it: on an early return the mutex is
  // released first, and only then does t close its handle.
  struct Release {
    std::int32_t m;
    ~Release() { kvowinReleaseMutex(m); }
  } release{t->mutex};
  bool existed = false;
  std::uint32_t size = 0;
  t->control = OpenMap("MapCacheControlTbl" + suffix, sizeof(CacheControl), &existed, &size);
  // Saved now because the next two calls overwrite existed, and the control map alone decides
  // whether the table is new.
  const bool control_existed = existed;
  if (t->control && size < sizeof(CacheControl)) return nullptr;
  if (t->control) t->entries = OpenMap("MapCacheEntryTbl" + suffix, count * sizeof(CacheEntry), &existed, &size);
  // The size of an existing entry map overrides the count asked for. This has to come before the
  // cancel map is opened, as that map's size is computed from count.
  if (t->entries && existed) count = std::min<std::uint32_t>(size / sizeof(CacheEntry), kMaxCacheEntries);
  if (t->entries) t->cancel = OpenMap("MapCacheCancelTbl" + suffix, (unit + count) * 4, &existed, &size);
  // The cancel map holds unit + count words: 480 bytes with a count of 100 are 120 words and leave
  // a unit of 20. A map with no more words than count gives 0, which the next check refuses.
  if (t->cancel && existed) unit = std::min<std::uint32_t>(size / 4 > count ? size / 4 - count : 0, kMaxCancelUnit);
  if (!t->control || !t->entries || !t->cancel || count == 0 || unit == 0) {
    kvowinMessageBox(0, "MapFile can't be viewed.", 0, 0x20000);
    return nullptr;
  }
  t->count = count;
  t->unit = unit;
  // A short-lived view over the maps; the contents stay in shared memory when it goes away.
  CacheTable table(static_cast<CacheControl*>(t->control), static_cast<CacheEntry*>(t->entries),
                   static_cast<std::int32_t*>(t->cancel), count, unit, 0);
  // Done before the mutex is released. Another process that finds the control map existing has had
  // to wait for the mutex first, so it meets an initialised table.
  if (!control_existed) table.Initialise(address, IsQjx(address), users_if_new);
  *control_new = !control_existed;
  return t;
}

// Where a row's cancels go: the bound device address, else the table's
// machine address.
class RowCanceller : public Canceller {
 public:
  // Ties context and address to the table's cancel calls, so that the table code needs to know
  // only the ids.
  RowCanceller(std::uint32_t context, std::uint32_t address) : context_(context), address_(address) {}
  void CancelOne(std::int32_t id) override { CancelModal(context_, address_, id); }
  std::int32_t CancelBatch(const std::vector<std::int32_t>& ids) override {
    return BatchCancel(context_, address_, ids, nullptr);
  }

 private:
  std::uint32_t context_, address_;
};

// A row's table under its mutex, for as long as it lives. A mutex whose
// owner died holding it may guard a half-changed table: when the table is
// not sound its contents are dropped and the NC's registrations cancelled.
class LockedTable {
 public:
  // row.tables must not be null, as the initialisers dereference it. The wait can fail, so callers
  // have to test owned() before they touch the table.
  LockedTable(std::uint32_t context, const Row& row)
      : tables_(row.tables),
        table_(static_cast<CacheControl*>(tables_->control), static_cast<CacheEntry*>(tables_->entries),
               static_cast<std::int32_t*>(tables_->cancel), tables_->count, tables_->unit, row.bound),
        cancel_address_(row.bound ? row.bound : static_cast<CacheControl*>(tables_->control)->address),
        canceller_(context, cancel_address_),
        context_(context) {
    std::int32_t abandoned = 0;
    owned_ = kvowinWaitMutexEx(tables_->mutex, -1, &abandoned) == 0;
    // A normal wait skips the soundness check. Damage that shows up later is dealt with where
    // Lookup, Store or Purge report it.
    if (owned_ && abandoned && !table_.Check()) Drop();
  }
  ~LockedTable() {
    if (owned_) kvowinReleaseMutex(tables_->mutex);
  }
  LockedTable(const LockedTable&) = delete;
  LockedTable& operator=(const LockedTable&) = delete;

  bool owned() const { return owned_; }
  CacheTable& table() { return table_; }
  Canceller& canceller() { return canceller_; }

  // The contents cannot be trusted: nothing cached is kept, and every
  // registration of the machine is cancelled at the NC.
  void Drop() {
    table_.Reset();
    CancelModal(context_, cancel_address_, -1);
  }

 private:
  Tables* tables_;
  CacheTable table_;
  // Has to stay declared before canceller_: members are initialised in the order of their
  // declaration, and canceller_ is built from this value.
  std::uint32_t cancel_address_;
  RowCanceller canceller_;
  std::uint32_t context_;
  bool owned_ = false;
};

// Copies the row under the lock so that the caller can go on without it. An index out of range
// gives an empty row, with no table and caching off. Do not call this with C().mutex held, since a
// std::mutex cannot be locked twice by one thread.
Row RowOf(std::int32_t index) {
  if (index < 0 || index >= kRows) return {};
  std::lock_guard lock(C().mutex);
  return C().rows[static_cast<std::size_t>(index)];
}

std::int32_t MapCacheError(std::int32_t r) {
  // Failures whose bits 16 to 27 hold 2 to 255 are moved into the 0x8004 group with bit 8 set,
  // keeping the low 9 bits: 0x8006009A becomes 0x8004019A. Other results, such as 0x80010005, pass
  // unchanged.
  const std::uint32_t area = (static_cast<std::uint32_t>(r) >> 16) & 0xfff;
  if (r < 0 && area >= 2 && area <= 255)
    return Code((static_cast<std::uint32_t>(r) & 0xF00401FFu) | 0x80040100u);
  return r;
}

// The parts of a read that stay the same for all its axes. mask and data travel beside it because
// MultiRead changes them for each axis.
struct ReadContext {
  std::uint32_t context;
  std::int32_t index;
  std::uint32_t address;
  std::int32_t section, subsection;
  std::int32_t type;
};

// A read through a registration; `id` becomes -1 when the registration is
// no longer to be used (its entry was purged, unlinked or cancelled).
std::int32_t ThroughRegistration(LockedTable& lt, const ReadContext& r, std::uint32_t mask, void* data,
                                 std::int32_t& id, std::uint16_t entry, bool id_in_table) {
  // Success and kModalReadRead leave the registration in use. Any other result goes on to the
  // plain read below and ends with id at -1.
  const std::int32_t rc = ReadModal(r.index, id, data, r.type);
  if (rc >= 0 || rc == kModalReadRead) return rc;
  CacheTable& t = lt.table();
  if (rc == kModalReadNotRegist) {
    const std::uint32_t last = kvowinGetLastNcError();
    if (last == kNcForgotRegistrations) {
      // This error is treated as the loss of every registration, not just the one that was read,
      // so the whole table is emptied.
      t.Flush(lt.canceller());
      t.CancelAll(lt.canceller());
      CancelModal(r.context, r.address, -1);
      id = -1;
    } else if ((last >> 16) == 0x8001 || (last >> 16) == 0x8000) {
      // Here only this one registration is given up. A new id is in no entry yet, so there is
      // nothing to unlink for it.
      if (id_in_table) t.Unlink(entry);
      id = -1;
    }
  }
  // A registration that is no entry's would never be cancelled otherwise.
  if (id != -1 && !id_in_table) t.AppendCancel(id, lt.canceller());
  const std::int32_t plain = PlainRead(r.context, r.address, r.section, r.subsection, mask, data, r.type);
  // When the plain read works although the registered one failed, the section and subsection are
  // purged. A false result from Purge means the table is broken and is dropped; the value just
  // read is still returned.
  if (plain >= 0 && !t.Purge(static_cast<std::uint32_t>(r.section), static_cast<std::uint32_t>(r.subsection),
                             lt.canceller()))
    lt.Drop();
  // SingleRead passes id on to Store. With -1 the abandoned registration is not stored again, and
  // the next read registers the item anew.
  id = -1;
  return plain;
}

// Reads through the registration in the item's entry, through a new registration, or plainly when
// registering fails, and then stores the outcome. The caller has to own lt, because the lookup and
// the store must see the same table.
std::int32_t SingleRead(LockedTable& lt, const ReadContext& r, std::uint32_t mask, void* data) {
  CacheTable& t = lt.table();
  const std::uint32_t key = CacheKey(r.address, mask);
  const auto section = static_cast<std::uint32_t>(r.section), subsection = static_cast<std::uint32_t>(r.subsection);
  const auto type = static_cast<std::uint32_t>(r.type);
  const CacheTable::Found found = t.Lookup(key, section, subsection, type, CacheTable::kExact);
  if (found.broken) {
    // After the drop nothing is stored in this call; the value comes from a plain read.
    lt.Drop();
    return PlainRead(r.context, r.address, r.section, r.subsection, mask, data, r.type);
  }
  std::int32_t id = found.id;
  std::int32_t rc;
  // -1 stands both for no entry at all and for an entry without a registration, such as one left
  // by MultiRead.
  if (id == -1) {
    // An item not yet registered is registered now, so that the next read
    // of it takes its value from the modal data loader.
    const std::int32_t registered = RegistModal(r.context, r.address, r.section, r.subsection, mask, r.type);
    if (registered == kRegistUnknownItem) {
      rc = KV_DATA_READ_READ;
    } else if (registered < 0) {
      rc = PlainRead(r.context, r.address, r.section, r.subsection, mask, data, r.type);
    } else {
      id = registered;
      // The last argument is false because no entry holds the new id yet. If the read falls back
      // to a plain one, the id may then be queued for cancelling.
      rc = ThroughRegistration(lt, r, mask, data, id, found.index, false);
    }
  } else {
    rc = ThroughRegistration(lt, r, mask, data, id, found.index, true);
  }
  // A failure is not stored for an item without an entry, except for the two codes named here,
  // which are stored like a success. An item that has an entry goes on to Store whatever the
  // result.
  if (rc < 0 && rc != KV_DATA_READ_READ && rc != kModalReadRead && found.index == kNoEntry) {
    if (id != -1) t.AppendCancel(id, lt.canceller());
    return rc;
  }
  // When Store finds the table broken only the cache is lost: the value is already in data and rc
  // still describes the read.
  if (!t.Store(found.index, key, section, subsection, type, id, lt.canceller())) lt.Drop();
  return rc;
}

// The first read of a set of axes is a plain read that leaves an entry for each axis. Once all the
// entries exist, a later read goes axis by axis through SingleRead, which registers those that
// have no id yet.
std::int32_t MultiRead(LockedTable& lt, const ReadContext& r, std::uint32_t mask, void* data) {
  CacheTable& t = lt.table();
  std::vector<std::uint32_t> axes;
  // Splits the mask into single bits, lowest first: 0x5 gives 0x1 and 0x4.
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) axes.push_back(1u << bit);
  bool all_cached = true;
  for (std::uint32_t axis : axes) {
    const auto f = t.Lookup(CacheKey(r.address, axis), static_cast<std::uint32_t>(r.section),
                            static_cast<std::uint32_t>(r.subsection), static_cast<std::uint32_t>(r.type),
                            CacheTable::kExact);
    // One missing axis is enough to give up the single reads, and after a drop no entry is left to
    // find.
    if (f.broken) lt.Drop();
    if (f.broken || f.index == kNoEntry) {
      all_cached = false;
      break;
    }
  }
  if (all_cached) {
    // Each axis into its own caller item, as a single-axis read.
    auto* items = static_cast<std::uint8_t*>(data);
    const std::size_t stride = CallerItemSize(r.type);
    bool ok = true;
    // i counts the chosen axes and is not the bit number: with mask 0x5, axis 0x4 goes into item
    // 1. A failed axis ends the loop, and the plain read below then covers the whole mask again.
    for (std::size_t i = 0; i < axes.size() && ok; ++i) ok = SingleRead(lt, r, axes[i], items + i * stride) >= 0;
    if (ok) return 0;
  }
  const std::int32_t rc = PlainRead(r.context, r.address, r.section, r.subsection, mask, data, r.type);
  if (rc < 0) return rc;
  for (std::uint32_t axis : axes) {
    const std::uint32_t key = CacheKey(r.address, axis);
    // Looked up again because the single reads may have changed the table since the first pass.
    // Passing f.id to Store keeps a registration that the axis already has.
    const auto f = t.Lookup(key, static_cast<std::uint32_t>(r.section), static_cast<std::uint32_t>(r.subsection),
                            static_cast<std::uint32_t>(r.type), CacheTable::kExact);
    if (f.broken || !t.Store(f.index, key, static_cast<std::uint32_t>(r.section),
                             static_cast<std::uint32_t>(r.subsection), static_cast<std::uint32_t>(r.type), f.id,
                             lt.canceller())) {
      // The values are already in data, so the read still succeeds; only the cache starts over
      // empty.
      lt.Drop();
      break;
    }
  }
  return rc;
}

// "M01" gives 0x01000000, with the machine number in the top byte. 0 means no address and is the
// result for a short name, a character that is no hex digit, and number 00.
std::uint32_t AddressOfName(const std::string& name) {
  // Characters 2 and 3 of "M01" are the machine number in hex.
  if (name.size() < 3) return 0;
  std::uint32_t v = 0;
  for (char ch : name.substr(1, 2)) {
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (d < 0) return 0;
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  return v > 0 ? v << 24 : 0;
}

// The remote sizes: the first process's values, shared by all.
bool OpenRemoteSizes() {
  CacheState& c = C();
  char file[512] = {};
  kvocfgFileName(file, sizeof file);
  std::uint32_t count = static_cast<std::uint32_t>(
      std::clamp<std::int32_t>(kvowinGetIniInt("System", "RemoteCacheCount", kDefaultRemoteCount, file), 1,
                               static_cast<std::int32_t>(kMaxCacheEntries)));
  std::uint32_t unit = static_cast<std::uint32_t>(
      std::clamp<std::int32_t>(kvowinGetIniInt("System", "RemoteCacheCancelUnit", kDefaultRemoteUnit, file), 1,
                               static_cast<std::int32_t>(kMaxCancelUnit)));
  std::uint32_t flags = 0;
  c.remote_counts = kvowinOpenSharedMemory("MapRemoteCacheCountData", 64, 0, &flags);
  if (!c.remote_counts) {
    kvowinMessageBox(0, "RemoteMapFile can't be viewed.", 0, 0x20000);
    return false;
  }
  // Only the first two 16-bit words of the map are used, count and then unit.
  auto* shared = static_cast<std::uint16_t*>(c.remote_counts);
  // Values another process wrote are taken when they are within the limits.
  if ((flags & kKvoSharedMemoryExisted) && shared[0] >= 1 && shared[0] <= kMaxCacheEntries && shared[1] >= 1 &&
      shared[1] <= kMaxCancelUnit) {
    count = shared[0];
    unit = shared[1];
  }
  // A new map, or one whose values are outside the limits, receives this process's sizes.
  // Otherwise the values just taken from it are written back unchanged.
  shared[0] = static_cast<std::uint16_t>(count);
  shared[1] = static_cast<std::uint16_t>(unit);
  c.remote_count = count;
  c.remote_unit = unit;
  return true;
}

}  // namespace

bool CacheOn(std::int32_t index) { return RowOf(index).cached; }

// A row without a table is read plainly, without any lock. Otherwise the number of axes in mask
// decides between the single and the multiple read.
std::int32_t CachedRead(std::uint32_t context, std::int32_t index, std::uint32_t address, std::int32_t section,
                        std::int32_t subsection, std::uint32_t mask, void* data, std::int32_t type) {
  const Row row = RowOf(index);
  if (!row.tables) return PlainRead(context, address, section, subsection, mask, data, type);
  std::int32_t n = 0;
  if (kvowinAxisCount(mask, &n) < 0) return KV_DATA_READ_AXIS;
  // Holds the table's mutex until the function returns, so a slow NC read in here also makes other
  // users of this table wait.
  LockedTable lt(context, row);
  if (!lt.owned()) return KV_PCSYS_SEMAPHRE;
  const ReadContext r{context, index, address, section, subsection, type};
  const std::int32_t rc = n <= 1 ? SingleRead(lt, r, mask, data) : MultiRead(lt, r, mask, data);
  // Only results of a read under the table's lock are mapped; the plain read of a row without a
  // table is returned as it came.
  return MapCacheError(rc);
}

void PurgeCache(std::int32_t index, std::int32_t section, std::int32_t subsection) {
  const Row row = RowOf(index);
  if (!row.tables) return;
  // No context is passed to this function, so any cancels go out with context 0.
  LockedTable lt(0, row);
  if (!lt.owned()) return;
  if (!lt.table().Purge(static_cast<std::uint32_t>(section), static_cast<std::uint32_t>(subsection),
                        lt.canceller()))
    lt.Drop();
}

// Looks only at the switch in the row. An address with no machine index gives KV_CACHE_ADDR in
// place of 0 or 1.
std::int32_t CacheQuery(std::uint32_t, std::uint32_t address) {
  const std::int32_t index = kvocfgMachineIndex(address);
  if (index < 0) return KV_CACHE_ADDR;
  return RowOf(index).cached ? 1 : 0;
}

std::int32_t CacheSwitch(std::uint32_t, std::uint32_t address, std::uint32_t on) {
  const std::int32_t index = kvocfgMachineIndex(address);
  if (index < 0) return KV_CACHE_ADDR;
  if (on > 1) return kCacheSwitchRefused;
  std::lock_guard lock(C().mutex);
  Row& row = C().rows[static_cast<std::size_t>(index)];
  if (on == 1) {
    if (!row.tables) return kCacheSwitchRefused;
    // A machine reached by IP can be switched on only with the very address its table is bound to.
    // Address 0 is refused separately, because bound is also 0 in a row that has no device.
    // Switching off needs neither check.
    if (kvocfgIsReachedByIp(address) == 1 && (address == 0 || address != row.bound)) return kCacheSwitchRefused;
  }
  row.cached = on == 1;
  return 0;
}

// Ties a machine's row to the table of a device-use entry and opens that table on its first use in
// this process. An entry out of range empties the row, which also switches its caching off, while
// the table it used stays open.
void BindRow(std::uint32_t address, int entry, bool first_user) {
  const std::int32_t index = kvocfgMachineIndex(address);
  if (index < 0 || index >= kRows) return;
  CacheState& c = C();
  std::lock_guard lock(c.mutex);
  Row& row = c.rows[static_cast<std::size_t>(index)];
  if (entry < 0 || entry >= static_cast<int>(kDeviceUseEntries)) {
    row = Row{};
    return;
  }
  auto& tables = c.device[static_cast<std::size_t>(entry)];
  if (!tables) {
    bool is_new = false;
    // The entry number in hex is the name suffix, so entry 10 leads to "MapCacheControlTbl0A".
    // Processes that use the same entry thereby meet in the same table.
    tables = OpenTables(platform::FormatC("%02X", entry), c.remote_count, c.remote_unit, address, 1, &is_new);
    if (!tables) {
      row = Row{};
      return;
    }
    tables->bound_to_device = true;
    first_user = first_user && !is_new;  // a new table is initialised already
  } else if (row.tables == tables.get()) {
    // The process registered the same device again: nothing to set up.
    row.bound = address;
    return;
  }
  // cached is left alone, so a row that moves to another entry keeps its switch.
  row.tables = tables.get();
  row.bound = address;
  // Lock order: this process's rows, then a table's mutex (never the other
  // way round: nothing under a table's mutex touches the rows).
  if (kvowinWaitMutex(tables->mutex, -1) != 0) return;
  CacheTable table(static_cast<CacheControl*>(tables->control), static_cast<CacheEntry*>(tables->entries),
                   static_cast<std::int32_t*>(tables->cancel), tables->count, tables->unit, address);
  auto* control = static_cast<CacheControl*>(tables->control);
  if (first_user) table.Initialise(address, IsQjx(address), 1);
  else ++control->users;
  kvowinReleaseMutex(tables->mutex);
}

void BuildCaches() {
  // If the device-use table or the shared sizes cannot be opened, machines reached by IP get a
  // local table like the others.
  const bool remote = DeviceUseTableOpen() && OpenRemoteSizes();
  std::vector<char> names(255 * 5, 0);
  const std::int32_t n = std::clamp(kvocfgMachineList(names.data()), 0, 255);
  for (std::int32_t i = 0; i < n; ++i) {
    // A slot has 5 bytes and may be full without an end mark. "M01:" is cut to "M01", which
    // becomes the suffix of the map names; the colon is put back for the index lookup.
    std::string name(names.data() + 5 * i, strnlen(names.data() + 5 * i, 5));
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (name.empty()) continue;
    const std::int32_t index = kvocfgMachineIndexOfName((name + ":").c_str());
    if (index < 0 || index >= kRows) continue;
    const std::uint32_t address = AddressOfName(name);
    std::int32_t kind = 0;
    std::uint32_t loader = 0;
    if (remote && kvocfgMachineKind(index, &kind, &loader) == 1 && kind == 3) {
      // A machine reached by IP uses the table of its device-use entry.
      std::uint8_t block[kNcConnectBlockSize] = {4};
      // A machine that is skipped here gets no table from this loop, and without one CachedRead
      // falls back to plain reads.
      if (address == 0 || kvoIoctl(0, address, 4079, block) != 0) continue;
      const char* ip = reinterpret_cast<const char*>(block + 4);
      const bool registered = RegisterDeviceName(address, {}, std::string(ip, strnlen(ip, 16)));
      if (registered && kvocfgCacheOn(index)) {
        std::lock_guard lock(C().mutex);
        Row& row = C().rows[static_cast<std::size_t>(index)];
        // A row with no table at this point stays off, in line with CacheSwitch, which refuses to
        // switch on a row without one.
        row.cached = row.tables != nullptr;
      }
      continue;
    }
    const auto count = static_cast<std::uint32_t>(std::clamp<std::int32_t>(
        kvocfgCacheEntryCount(index), 1, static_cast<std::int32_t>(kMaxCacheEntries)));
    const auto unit = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(kvocfgCacheCancelUnit(index), 1, static_cast<std::int32_t>(kMaxCancelUnit)));
    bool is_new = false;
    auto tables = OpenTables(name, count, unit, address, 1, &is_new);
    if (!tables) continue;
    // A new table was initialised with one user, which is this process. An existing one has to be
    // raised by one, under its mutex because other processes change the same number.
    if (!is_new && kvowinWaitMutex(tables->mutex, -1) == 0) {
      ++static_cast<CacheControl*>(tables->control)->users;
      kvowinReleaseMutex(tables->mutex);
    }
    // Taken only now, after the table's mutex has been released, which keeps to the lock order
    // stated in BindRow.
    std::lock_guard lock(C().mutex);
    Row& row = C().rows[static_cast<std::size_t>(index)];
    row.tables = tables.get();
    // With bound at 0, LockedTable sends its cancels to the address stored in the control block.
    row.bound = 0;
    row.cached = kvocfgCacheOn(index) != 0;
    // Moving the unique_ptr does not move the Tables object, so the pointer just put into the row
    // stays valid.
    C().local[static_cast<std::size_t>(index)] = std::move(tables);
  }
}

// Has to run when no read is in progress, because a LockedTable keeps plain pointers into the
// tables released here.
void TearDownCaches() {
  CacheState& c = C();
  std::lock_guard lock(c.mutex);
  auto leave = [](Tables& t) {
    if (kvowinWaitMutex(t.mutex, -1) != 0) return;
    auto* control = static_cast<CacheControl*>(t.control);
    // A count that is already 0 stays there instead of going negative or wrapping.
    if (control->users > 0) --control->users;
    kvowinReleaseMutex(t.mutex);
  };
  for (auto& t : c.local)
    if (t) leave(*t);
  for (auto& t : c.device)
    if (t) leave(*t);
  // The rows are emptied before their tables are released, so no row is left pointing at freed
  // memory.
  c.rows.fill(Row{});
  for (auto& t : c.local) t.reset();
  for (auto& t : c.device) t.reset();
  if (c.remote_counts) kvowinReleaseSharedMemory(c.remote_counts);
  c.remote_counts = nullptr;
}

}  // namespace nclink
