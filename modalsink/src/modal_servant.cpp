/*
 * Answers the ncModal calls of remote peers by writing to the shared area that belongs to the
 * caller's address. An operation on an area takes the device-use lock if there is one, gets the
 * record from the store, lets the modal operations change the entries and then reports through the
 * event or the peer watch where the call needs it. The calls without a number forward to their
 * numbered forms with the value 0. CheckPeers works the other way round and resets the events of
 * peers that have gone silent.
 */
#include "modalsink/modal_servant.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kvo/kvowin.h"

namespace modalsink {
ServantServices DefaultServices() {
  ServantServices s;
  s.store.message = [](const std::string& text, std::uint32_t style) {
    // KVOWIN 36 writes the text to standard error.
    kvowinMessageBox(0, text.c_str(), 0, style);
  };
  s.store.log = [](const std::string& line) { std::fprintf(stderr, "MODALSINK: %s\n", line.c_str()); };
  s.shutdown = [](std::int32_t mode) { return kvowinShutdownPc(mode); };
  return s;
}

}  // namespace modalsink

using modalsink::AreaView;

namespace {

// The caller: the IP text of the request's connection.
std::string PeerOf(const Environment& env) { return std::string(env.peer, strnlen(env.peer, sizeof env.peer)); }

}  // namespace

ncModal_i::ncModal_i(Environment& env, CORBA::BOA* boa, modalsink::ServantServices services)
    : BOAncModal(env, boa), services_(std::move(services)) {
  // The caller's watch is used if given, else one owned by this object. Either way services_.watch
  // is set from here on, so the other methods use it without a test.
  if (!services_.watch) {
    own_watch_ = std::make_unique<modalsink::PeerWatch>();
    services_.watch = own_watch_.get();
  }
  store_ = std::make_unique<modalsink::ModalStore>(services_.store);
}

ncModal_i::~ncModal_i() = default;

void ncModal_i::Log(const std::string& line) const {
  if (services_.store.log) services_.store.log(line);
}

// Without a configured mutex the returned lock owns nothing, so callers need no special case. The
// result must be kept in a variable, or the mutex is released at once.
std::unique_lock<std::mutex> ncModal_i::OperationLock() {
  return services_.device_use_lock ? std::unique_lock(*services_.device_use_lock) : std::unique_lock<std::mutex>();
}

// On null the exception is already set and the caller just returns. The size counts only when the
// peer's area is first bound; later calls get the existing record whatever size they pass.
std::shared_ptr<modalsink::ModalAreaRecord> ncModal_i::Area(Environment& env, std::int32_t size) {
  auto area = store_->Find(PeerOf(env), size);
  if (!area) env.exception(new ncModalException(0));
  return area;
}

void ncModal_i::Touch(const std::string& peer, modalsink::ModalAreaRecord& area, std::int16_t interval) {
  // The watch returns true only for a peer it already knew, whose event CheckPeers may have reset.
  if (services_.watch->Touch(peer, interval)) area.event.Set();
}

void ncModal_i::CheckPeers() {
  // Lookup is used instead of Find because it never creates an area; a late peer without one is
  // passed over. Late peers stay in the watch, so their event is reset on each call until they are
  // heard from again.
  for (const std::string& peer : services_.watch->Late())
    if (auto area = store_->Lookup(peer)) area->event.Reset();
}

std::int32_t ncModal_i::modalFirstRegist(const std::string&, std::int32_t count, std::int32_t size,
                                         std::int16_t interval, const ModalRegistItemSeq& items, const OctetSeq& data,
                                         Environment& env) {
  return modalFirstRegist1(0, count, size, interval, items, data, env);
}

std::int32_t ncModal_i::modalFirstRegist1(std::int32_t value, std::int32_t count, std::int32_t size,
                                          std::int16_t interval, const ModalRegistItemSeq& items,
                                          const OctetSeq& data, Environment& env) {
  auto lock = OperationLock();
  // Tested before the area is looked up, so a refused count leaves the shared memory as it was.
  if (count > kMaxRegistrations) {
    if (services_.store.message)
      services_.store.message("The number of modal registration exceeded the maximum. (" +
                                  std::to_string(kMaxRegistrations) + " < " + std::to_string(count) + ")",
                              0x10030);
    env.exception(new ncModalException(1));
    return -1;
  }
  auto area = Area(env, size);
  if (!area) return -1;
  AreaView view = area->area();
  modalsink::WriteCount(view, count);
  // If this fails, the count and the items already registered stay written, but the value is not
  // updated and the event is not set.
  if (!modalsink::RegistItems(view, items, data, modalsink::RegistMode::kFirst, services_.store.log)) {
    env.exception(new ncModalException(1));
    return -1;
  }
  modalsink::WriteValue(view, value);
  // Set only after the count, the items and the value are in place, so a process woken by the
  // event finds them written.
  if (!area->event.Set()) {
    env.exception(new ncModalException(2));
    return -1;
  }
  Touch(PeerOf(env), *area, interval);
  return 0;
}

// The outputs are assigned only on success. countSet can differ from the request: a negative count
// comes back as 0 and one above kModalEntries as kModalEntries.
std::int32_t ncModal_i::modalGetConfig(std::int32_t count, std::int32_t, std::int16_t interval,
                                       std::int32_t& countSet, std::int32_t& areaSize, Environment& env) {
  auto lock = OperationLock();
  auto area = Area(env, 0);
  if (!area) return -1;
  AreaView view = area->area();
  const std::int32_t set = modalsink::ConfigureEntries(view, count);
  if (!area->event.Set()) {
    env.exception(new ncModalException(2));
    return -1;
  }
  Touch(PeerOf(env), *area, interval);
  countSet = set;
  areaSize = static_cast<std::int32_t>(area->size);
  return 0;
}

void ncModal_i::modalNormalRegist(const std::string&, const ModalRegistItemSeq& items, const OctetSeq& data,
                                  Environment& env) {
  modalNormalRegist1(0, items, data, env);
}

void ncModal_i::modalNormalRegist1(std::int32_t value, const ModalRegistItemSeq& items, const OctetSeq& data,
                                   Environment& env) {
  auto lock = OperationLock();
  auto area = Area(env, 0);
  if (!area) return;
  AreaView view = area->area();
  // The result is ignored because kNormal mode never returns false; trouble with single items goes
  // to the log.
  modalsink::RegistItems(view, items, data, modalsink::RegistMode::kNormal, services_.store.log);
  modalsink::WriteValue(view, value);
}

void ncModal_i::modalBulkSend(const std::string&, const std::string& text, const ModalBulkItemSeq& items,
                              const OctetSeq& data, Environment& env) {
  modalBulkSend1(0, text, items, data, env);
}

void ncModal_i::modalBulkSend1(std::int32_t value, const std::string&, const ModalBulkItemSeq& items,
                               const OctetSeq& data, Environment& env) {
  auto lock = OperationLock();
  auto area = Area(env, 0);
  if (!area) return;
  AreaView view = area->area();
  modalsink::BulkSendItems(view, items, data, services_.store.log);
  modalsink::WriteValue(view, value);
  // Sending values counts as a sign of life. Stamp renews the time but keeps the interval from the
  // peer's last Touch, and does not add an unknown peer.
  services_.watch->Stamp(PeerOf(env));
}

void ncModal_i::modalBulkSend2(std::int32_t value, const std::string&, const ModalBulkItem2Seq& items,
                               const OctetSeq& data, Environment& env) {
  auto lock = OperationLock();
  auto area = Area(env, 0);
  if (!area) return;
  AreaView view = area->area();
  modalsink::BulkSend2Items(view, items, data, services_.store.log);
  modalsink::WriteValue(view, value);
  services_.watch->Stamp(PeerOf(env));
}

void ncModal_i::modalAreaFree(const std::string&, const LongSeq& entries, Environment& env) {
  modalAreaFree1(0, entries, env);
}

// Unlike the sending calls, this does not stamp the peer, so freeing entries alone does not keep
// it from becoming late.
void ncModal_i::modalAreaFree1(std::int32_t value, const LongSeq& entries, Environment& env) {
  auto lock = OperationLock();
  auto area = Area(env, 0);
  if (!area) return;
  AreaView view = area->area();
  modalsink::FreeEntries(view, entries, services_.store.log);
  modalsink::WriteValue(view, value);
}

// Returns 0 in every case; a caller learns of a refusal or a failed shutdown only from exception
// 10. The peer must match a list entry letter for letter, and an empty list refuses everyone. No
// area is touched, so no operation lock is taken.
std::int32_t ncModal_i::pcShutdown(std::int32_t mode, Environment& env) {
  const auto& allowed = services_.shutdown_peers;
  // Powering the PC off is for the configured peers only.
  if (std::find(allowed.begin(), allowed.end(), PeerOf(env)) == allowed.end()) {
    Log("pcShutdown refused for " + PeerOf(env) + ": not among the shutdown peers");
    env.exception(new ncModalException(10));
    return 0;
  }
  if (!services_.shutdown || services_.shutdown(mode) != 0) env.exception(new ncModalException(10));
  return 0;
}
