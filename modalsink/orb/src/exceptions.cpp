/*
 * Creates, stores and disposes of CORBA exceptions held by pointer in an Environment. Exceptions
 * are normally heap objects owned by the Environment, while NO_MEMORY is a single static object,
 * so it can be reported when allocation fails. MakeSystemException turns a received repository id
 * into an object through two tables that share one order.
 */
#include "modalorb/exceptions.h"

#include <cstring>
#include <new>

namespace CORBA {

// One object serves the whole process, so its minor code and completion status are those of the
// latest use.
NO_MEMORY& NO_MEMORY::Static() {
  static NO_MEMORY object{StaticTag{}};
  return object;
}

const char* const kSystemExceptionIds[26] = {
    BAD_PARAM::kRepId,     NO_MEMORY::kRepId,     IMP_LIMIT::kRepId,       COMM_FAILURE::kRepId,
    INV_OBJREF::kRepId,    OBJECT_NOT_EXIST::kRepId, NO_PERMISSION::kRepId, INTERNAL::kRepId,
    MARSHAL::kRepId,       INITIALIZE::kRepId,    NO_IMPLEMENT::kRepId,    BAD_TYPECODE::kRepId,
    BAD_OPERATION::kRepId, NO_RESOURCES::kRepId,  NO_RESPONSE::kRepId,     PERSIST_STORE::kRepId,
    BAD_INV_ORDER::kRepId, TRANSIENT::kRepId,     FREE_MEM::kRepId,        INV_IDENT::kRepId,
    INV_FLAG::kRepId,      INTF_REPOS::kRepId,    BAD_CONTEXT::kRepId,     OBJ_ADAPTER::kRepId,
    DATA_CONVERSION::kRepId, UNKNOWN::kRepId,
};

bool IsSystemExceptionId(std::string_view rep_id) { return rep_id.starts_with(kSystemExceptionPrefix); }

namespace {

template <class E>
SystemException* Make(std::int32_t minor, CompletionStatus c) {
  return new (std::nothrow) E(minor, c);
}

using Factory = SystemException* (*)(std::int32_t, CompletionStatus);
// Entries must keep the order of kSystemExceptionIds, since the index found there selects the
// factory here. The null at index 1 is NO_MEMORY, which uses the static object.
const Factory kFactories[26] = {
    Make<BAD_PARAM>,     nullptr,               Make<IMP_LIMIT>,      Make<COMM_FAILURE>,
    Make<INV_OBJREF>,    Make<OBJECT_NOT_EXIST>, Make<NO_PERMISSION>, Make<INTERNAL>,
    Make<MARSHAL>,       Make<INITIALIZE>,      Make<NO_IMPLEMENT>,   Make<BAD_TYPECODE>,
    Make<BAD_OPERATION>, Make<NO_RESOURCES>,    Make<NO_RESPONSE>,    Make<PERSIST_STORE>,
    Make<BAD_INV_ORDER>, Make<TRANSIENT>,       Make<FREE_MEM>,       Make<INV_IDENT>,
    Make<INV_FLAG>,      Make<INTF_REPOS>,      Make<BAD_CONTEXT>,    Make<OBJ_ADAPTER>,
    Make<DATA_CONVERSION>, Make<UNKNOWN>,
};

}  // namespace

// Returns null for an id that is not in the table. Otherwise the result may be static, so it must
// be released through DisposeException, not by a plain delete.
SystemException* MakeSystemException(std::string_view rep_id, std::int32_t minor, CompletionStatus completed) {
  for (int i = 0; i < 26; ++i) {
    if (rep_id != kSystemExceptionIds[i]) continue;
    if (!kFactories[i]) {
      NO_MEMORY& e = NO_MEMORY::Static();
      e.minor(minor);
      e.completed(completed);
      return &e;
    }
    SystemException* e = kFactories[i](minor, completed);
    // If the heap is exhausted, the caller gets NO_MEMORY with the same codes in place of the
    // requested type.
    if (e) return e;
    NO_MEMORY& s = NO_MEMORY::Static();
    s.minor(minor);
    s.completed(completed);
    return &s;
  }
  return nullptr;
}

}  // namespace CORBA

void DisposeException(CORBA::Exception* e) {
  if (e && !e->_is_static()) delete e;
}

// Takes ownership of e and disposes of the exception held before. Without the first check, setting
// the same pointer again would delete the object and keep it.
void Environment::exception(CORBA::Exception* e) {
  if (exception_ == e) return;
  DisposeException(exception_);
  exception_ = e;
}

// Hands ownership to the caller and leaves the Environment without an exception.
CORBA::Exception* Environment::take() {
  CORBA::Exception* e = exception_;
  exception_ = nullptr;
  return e;
}

void Environment::raise_no_memory(std::int32_t minor, CORBA::CompletionStatus completed) {
  CORBA::NO_MEMORY& e = CORBA::NO_MEMORY::Static();
  e.minor(minor);
  e.completed(completed);
  exception(&e);
}

// The cast relies on the id prefix to identify the type. The Environment keeps ownership of the
// result.
CORBA::SystemException* Environment::system_exception() const {
  if (!exception_ || !CORBA::IsSystemExceptionId(exception_->_rep_id())) return nullptr;
  return static_cast<CORBA::SystemException*>(exception_);
}
