// The ncModal interface ("IDL:ncModal:1.0"): its types, its user exception,
// the client stub `ncModal` and the skeleton `BOAncModal`, whose servant
// (`ncModal_i`) implements the 11 operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modalorb/adapter.h"
#include "modalorb/cdr.h"
#include "modalorb/object.h"
#include "modalorb/reference.h"

// Laid out by CdrStream in this order, an item takes 24 bytes: kind ends at byte 6, and two bytes
// of padding bring offset to byte 8, a multiple of its size. Moving a member therefore changes the
// wire form too.
struct ModalRegistItem {
  // For example, 0x00030007 holds entry number 7, so mask with 0xFFFF before using it as an index.
  std::int32_t id = 0;  // entry number in the low 16 bits
  std::int16_t kind = 0;
  std::int32_t offset = 0;
  std::int32_t length = 0;
  std::int32_t attr1 = 0;
  std::int32_t attr2 = 0;
  // Compares member by member, so padding bytes never matter as they would with memcmp, and a
  // member added later joins in by itself.
  bool operator==(const ModalRegistItem&) const = default;
};

struct ModalBulkItem {
  std::int32_t id = 0;
  std::int32_t attr2 = 0;
  bool operator==(const ModalBulkItem&) const = default;
};

// Here seq and kind together fill bytes 4 to 7, so offset needs no padding and an item in this
// order takes 28 bytes.
struct ModalBulkItem2 {
  std::int32_t id = 0;
  std::uint16_t seq = 0;
  std::int16_t kind = 0;
  std::int32_t offset = 0;
  std::int32_t length = 0;
  std::int32_t dataLength = 0;
  std::int32_t attr1 = 0;
  std::int32_t attr2 = 0;
  bool operator==(const ModalBulkItem2&) const = default;
};

using ModalRegistItemSeq = std::vector<ModalRegistItem>;
using ModalBulkItemSeq = std::vector<ModalBulkItem>;
using ModalBulkItem2Seq = std::vector<ModalBulkItem2>;
using LongSeq = std::vector<std::int32_t>;
using OctetSeq = std::vector<std::uint8_t>;

inline constexpr const char* kNcModalId = "IDL:ncModal:1.0";

// Its id lacks the system exception prefix, which is how a reader tells the two kinds apart.
// Environment::raise passes a minor and a completion, which this constructor does not take, so
// hand a new object to Environment::exception, which then owns it.
class ncModalException : public CORBA::UserException {
 public:
  static constexpr const char* kRepId = "IDL:ncModalException:1.0";
  explicit ncModalException(std::int32_t error_no = 0) : errorNo(error_no) {}
  const char* _rep_id() const override { return kRepId; }
  std::int32_t errorNo;
};

namespace modalorb {
// The CDR of the interface's types (one function per type, both ways).
bool Write(CdrStream& s, const ModalRegistItemSeq& v, Environment& env);
// The element type picks the overload. OctetSeq has none here because CdrStream reads and writes
// octet sequences itself.
bool Write(CdrStream& s, const ModalBulkItemSeq& v, Environment& env);
bool Write(CdrStream& s, const ModalBulkItem2Seq& v, Environment& env);
bool Write(CdrStream& s, const LongSeq& v, Environment& env);
// The count comes from the peer; CdrStream::ReadCount is the check to make before sizing the
// vector. At 24 bytes an item, a count of 100 needs 2,400 bytes left.
bool Read(CdrStream& s, ModalRegistItemSeq& v, Environment& env);
bool Read(CdrStream& s, ModalBulkItemSeq& v, Environment& env);
bool Read(CdrStream& s, ModalBulkItem2Seq& v, Environment& env);
bool Read(CdrStream& s, LongSeq& v, Environment& env);
}  // namespace modalorb

// The stub: each operation is a remote call on the reference.
class ncModal : public virtual CORBA::Object {
 public:
  // CORBA::Object is a virtual base, so the most derived class constructs it. A class derived from
  // this stub must name CORBA::Object in its own initializers, or the reference passed here is
  // ignored and stays default.
  explicit ncModal(modalorb::Reference ref) : CORBA::Object(std::move(ref)) {}
  ~ncModal() override = default;

  // Failures are reported only through env, so check env.failed() before trusting the returned
  // number.
  virtual std::int32_t modalFirstRegist(const std::string& name, std::int32_t count, std::int32_t size,
                                        std::int16_t interval, const ModalRegistItemSeq& items,
                                        const OctetSeq& data, Environment& env);
  // Requests and the operation table go by name alone, and _add_operation refuses a name already
  // present, so this variant needs its own name instead of a C++ overload.
  virtual std::int32_t modalFirstRegist1(std::int32_t value, std::int32_t count, std::int32_t size,
                                         std::int16_t interval, const ModalRegistItemSeq& items,
                                         const OctetSeq& data, Environment& env);
  // Results come back through countSet and areaSize as well as the return value; use none of them
  // when env holds an exception.
  virtual std::int32_t modalGetConfig(std::int32_t count, std::int32_t reserved, std::int16_t interval,
                                      std::int32_t& countSet, std::int32_t& areaSize, Environment& env);
  virtual void modalNormalRegist(const std::string& name, const ModalRegistItemSeq& items, const OctetSeq& data,
                                 Environment& env);
  virtual void modalNormalRegist1(std::int32_t value, const ModalRegistItemSeq& items, const OctetSeq& data,
                                  Environment& env);
  virtual void modalBulkSend(const std::string& name, const std::string& text, const ModalBulkItemSeq& items,
                             const OctetSeq& data, Environment& env);
  virtual void modalBulkSend1(std::int32_t value, const std::string& text, const ModalBulkItemSeq& items,
                              const OctetSeq& data, Environment& env);
  virtual void modalBulkSend2(std::int32_t value, const std::string& text, const ModalBulkItem2Seq& items,
                              const OctetSeq& data, Environment& env);
  virtual void modalAreaFree(const std::string& name, const LongSeq& entries, Environment& env);
  virtual void modalAreaFree1(std::int32_t value, const LongSeq& entries, Environment& env);
  virtual std::int32_t pcShutdown(std::int32_t mode, Environment& env);

 protected:
  // Lets a skeleton start without a reference and receive one once the adapter has given it a
  // slot.
  ncModal() = default;
};

// The skeleton: registers the object with the adapter and enters the
// operations into its table; the servant implements them.
class BOAncModal : public ncModal {
 public:
  // Registers with `boa` (the process's adapter when null); the reference
  // (with the 4-byte key) is the object's from then on.
  explicit BOAncModal(Environment& env, CORBA::BOA* boa = nullptr);
  // The servant's own members are already gone when this runs, and the adapter's table holds a
  // plain pointer, so no call may still be in progress when destruction begins.
  ~BOAncModal() override;

  // Made pure again on purpose: otherwise a servant that forgot an operation would compile and
  // inherit the stub's version, a remote call on its own reference.
  std::int32_t modalFirstRegist(const std::string& name, std::int32_t count, std::int32_t size,
                                std::int16_t interval, const ModalRegistItemSeq& items, const OctetSeq& data,
                                Environment& env) override = 0;
  std::int32_t modalFirstRegist1(std::int32_t value, std::int32_t count, std::int32_t size, std::int16_t interval,
                                 const ModalRegistItemSeq& items, const OctetSeq& data,
                                 Environment& env) override = 0;
  std::int32_t modalGetConfig(std::int32_t count, std::int32_t reserved, std::int16_t interval,
                              std::int32_t& countSet, std::int32_t& areaSize, Environment& env) override = 0;
  // Several workers can serve different connections at once, so a servant must guard the state its
  // operations share.
  void modalNormalRegist(const std::string& name, const ModalRegistItemSeq& items, const OctetSeq& data,
                         Environment& env) override = 0;
  void modalNormalRegist1(std::int32_t value, const ModalRegistItemSeq& items, const OctetSeq& data,
                          Environment& env) override = 0;
  void modalBulkSend(const std::string& name, const std::string& text, const ModalBulkItemSeq& items,
                     const OctetSeq& data, Environment& env) override = 0;
  void modalBulkSend1(std::int32_t value, const std::string& text, const ModalBulkItemSeq& items,
                      const OctetSeq& data, Environment& env) override = 0;
  void modalBulkSend2(std::int32_t value, const std::string& text, const ModalBulkItem2Seq& items,
                      const OctetSeq& data, Environment& env) override = 0;
  void modalAreaFree(const std::string& name, const LongSeq& entries, Environment& env) override = 0;
  void modalAreaFree1(std::int32_t value, const LongSeq& entries, Environment& env) override = 0;
  std::int32_t pcShutdown(std::int32_t mode, Environment& env) override = 0;

 private:
  // Not owned; the ORB holds the adapter. BOA::instance() gives the adapter created last, which
  // may differ from the one this object registered with.
  CORBA::BOA* boa_;
};
