// The skeleton: registration with the adapter and one handler per operation.
#include <cstring>

#include "modalorb/giop.h"
#include "modalorb/ncmodal.h"

using modalorb::CdrStream;

namespace {

// Gives null when the object is not an ncModal. The handlers call through the result at once, so
// they may be registered only on objects that are one.
ncModal* Servant(CORBA::Object* impl) { return dynamic_cast<ncModal*>(impl); }

// The reply body of a two-way operation: the servant's ncModalException as
// a user-exception reply, or the result and the out values. A system
// exception stays for the adapter's system-exception reply.
template <class WriteOut>
void Answer(CdrStream* out, Environment& env, WriteOut write_out) {
  if (!out) {
    env.clear();  // a oneway call answers nothing, not even its exceptions
    return;
  }
  if (CORBA::Exception* e = env.exception()) {
    // Exceptions are told apart by repository id. Any other one stays in env, and nothing has been
    // written to the reply yet.
    if (std::strcmp(e->_rep_id(), ncModalException::kRepId) != 0) return;
    auto* user = static_cast<ncModalException*>(env.take());
    // The number is copied out first because DisposeException ends the life of the exception taken
    // from env.
    std::int32_t error_no = user->errorNo;
    DisposeException(user);
    // Status, repository id, number: Call in the stub reads them in this order. The cast keeps the
    // bits, so -1 travels as 0xFFFFFFFF and ReadLong gives -1 again.
    out->WriteULong(modalorb::kUserException, env) && out->WriteString(ncModalException::kRepId, env) &&
        out->WriteULong(static_cast<std::uint32_t>(error_no), env);
    return;
  }
  // The status must come before any result, since the client decides by it what to read next.
  if (out->WriteULong(modalorb::kNoException, env)) write_out(*out);
}

// The reads must follow the order in which the stub's modalFirstRegist writes. When one fails, the
// handler returns before the servant is called and before Answer writes anything, leaving the
// error in env for the caller.
void HandleFirstRegist(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::string name;
  std::int32_t count = 0, size = 0;
  std::int16_t interval = 0;
  ModalRegistItemSeq items;
  OctetSeq data;
  if (!in.ReadString(name, env) || !in.ReadLong(count, env) || !in.ReadLong(size, env) ||
      !in.ReadShort(interval, env) || !modalorb::Read(in, items, env) || !in.ReadOctetSeq(data, env))
    return;
  std::int32_t r = Servant(impl)->modalFirstRegist(name, count, size, interval, items, data, env);
  // The lambda holds references to locals, which is sound because Answer runs it before returning.
  // After an exception it is not run, so the servant's return value is then dropped.
  Answer(out, env, [&](CdrStream& o) { o.WriteLong(r, env); });
}

// Differs from HandleFirstRegist only in its first parameter, a long in place of the string.
void HandleFirstRegist1(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::int32_t value = 0, count = 0, size = 0;
  std::int16_t interval = 0;
  ModalRegistItemSeq items;
  OctetSeq data;
  if (!in.ReadLong(value, env) || !in.ReadLong(count, env) || !in.ReadLong(size, env) ||
      !in.ReadShort(interval, env) || !modalorb::Read(in, items, env) || !in.ReadOctetSeq(data, env))
    return;
  std::int32_t r = Servant(impl)->modalFirstRegist1(value, count, size, interval, items, data, env);
  Answer(out, env, [&](CdrStream& o) { o.WriteLong(r, env); });
}

void HandleGetConfig(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  // The two out values start at 0, so a servant that leaves them alone still answers defined
  // numbers.
  std::int32_t count = 0, reserved = 0, count_set = 0, area_size = 0;
  std::int16_t interval = 0;
  if (!in.ReadLong(count, env) || !in.ReadLong(reserved, env) || !in.ReadShort(interval, env)) return;
  std::int32_t r = Servant(impl)->modalGetConfig(count, reserved, interval, count_set, area_size, env);
  // The result goes first, then the out values in the order the stub reads them. For the
  // parameters 10, 0, 2 the adapter test expects 0, 10 and 40960 here.
  Answer(out, env, [&](CdrStream& o) { o.WriteLong(r, env) && o.WriteLong(count_set, env) && o.WriteLong(area_size, env); });
}

// The stub sends this operation as oneway. Should a peer ask for a reply all the same, Answer
// writes one.
void HandleNormalRegist(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::string name;
  ModalRegistItemSeq items;
  OctetSeq data;
  if (!in.ReadString(name, env) || !modalorb::Read(in, items, env) || !in.ReadOctetSeq(data, env)) return;
  Servant(impl)->modalNormalRegist(name, items, data, env);
  // There is no result to write, so a successful reply body is the status alone.
  Answer(out, env, [](CdrStream&) {});
}

void HandleNormalRegist1(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::int32_t value = 0;
  ModalRegistItemSeq items;
  OctetSeq data;
  if (!in.ReadLong(value, env) || !modalorb::Read(in, items, env) || !in.ReadOctetSeq(data, env)) return;
  Servant(impl)->modalNormalRegist1(value, items, data, env);
  Answer(out, env, [](CdrStream&) {});
}

// Two strings follow each other on the wire with nothing to tell them apart, so swapping the reads
// would swap name and text unnoticed.
void HandleBulkSend(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::string name, text;
  ModalBulkItemSeq items;
  OctetSeq data;
  if (!in.ReadString(name, env) || !in.ReadString(text, env) || !modalorb::Read(in, items, env) ||
      !in.ReadOctetSeq(data, env))
    return;
  Servant(impl)->modalBulkSend(name, text, items, data, env);
  Answer(out, env, [](CdrStream&) {});
}

void HandleBulkSend1(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::int32_t value = 0;
  std::string text;
  ModalBulkItemSeq items;
  OctetSeq data;
  if (!in.ReadLong(value, env) || !in.ReadString(text, env) || !modalorb::Read(in, items, env) ||
      !in.ReadOctetSeq(data, env))
    return;
  Servant(impl)->modalBulkSend1(value, text, items, data, env);
  Answer(out, env, [](CdrStream&) {});
}

void HandleBulkSend2(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::int32_t value = 0;
  std::string text;
  // The sequence type picks the Read overload. An element here takes 28 bytes on the wire against
  // 8 for ModalBulkItemSeq, so the wrong type would misread all that follows.
  ModalBulkItem2Seq items;
  OctetSeq data;
  if (!in.ReadLong(value, env) || !in.ReadString(text, env) || !modalorb::Read(in, items, env) ||
      !in.ReadOctetSeq(data, env))
    return;
  Servant(impl)->modalBulkSend2(value, text, items, data, env);
  Answer(out, env, [](CdrStream&) {});
}

// Takes a list of longs and no data block, unlike the regist and bulk operations.
void HandleAreaFree(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::string name;
  LongSeq entries;
  if (!in.ReadString(name, env) || !modalorb::Read(in, entries, env)) return;
  Servant(impl)->modalAreaFree(name, entries, env);
  Answer(out, env, [](CdrStream&) {});
}

void HandleAreaFree1(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::int32_t value = 0;
  LongSeq entries;
  if (!in.ReadLong(value, env) || !modalorb::Read(in, entries, env)) return;
  Servant(impl)->modalAreaFree1(value, entries, env);
  Answer(out, env, [](CdrStream&) {});
}

// Two-way: the reply is written only after pcShutdown has returned, so the servant must still be
// able to answer at that point.
void HandleShutdown(CORBA::Object* impl, CdrStream& in, CdrStream* out, Environment& env) {
  std::int32_t mode = 0;
  if (!in.ReadLong(mode, env)) return;
  std::int32_t r = Servant(impl)->pcShutdown(mode, env);
  Answer(out, env, [&](CdrStream& o) { o.WriteLong(r, env); });
}

struct Entry {
  const char* name;
  CORBA::Object::Handler handler;
};

// The names are the wire names and must equal the strings the stub passes to Call. A request for a
// name that is not registered is answered with BAD_OPERATION, as the adapter test checks.
constexpr Entry kOperations[] = {
    {"modalFirstRegist", HandleFirstRegist}, {"modalFirstRegist1", HandleFirstRegist1},
    {"modalGetConfig", HandleGetConfig},     {"modalNormalRegist", HandleNormalRegist},
    {"modalNormalRegist1", HandleNormalRegist1}, {"modalBulkSend", HandleBulkSend},
    {"modalBulkSend1", HandleBulkSend1},     {"modalBulkSend2", HandleBulkSend2},
    {"modalAreaFree", HandleAreaFree},       {"modalAreaFree1", HandleAreaFree1},
    {"pcShutdown", HandleShutdown},
};

}  // namespace

// Without an adapter argument the shared instance is used. Failures are reported through env and
// not thrown, so the creator must check env before using the object.
BOAncModal::BOAncModal(Environment& env, CORBA::BOA* boa) : boa_(boa ? boa : CORBA::BOA::instance()) {
  _impl(this);
  if (!boa_) {
    env.raise<CORBA::OBJ_ADAPTER>(0, CORBA::COMPLETED_NO);
    return;
  }
  if (!boa_->obj_is_ready(this, kNcModalId, env)) return;
  // Reached only when obj_is_ready succeeded; an object that was not made ready has no operations.
  for (const Entry& e : kOperations) _add_operation(e.name, e.handler);
}

// boa_ stays set even when obj_is_ready failed, so remove_object is called for such an object too.
BOAncModal::~BOAncModal() {
  if (boa_) boa_->remove_object(this);
}
