// The servant of ncModal: the eleven operations on the caller's modal data
// area (the caller is the IP text of the request's connection), with the
// modal data store it owns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "modalorb/ncmodal.h"
#include "modalsink/modal_store.h"
#include "modalsink/peer_watch.h"

namespace modalsink {

struct ServantServices {
  // The device-use table lock (only when the program mapped the table):
  // every operation runs whole under it.
  std::mutex* device_use_lock = nullptr;
  PeerWatch* watch = nullptr;
  StoreOptions store;
  // The peers whose pcShutdown reaches KVOWIN 85; every other peer's gets errorNo 10.
  std::vector<std::string> shutdown_peers;
  // KVOWIN 85.
  std::function<std::int32_t(std::int32_t)> shutdown;
};

// The message boxes and log lines of the servant and its store on standard
// error (KVOWIN 36 writes its text there: a box on a worker would hold the
// service).
ServantServices DefaultServices();

}  // namespace modalsink

class ncModal_i : public BOAncModal {
 public:
  static constexpr std::int32_t kMaxRegistrations = modalsink::kModalEntries;

  ncModal_i(Environment& env, CORBA::BOA* boa, modalsink::ServantServices services);
  ~ncModal_i() override;

  std::int32_t modalFirstRegist(const std::string& name, std::int32_t count, std::int32_t size, std::int16_t interval,
                                const ModalRegistItemSeq& items, const OctetSeq& data, Environment& env) override;
  std::int32_t modalFirstRegist1(std::int32_t value, std::int32_t count, std::int32_t size, std::int16_t interval,
                                 const ModalRegistItemSeq& items, const OctetSeq& data, Environment& env) override;
  std::int32_t modalGetConfig(std::int32_t count, std::int32_t reserved, std::int16_t interval,
                              std::int32_t& countSet, std::int32_t& areaSize, Environment& env) override;
  void modalNormalRegist(const std::string& name, const ModalRegistItemSeq& items, const OctetSeq& data,
                         Environment& env) override;
  void modalNormalRegist1(std::int32_t value, const ModalRegistItemSeq& items, const OctetSeq& data,
                          Environment& env) override;
  void modalBulkSend(const std::string& name, const std::string& text, const ModalBulkItemSeq& items,
                     const OctetSeq& data, Environment& env) override;
  void modalBulkSend1(std::int32_t value, const std::string& text, const ModalBulkItemSeq& items,
                      const OctetSeq& data, Environment& env) override;
  void modalBulkSend2(std::int32_t value, const std::string& text, const ModalBulkItem2Seq& items,
                      const OctetSeq& data, Environment& env) override;
  void modalAreaFree(const std::string& name, const LongSeq& entries, Environment& env) override;
  void modalAreaFree1(std::int32_t value, const LongSeq& entries, Environment& env) override;
  std::int32_t pcShutdown(std::int32_t mode, Environment& env) override;

  modalsink::ModalStore& store() { return *store_; }
  // The watch thread's check: the late peers' areas have their events reset.
  void CheckPeers();

 private:
  std::unique_lock<std::mutex> OperationLock();
  std::shared_ptr<modalsink::ModalAreaRecord> Area(Environment& env, std::int32_t size);
  void Touch(const std::string& peer, modalsink::ModalAreaRecord& area, std::int16_t interval);
  void Log(const std::string& line) const;

  modalsink::ServantServices services_;
  std::unique_ptr<modalsink::PeerWatch> own_watch_;
  std::unique_ptr<modalsink::ModalStore> store_;
};
