/*
 * Remembers when each peer was last heard from and at what interval it reports, and lists those
 * silent for longer.
 */
#include "modalsink/peer_watch.h"

namespace modalsink {

bool PeerWatch::Touch(const std::string& peer, std::int16_t interval) {
  const std::int32_t interval_ms = static_cast<std::int32_t>(interval) * kIntervalUnitMs;
  bool known;
  {
    std::lock_guard lock(lock_);
    auto [it, added] = peers_.try_emplace(peer);
    it->second = {clock_.TickCount64(), interval_ms};
    known = !added;
  }
  if (interval > 0) {
    std::uint32_t now = timeout_ms_.load();
    // The shared timeout only ever shrinks to the smallest interval. A failed exchange reloads
    // now, so the loop stops once another thread has stored a smaller one.
    while (static_cast<std::uint32_t>(interval_ms) < now && !timeout_ms_.compare_exchange_weak(now, interval_ms)) {
    }
  }
  return known;
}

void PeerWatch::Stamp(const std::string& peer) {
  std::lock_guard lock(lock_);
  if (auto it = peers_.find(peer); it != peers_.end()) it->second.stamp = clock_.TickCount64();
}

std::vector<std::string> PeerWatch::Late() {
  // Signed, because a peer stamped after this reading gives a small negative age, not a huge one.
  const std::int64_t now = static_cast<std::int64_t>(clock_.TickCount64());
  std::vector<std::string> late;
  std::lock_guard lock(lock_);
  for (const auto& [peer, node] : peers_)
    if (now - static_cast<std::int64_t>(node.stamp) > node.interval_ms) late.push_back(peer);
  return late;
}

}  // namespace modalsink
