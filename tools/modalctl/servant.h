// A servant of ncModal without a modal data store, for `modalctl serve`,
// the tests and the benchmark: modalGetConfig answers min(count, 564) and
// 40,960, modalFirstRegist1 0 (ncModalException 1 above 564 registrations),
// pcShutdown ncModalException 10. Every call is recorded as one line.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "modalorb/ncmodal.h"

class RecordingServant : public BOAncModal {
 public:
  static constexpr std::int32_t kMaxRegistrations = 564;
  static constexpr std::int32_t kAreaSize = 40960;

  explicit RecordingServant(Environment& env, CORBA::BOA* boa = nullptr) : BOAncModal(env, boa) {}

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

  std::vector<std::string> calls();
  // Called with each recorded line (modalctl prints them).
  std::function<void(const std::string&)> on_call;
  // Clear: the lines go only to on_call (long runs such as the fuzz target).
  bool keep_calls = true;
  // When set, modalGetConfig waits that long first (a slow servant).
  int get_config_delay_ms = 0;

 private:
  void Record(std::string line);
  std::mutex lock_;
  std::vector<std::string> calls_;
};

// Texts of the interface's values, as modalctl prints and reads them: an
// item's members joined by ":", items by ",", data as hexadecimal.
std::string ItemsText(const ModalRegistItemSeq& items);
std::string ItemsText(const ModalBulkItemSeq& items);
std::string ItemsText(const ModalBulkItem2Seq& items);
std::string ItemsText(const LongSeq& items);
std::string HexText(const OctetSeq& data);
