// The watch list of registered peers: a peer that registered with an
// interval and then sends nothing for longer has its area's event reset, so
// that the readers see its data is no longer fresh. Stamps come from the
// monotonic tick count, so a change of the time of day never makes a peer
// late or keeps a late one fresh. One lock guards the list: the operations
// change it on the adapter's workers while the watch thread walks it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace modalsink {

class PeerWatch {
 public:
  static constexpr std::uint32_t kInitialTimeoutMs = 5000;
  static constexpr std::int32_t kIntervalUnitMs = 500;

  explicit PeerWatch(platform::Clock& clock = platform::CurrentClock()) : clock_(clock) {}

  // A registration's touch: stamp and interval (x 500 ms) of the peer, added
  // when new. True when the peer was known (its area's event is then set).
  // A positive interval shorter than the watch time-out lowers it.
  bool Touch(const std::string& peer, std::int16_t interval);
  // A bulk send's stamp of a known peer.
  void Stamp(const std::string& peer);
  // The peers whose interval has passed since their last stamp.
  std::vector<std::string> Late();
  // How long the watch thread waits at most between two checks.
  std::uint32_t timeout_ms() const { return timeout_ms_.load(); }

 private:
  struct Node {
    std::uint64_t stamp = 0;
    std::int32_t interval_ms = 0;
  };
  platform::Clock& clock_;
  std::mutex lock_;
  std::map<std::string, Node> peers_;
  std::atomic<std::uint32_t> timeout_ms_{kInitialTimeoutMs};
};

}  // namespace modalsink
