/*
 * Turns the arguments of each call into a text line and answers from constants, without tracking
 * registrations between calls. The operations that take a name record it and then go through the
 * variant ending in 1 with value 0, so one such call leaves two lines. Lines pass through Record,
 * which stores them under lock_ and hands them to on_call, while the text functions at the top
 * render the item lists and data inside them.
 */
#include "servant.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// member_text renders one element. An empty vector gives an empty string, and a single element
// gets no comma.
template <class T, class F>
std::string Join(const std::vector<T>& v, F member_text) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ",";
    s += member_text(v[i]);
  }
  return s;
}

std::string Peer(const Environment& env) { return std::string(env.peer); }

}  // namespace

// An item with id 1, kind 2, offset 0, length 4 and both attributes 0 becomes "1:2:0:4:0:0". An
// empty sequence gives no text, so the spaces around it in a recorded line stand next to each
// other.
std::string ItemsText(const ModalRegistItemSeq& items) {
  return Join(items, [](const ModalRegistItem& i) {
    return std::to_string(i.id) + ":" + std::to_string(i.kind) + ":" + std::to_string(i.offset) + ":" +
           std::to_string(i.length) + ":" + std::to_string(i.attr1) + ":" + std::to_string(i.attr2);
  });
}

std::string ItemsText(const ModalBulkItemSeq& items) {
  return Join(items, [](const ModalBulkItem& i) { return std::to_string(i.id) + ":" + std::to_string(i.attr2); });
}

std::string ItemsText(const ModalBulkItem2Seq& items) {
  return Join(items, [](const ModalBulkItem2& i) {
    return std::to_string(i.id) + ":" + std::to_string(i.seq) + ":" + std::to_string(i.kind) + ":" +
           std::to_string(i.offset) + ":" + std::to_string(i.length) + ":" + std::to_string(i.dataLength) + ":" +
           std::to_string(i.attr1) + ":" + std::to_string(i.attr2);
  });
}

std::string ItemsText(const LongSeq& items) {
  return Join(items, [](std::int32_t i) { return std::to_string(i); });
}

// Each byte gives two digits, high half first, so 0x0a becomes "0a" and the text is twice as long
// as the data. The shift yields an index of 0 to 15 only because octets are unsigned.
std::string HexText(const OctetSeq& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (auto b : data) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

void RecordingServant::Record(std::string line) {
  // With keep_calls clear the lock is not taken and calls_ does not grow, but on_call still gets
  // the line.
  if (keep_calls) {
    std::lock_guard lock(lock_);
    calls_.push_back(line);
  }
  // Runs after lock_ is released, so a callback may use calls() without deadlock. Callbacks from
  // concurrent calls can therefore overlap or arrive in another order than the stored lines.
  if (on_call) on_call(line);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<std::string> RecordingServant::calls() {
  std::lock_guard lock(lock_);
  return calls_;
}

std::int32_t RecordingServant::modalFirstRegist(const std::string& name, std::int32_t count, std::int32_t size,
                                                std::int16_t interval, const ModalRegistItemSeq& items,
                                                const OctetSeq& data, Environment& env) {
  Record("modalFirstRegist " + name);
  // The second line, with the arguments and the peer, comes from this call, as does any exception
  // set in env.
  return modalFirstRegist1(0, count, size, interval, items, data, env);
}

std::int32_t RecordingServant::modalFirstRegist1(std::int32_t value, std::int32_t count, std::int32_t size,
                                                 std::int16_t interval, const ModalRegistItemSeq& items,
                                                 const OctetSeq& data, Environment& env) {
  Record("modalFirstRegist1 " + std::to_string(value) + " " + std::to_string(count) + " " + std::to_string(size) +
         " " + std::to_string(interval) + " " + ItemsText(items) + " " + HexText(data) + " " + Peer(env));
  // The limit is tested against count, not against the number of items: 564 is accepted, 565 gets
  // the exception and -1. The call is already recorded by then, so refused ones show up too.
  if (count > kMaxRegistrations) {
    env.exception(new ncModalException(1));
    return -1;
  }
  return 0;
}

std::int32_t RecordingServant::modalGetConfig(std::int32_t count, std::int32_t reserved, std::int16_t interval,
                                              std::int32_t& countSet, std::int32_t& areaSize, Environment& env) {
  Record("modalGetConfig " + std::to_string(count) + " " + std::to_string(reserved) + " " + std::to_string(interval) +
         " " + Peer(env));
  // The wait comes after Record, so the call is visible while its answer is still pending. It
  // blocks the calling thread without holding lock_.
  if (get_config_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(get_config_delay_ms));
  // A count of 100 comes back as 100, one of 600 as 564.
  countSet = std::min(count, kMaxRegistrations);
  areaSize = kAreaSize;
  return 0;
}

void RecordingServant::modalNormalRegist(const std::string& name, const ModalRegistItemSeq& items,
                                         const OctetSeq& data, Environment& env) {
  Record("modalNormalRegist " + name);
  modalNormalRegist1(0, items, data, env);
}

void RecordingServant::modalNormalRegist1(std::int32_t value, const ModalRegistItemSeq& items, const OctetSeq& data,
                                          Environment& env) {
  Record("modalNormalRegist1 " + std::to_string(value) + " " + ItemsText(items) + " " + HexText(data) + " " +
         Peer(env));
}

void RecordingServant::modalBulkSend(const std::string& name, const std::string& text, const ModalBulkItemSeq& items,
                                     const OctetSeq& data, Environment& env) {
  Record("modalBulkSend " + name);
  modalBulkSend1(0, text, items, data, env);
}

void RecordingServant::modalBulkSend1(std::int32_t value, const std::string& text, const ModalBulkItemSeq& items,
                                      const OctetSeq& data, Environment& env) {
  Record("modalBulkSend1 " + std::to_string(value) + " " + text + " " + ItemsText(items) + " " + HexText(data) +
         " " + Peer(env));
}

// Unlike the other bulk operations this one has no form taking a name, so it leaves a single line.
void RecordingServant::modalBulkSend2(std::int32_t value, const std::string& text, const ModalBulkItem2Seq& items,
                                      const OctetSeq& data, Environment& env) {
  Record("modalBulkSend2 " + std::to_string(value) + " " + text + " " + ItemsText(items) + " " + HexText(data) +
         " " + Peer(env));
}

void RecordingServant::modalAreaFree(const std::string& name, const LongSeq& entries, Environment& env) {
  Record("modalAreaFree " + name);
  modalAreaFree1(0, entries, env);
}

void RecordingServant::modalAreaFree1(std::int32_t value, const LongSeq& entries, Environment& env) {
  Record("modalAreaFree1 " + std::to_string(value) + " " + ItemsText(entries) + " " + Peer(env));
}

std::int32_t RecordingServant::pcShutdown(std::int32_t mode, Environment& env) {
  Record("pcShutdown " + std::to_string(mode) + " " + Peer(env));
  // Without a PC to shut down the request always fails.
  env.exception(new ncModalException(10));
  // The failure travels in env alone; a caller has to look there, since this 0 does not mean
  // success.
  return 0;
}
