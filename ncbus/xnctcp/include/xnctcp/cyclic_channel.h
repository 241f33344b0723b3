#pragma once
// The cyclic-read cache of one request session. Reads of NC data items pass
// through Lookup: an item read twice within the register window is marked,
// and the channel's thread registers it with the NC's cyclic service
// (session port + 1) in its next update. Once a poll has delivered the
// item's value, reads are answered from the local copy of the NC's cyclic
// data area without a request. Items not read for longer than the release
// age are released by the next update; when none is left the thread ends.
//
// The thread polls every poll interval (20 ms) and sends an update at most
// every 500 ms, with at most 64 registrations and 64 releases; what does
// not fit waits for the next update. Ages and the 500 ms come from
// platform::CurrentClock(); the waits between polls are real time, so that a
// test clock moves only when its test moves it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "xnctcp/cyclic_frames.h"

namespace xnctcp {

inline constexpr std::int32_t kCyclicRunning = static_cast<std::int32_t>(0x82020001u);
inline constexpr std::int32_t kCyclicNotRunning = static_cast<std::int32_t>(0x82020002u);
inline constexpr std::size_t kCyclicSlots = 256;
inline constexpr std::uint64_t kCyclicUpdateMs = 500;

// Settings of a session (control codes 7-12), read by the thread as it runs.
struct CyclicTimes {
  std::atomic<std::int32_t> register_window{2000};
  std::atomic<std::int32_t> release_age{4000};
  std::atomic<std::int32_t> poll_interval{20};
};

// The item a read names: (system, axis, selector) from the NC address.
struct CyclicKey {
  std::int32_t section = 0, subsection = 0, system = 0, axis = 0, selector = 0;
  bool operator==(const CyclicKey&) const = default;
  static CyclicKey Of(std::uint32_t address, std::int32_t section, std::int32_t subsection) {
    return {section, subsection, static_cast<std::int32_t>((address >> 8) & 0xff),
            static_cast<std::int32_t>(address & 0xff), static_cast<std::int32_t>((address >> 16) & 0xff)};
  }
};

class CyclicChannel {
 public:
  enum SlotState { kIdle = 0, kToRegister = 1, kRegistrationSent = 2, kRegistered = 3, kValid = 4 };

  CyclicChannel(const char* address, std::uint16_t port, const CyclicTimes& times);
  ~CyclicChannel();
  CyclicChannel(const CyclicChannel&) = delete;
  CyclicChannel& operator=(const CyclicChannel&) = delete;

  // The read of `key` converted into `destination` as `type` when the cache
  // holds a valid value (the conversion's result); nothing when a request
  // is needed. Marks and starts as described above.
  std::optional<std::int32_t> Lookup(const CyclicKey& key, void* destination, std::int32_t type);

  // 0, or kCyclicRunning when the thread runs, kCyclicNotRunning when it
  // cannot be made.
  std::int32_t Start();
  // Stops the thread and waits for its end; kCyclicNotRunning when it does
  // not run.
  std::int32_t Stop();
  bool running() const { return running_; }

  // For tests: slots in use, and the state of the slot of `key` (-1: none).
  std::size_t slots_in_use() const;
  int state_of(const CyclicKey& key) const;

 private:
  struct Slot {
    bool in_use = false;
    CyclicKey key;
    std::int32_t interval = 0;
    std::uint64_t last_access = 0;
    std::int32_t index = -1;
    SlotState state = kIdle;
  };
  void Run();
  // Builds an update (true) or a poll into `frame`.
  void BuildUpdate(std::uint8_t* frame, std::uint64_t now);
  void TakeUpdateReply(const std::uint8_t* reply, std::size_t size, bool accepted);
  void TakePollReply(const std::uint8_t* reply, std::size_t size);
  // Waits up to `ms` of real time or until the thread is told to stop.
  void Pause(std::int32_t ms);

  std::array<char, 16> address_{};
  std::uint16_t port_;
  const CyclicTimes& times_;

  mutable std::mutex lock_;  // slots, area and the list of the last update
  std::array<Slot, kCyclicSlots> slots_{};
  std::array<std::uint8_t, kCyclicAreaBytes> area_{};
  std::array<std::int16_t, kCyclicMaxEntries> registered_{};  // slot of registration entry k
  std::size_t registered_count_ = 0;
  std::uint16_t handle_ = kNoCyclicHandle;

  std::mutex thread_guard_;  // Start and Stop
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::mutex pause_mutex_;
  std::condition_variable pause_;
};

}  // namespace xnctcp
