// The client stub: one remote call per operation.
#include <functional>

#include "modalorb/client.h"
#include "modalorb/giop.h"
#include "modalorb/ncmodal.h"

using modalorb::CdrStream;

namespace {

// Counts the repeats, not the calls: with the first one, Call makes up to four attempts.
constexpr int kMaxCallAgain = 3;
// Minor code for a reply status that Call has no case for.
constexpr std::int32_t kMinorBadStatus = -65536;

using WriteIn = std::function<bool(CdrStream&, Environment&)>;
using ReadOut = std::function<bool(CdrStream&, Environment&)>;

// One call; the reply status decides what is read. A location forward or a
// closed connection is followed at most three times, then TRANSIENT.
void Call(const modalorb::Reference& ref, const char* operation, bool two_way, const WriteIn& write_in,
          const ReadOut& read_out, Environment& env) {
  // Attempts 0 to 3. Each one builds a new request and marshals the parameters again, so write_in
  // must give the same bytes every time it runs and must not use up its arguments.
  for (int attempt = 0; attempt <= kMaxCallAgain; ++attempt) {
    modalorb::ClientRequest request(ref, operation, two_way);
    CdrStream* s = request.start(env);
    // Nothing has been invoked yet at this point, so a parameter that cannot be written ends the
    // call without a retry.
    if (!s || !write_in(*s, env)) return;
    int status = request.invoke(env);
    // A oneway call ends here whatever the status, so it never follows a forward. For a two-way
    // call the status counts only if env holds no exception.
    if (!two_way || env.failed()) return;
    CdrStream& in = request.stream();
    std::string rep_id;
    switch (status) {
      // The return value can be dropped because a failed read leaves its exception in env.
      case modalorb::kNoException: read_out(in, env); return;
      case modalorb::kUserException:
        if (!in.ReadString(rep_id, env)) return;
        if (rep_id == ncModalException::kRepId) {
          std::int32_t error_no = 0;
          // The exception is set only once its number has been read; otherwise the error from
          // ReadLong stays in env.
          if (in.ReadLong(error_no, env)) env.exception(new ncModalException(error_no));
        } else {
          // A user exception the interface does not raise: not to be taken for success.
          env.raise<CORBA::UNKNOWN>(0, CORBA::COMPLETED_YES);
        }
        return;
      case modalorb::kSystemException:
        // The id is read here because it selects the exception; the rest of the body is left to
        // ReadSystemExceptionBody.
        if (in.ReadString(rep_id, env)) modalorb::ReadSystemExceptionBody(in, rep_id, env);
        return;
      // Continues the for loop, not the switch, and so uses up one attempt.
      case modalorb::kLocationForward: continue;
      default: env.raise<CORBA::MARSHAL>(kMinorBadStatus, CORBA::COMPLETED_MAYBE); return;
    }
  }
  // Every other status returns, so this point is reached only after four forwards in a row.
  env.raise<CORBA::TRANSIENT>(0, CORBA::COMPLETED_NO);
}

// The returned function keeps a reference, so result must outlive the Call it is passed to. If no
// reply is read, result keeps its earlier value.
ReadOut ReadResult(std::int32_t& result) {
  return [&result](CdrStream& in, Environment& env) { return in.ReadLong(result, env); };
}

// Fills the read_out place for oneway operations. Call returns before reading anything for them,
// so it is not run.
const ReadOut kNothing = [](CdrStream&, Environment&) { return true; };

}  // namespace

// The result starts at 0 and is returned after a failed call as well. Since 0 can also be a real
// answer, callers must look at env first.
std::int32_t ncModal::modalFirstRegist(const std::string& name, std::int32_t count, std::int32_t size,
                                       std::int16_t interval, const ModalRegistItemSeq& items,
                                       const OctetSeq& data, Environment& env) {
  std::int32_t result = 0;
  Call(_reference(), "modalFirstRegist", true, [&](CdrStream& s, Environment& e) {
    // This order is the wire format: HandleFirstRegist reads the same fields one by one, and a
    // change here needs the same change there.
    return s.WriteString(name, e) && s.WriteLong(count, e) && s.WriteLong(size, e) && s.WriteShort(interval, e) &&
           modalorb::Write(s, items, e) && s.WriteOctetSeq(data, e);
  }, ReadResult(result), env);
  return result;
}

std::int32_t ncModal::modalFirstRegist1(std::int32_t value, std::int32_t count, std::int32_t size,
                                        std::int16_t interval, const ModalRegistItemSeq& items,
                                        const OctetSeq& data, Environment& env) {
  std::int32_t result = 0;
  // The operation name decides how the server decodes the body. Here the first field is a long, so
  // this body must not be sent under the name modalFirstRegist.
  Call(_reference(), "modalFirstRegist1", true, [&](CdrStream& s, Environment& e) {
    return s.WriteLong(value, e) && s.WriteLong(count, e) && s.WriteLong(size, e) && s.WriteShort(interval, e) &&
           modalorb::Write(s, items, e) && s.WriteOctetSeq(data, e);
  }, ReadResult(result), env);
  return result;
}

// countSet and areaSize are written only while a normal reply is read. After an exception they may
// still hold what the caller put in them.
std::int32_t ncModal::modalGetConfig(std::int32_t count, std::int32_t reserved, std::int16_t interval,
                                     std::int32_t& countSet, std::int32_t& areaSize, Environment& env) {
  std::int32_t result = 0;
  Call(_reference(), "modalGetConfig", true, [&](CdrStream& s, Environment& e) {
    return s.WriteLong(count, e) && s.WriteLong(reserved, e) && s.WriteShort(interval, e);
  }, [&](CdrStream& in, Environment& e) {
    // The reply carries the result before the out values, as HandleGetConfig writes them.
    return in.ReadLong(result, e) && in.ReadLong(countSet, e) && in.ReadLong(areaSize, e);
  }, env);
  return result;
}

// Oneway: no reply is read, so env can show a local failure to send but never an exception raised
// by the servant.
void ncModal::modalNormalRegist(const std::string& name, const ModalRegistItemSeq& items, const OctetSeq& data,
                                Environment& env) {
  Call(_reference(), "modalNormalRegist", false, [&](CdrStream& s, Environment& e) {
    return s.WriteString(name, e) && modalorb::Write(s, items, e) && s.WriteOctetSeq(data, e);
  }, kNothing, env);
}

void ncModal::modalNormalRegist1(std::int32_t value, const ModalRegistItemSeq& items, const OctetSeq& data,
                                 Environment& env) {
  Call(_reference(), "modalNormalRegist1", false, [&](CdrStream& s, Environment& e) {
    return s.WriteLong(value, e) && modalorb::Write(s, items, e) && s.WriteOctetSeq(data, e);
  }, kNothing, env);
}

// Oneway like modalNormalRegist. Both strings are written before the items, name first.
void ncModal::modalBulkSend(const std::string& name, const std::string& text, const ModalBulkItemSeq& items,
                            const OctetSeq& data, Environment& env) {
  Call(_reference(), "modalBulkSend", false, [&](CdrStream& s, Environment& e) {
    return s.WriteString(name, e) && s.WriteString(text, e) && modalorb::Write(s, items, e) &&
           s.WriteOctetSeq(data, e);
  }, kNothing, env);
}

void ncModal::modalBulkSend1(std::int32_t value, const std::string& text, const ModalBulkItemSeq& items,
                             const OctetSeq& data, Environment& env) {
  Call(_reference(), "modalBulkSend1", false, [&](CdrStream& s, Environment& e) {
    return s.WriteLong(value, e) && s.WriteString(text, e) && modalorb::Write(s, items, e) &&
           s.WriteOctetSeq(data, e);
  }, kNothing, env);
}

// Uses the longer ModalBulkItem2Seq element, which only HandleBulkSend2 decodes.
void ncModal::modalBulkSend2(std::int32_t value, const std::string& text, const ModalBulkItem2Seq& items,
                             const OctetSeq& data, Environment& env) {
  Call(_reference(), "modalBulkSend2", false, [&](CdrStream& s, Environment& e) {
    return s.WriteLong(value, e) && s.WriteString(text, e) && modalorb::Write(s, items, e) &&
           s.WriteOctetSeq(data, e);
  }, kNothing, env);
}

// Oneway, so a return without an exception does not show that the servant has handled the entries.
void ncModal::modalAreaFree(const std::string& name, const LongSeq& entries, Environment& env) {
  Call(_reference(), "modalAreaFree", false, [&](CdrStream& s, Environment& e) {
    return s.WriteString(name, e) && modalorb::Write(s, entries, e);
  }, kNothing, env);
}

void ncModal::modalAreaFree1(std::int32_t value, const LongSeq& entries, Environment& env) {
  Call(_reference(), "modalAreaFree1", false, [&](CdrStream& s, Environment& e) {
    return s.WriteLong(value, e) && modalorb::Write(s, entries, e);
  }, kNothing, env);
}

// Two-way, unlike the operations that free areas: the caller waits for the servant's result.
std::int32_t ncModal::pcShutdown(std::int32_t mode, Environment& env) {
  std::int32_t result = 0;
  Call(_reference(), "pcShutdown", true, [&](CdrStream& s, Environment& e) { return s.WriteLong(mode, e); },
       ReadResult(result), env);
  return result;
}
