// The cyclic-read cache of a session, its thread, and kvoCommActivate.

#include "xnctcp/cyclic_channel.h"

#include <chrono>
#include <cstring>

#include "internal.h"
#include "ncvalue/nc_value.h"
#include "platform/clock.h"

namespace xnctcp {
namespace {

// Keeps values that are read again and again in a cache that a background thread refreshes from
// the NC. Lookup notes each item read; a second read within the register window marks the item and
// starts the thread. Run then sends updates, which register and release items, and polls, which
// refill the shared area, and a slot serves values only once a poll has followed its registration.
// Slots, area and handle are guarded by lock_, starting and stopping by thread_guard_, and the
// wait between requests by pause_mutex_.
std::uint64_t Now() { return platform::CurrentClock().TickCount64(); }

}  // namespace

CyclicChannel::CyclicChannel(const char* address, std::uint16_t port, const CyclicTimes& times)
    : port_(port), times_(times) {
  // The last byte is never written, so the end mark relies on the array being zero beforehand; a
  // longer address is cut.
  if (address) std::strncpy(address_.data(), address, address_.size() - 1);
}

CyclicChannel::~CyclicChannel() {
  std::lock_guard guard(thread_guard_);
  running_ = false;
  pause_.notify_all();
  // Run uses the members of this object, so it must have ended before they are destroyed.
  if (thread_.joinable()) thread_.join();
}

std::int32_t CyclicChannel::Start() {
  std::lock_guard guard(thread_guard_);
  if (running_) return kCyclicRunning;
  // Assigning to a std::thread that is still joinable would terminate the program.
  if (thread_.joinable()) thread_.join();  // one that ended by itself
  running_ = true;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    running_ = false;
    return kCyclicNotRunning;
  }
  return 0;
}

// Waits for the thread to end. Run takes lock_ on its way out, so a caller holding lock_ would
// deadlock here.
std::int32_t CyclicChannel::Stop() {
  std::lock_guard guard(thread_guard_);
  if (!running_) return kCyclicNotRunning;
  {
    // Changed under the mutex Pause waits with, so the change cannot fall between its test of
    // running_ and its wait, where the notification would be lost.
    std::lock_guard lock(pause_mutex_);
    running_ = false;
  }
  pause_.notify_all();
  if (thread_.joinable()) thread_.join();
  return 0;
}

std::size_t CyclicChannel::slots_in_use() const {
  std::lock_guard lock(lock_);
  std::size_t n = 0;
  for (const Slot& s : slots_) n += s.in_use ? 1 : 0;
  return n;
}

int CyclicChannel::state_of(const CyclicKey& key) const {
  std::lock_guard lock(lock_);
  for (const Slot& s : slots_)
    if (s.in_use && s.key == key) return s.state;
  return -1;
}

// An empty result means the cache cannot answer and the value must be got another way; otherwise
// it holds the conversion's result. With a window of 1000 ms, reads at 0 and 400 ms mark the item
// for registration, while a second read at 1500 ms only renews its time.
std::optional<std::int32_t> CyclicChannel::Lookup(const CyclicKey& key, void* destination, std::int32_t type) {
  bool start = false;
  std::optional<std::int32_t> served;
  {
    std::lock_guard lock(lock_);
    const std::uint64_t now = Now();
    Slot* slot = nullptr;
    for (Slot& s : slots_)
      if (s.in_use && s.key == key) {
        slot = &s;
        break;
      }
    if (!slot) {
      Slot* free = nullptr;
      for (Slot& s : slots_)
        if (!s.in_use) {
          free = &s;
          break;
        }
      // A full table takes over an item read once long ago: it holds no
      // registration with the NC, and keeping it would shut every later
      // item out of the cache for good.
      if (!free)
        for (Slot& s : slots_)
          if (s.state == kIdle && now - s.last_access >= static_cast<std::uint64_t>(times_.register_window.load())) {
            free = &s;
            break;
          }
      if (free) *free = Slot{true, key, 0, now, -1, kIdle};
      return std::nullopt;
    }
    if (slot->state == kValid) {
      if (const auto value = DescribedValue(area_, slot->index)) {
        std::uint8_t image[kCyclicValueBytes] = {};
        std::memcpy(image, value->bytes.data(), value->bytes.size());
        served = ncvalue::ConvertValue(value->type, std::span<const std::uint8_t>(image, value->bytes.size()), type,
                                       destination);
      }
    } else if (slot->state == kIdle) {
      const std::uint64_t since = now - slot->last_access;
      if (since < static_cast<std::uint64_t>(times_.register_window.load())) {
        slot->state = kToRegister;
        slot->interval = static_cast<std::int32_t>(since);
        start = !running_;
      }
    }
    // Renewed in every state, since BuildUpdate releases a valid item by the age of its last read.
    slot->last_access = now;
  }
  // Only after lock_ is released: Start may join a thread that is ending, and that thread needs
  // lock_ to finish.
  if (start) Start();
  return served;
}

// Needs lock_ held and a zeroed frame. The order of registered_ is the order of the entries sent,
// by which TakeUpdateReply matches the indexes that come back.
void CyclicChannel::BuildUpdate(std::uint8_t* f, std::uint64_t now) {
  BeginFrame(f, kLenCyclicUpdate, kCmdCyclicUpdate);
  PutU16(f + kCyclicHandle, handle_);
  std::size_t r = 0, released = 0;
  const auto age = static_cast<std::uint64_t>(std::max(0, times_.release_age.load()));
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.in_use) continue;
    // What does not fit this update stays as it is and goes with the next.
    if (s.state == kToRegister && r < kCyclicMaxEntries) {
      std::uint8_t* e = f + kCyclicRegisterEntries + kCyclicRegisterEntryBytes * r;
      PutI32(e, s.key.section);
      PutI32(e + 4, s.key.subsection);
      e[8] = static_cast<std::uint8_t>(s.key.system);
      e[9] = static_cast<std::uint8_t>(s.key.axis);
      e[10] = static_cast<std::uint8_t>(s.key.selector);
      registered_[r++] = static_cast<std::int16_t>(i);
      s.state = kRegistrationSent;
    } else if (s.state == kValid && now - s.last_access > age && released < kCyclicMaxEntries) {
      PutI32(f + kCyclicReleaseEntries + 4 * released++, s.index);
      // The slot is freed at once, without waiting for the NC's answer to the release.
      s = Slot{};
    }
  }
  registered_count_ = r;
  PutU16(f + kCyclicRegisterCount, static_cast<std::uint16_t>(r));
  PutU16(f + kCyclicReleaseCount, static_cast<std::uint16_t>(released));
}

void CyclicChannel::TakeUpdateReply(const std::uint8_t* reply, std::size_t size, bool accepted) {
  for (std::size_t k = 0; k < registered_count_; ++k) {
    Slot& s = slots_[static_cast<std::size_t>(registered_[k])];
    if (!s.in_use || s.state != kRegistrationSent) continue;
    const std::size_t at = kCyclicIndexes + 4 * k;
    // An index the reply does not hold, or whose descriptor would lie
    // outside the area, counts as a refusal: offered again next time.
    const std::int32_t index = accepted && at + 4 <= size ? GetI32(reply + at) : -1;
    if (index < 0 || index > kMaxCyclicIndex) {
      s.state = kToRegister;
    } else {
      s.index = index;
      s.state = kRegistered;
    }
  }
  registered_count_ = 0;
}

void CyclicChannel::TakePollReply(const std::uint8_t* reply, std::size_t size) {
  ApplyPollBlocks(reply, size, area_);
  // An index alone is not enough: the area holds the item's value only after a poll made since its
  // registration.
  for (Slot& s : slots_)
    if (s.in_use && s.state == kRegistered) s.state = kValid;
}

void CyclicChannel::Pause(std::int32_t ms) {
  std::unique_lock lock(pause_mutex_);
  pause_.wait_for(lock, std::chrono::milliseconds(std::max(ms, 1)), [this] { return !running_; });
}

void CyclicChannel::Run() {
  TcpConnection c(address_.data(), port_);
  {
    std::lock_guard lock(lock_);
    area_.fill(0);
  }
  // Counting from the start makes the first requests polls; the first update goes out once
  // kCyclicUpdateMs have passed.
  std::uint64_t last_update = Now();
  while (running_) {
    std::uint8_t* f = c.request();
    std::memset(f, 0, kRequestBufferBytes);
    bool update = false;
    {
      std::lock_guard lock(lock_);
      // Read inside the lock, so that no Lookup can store a later access time first and make the
      // unsigned age wrap.
      const std::uint64_t now = Now();
      if (now - last_update > kCyclicUpdateMs) {
        BuildUpdate(f, now);
        last_update = now;
        update = true;
      } else {
        BeginFrame(f, kLenCyclicPoll, kCmdCyclicPoll);
        PutU16(f + kCyclicHandle, handle_);
      }
    }
    std::int32_t rc;
    // Runs without lock_, so a slow NC does not hold up Lookup; the short steps let a stop be
    // noticed while a reply is pending.
    while ((rc = c.Transact(10)) == 1 && running_) {
    }
    if (!running_) break;
    const std::uint8_t* r = c.reply();
    const std::size_t size = c.reply_size();
    if (rc < 0 || size < kCyclicReplyStatus + 4) {
      running_ = false;
      break;
    }
    const std::int32_t status = GetI32(r + kCyclicReplyStatus);
    {
      std::lock_guard lock(lock_);
      handle_ = GetU16(r + kCyclicHandle);
      if (update) {
        TakeUpdateReply(r, size, status == 0 && GetU16(r + 2) == kCmdCyclicUpdate);
        bool any = false;
        for (const Slot& s : slots_) any = any || s.in_use;
        // After an update that leaves no slot in use the thread ends by itself; a later Lookup can
        // start it again.
        if (!any) running_ = false;
      } else if (status == 0 && GetU16(r + 2) == kCmdCyclicPoll) {
        TakePollReply(r, size);
      }
    }
    if (status == kCyclicEnd) running_ = false;
    if (running_) Pause(times_.poll_interval.load());
  }
  std::lock_guard lock(lock_);
  // The registrations end with this run, so every item has to earn its place again by two reads.
  slots_.fill(Slot{});
  registered_count_ = 0;
  handle_ = kNoCyclicHandle;
  c.Close();
}

std::optional<std::int32_t> CyclicLookup(TcpSession& session, void* read) {
  const auto* r = static_cast<const CyclicRead*>(read);
  return session.cyclic->Lookup(CyclicKey::Of(r->address, r->section, r->subsection), r->destination, r->type);
}

}  // namespace xnctcp

using namespace xnctcp;

extern "C" std::int32_t kvoCommActivate(void*, std::uint32_t address, std::uint32_t code) {
  // The machine number is the top byte of the address: 0x01000000 names machine 1.
  const std::uint32_t number = address >> 24;
  const auto machine = FindMachine(number);
  if (!machine) return Code(0x82020004u);
  MachineLock lock(number);
  if (!lock.owned()) return kTransportFailed;
  if (machine->kind == kKindPc) return Code(0x82020004u);
  // Other kinds have no cyclic channel, so there is nothing to do and the call succeeds, whatever
  // the code.
  if (machine->kind != kKindTcp) return 0;
  TcpSession* s = SessionOf(number);
  if (!s) return kNoSession;
  if (code > 4) return Code(0x82020033u);
  if (code == 1 || code == 3) return s->cyclic->Start();
  return s->cyclic->Stop();
}
