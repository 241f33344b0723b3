// The broker's exceptions and the Environment that carries them. No
// operation of the broker throws: each raises into the Environment passed
// as its last argument and returns a success value.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace CORBA {

enum CompletionStatus : std::uint32_t { COMPLETED_YES = 0, COMPLETED_NO = 1, COMPLETED_MAYBE = 2 };

// Every repository id of a system exception begins with these 17 characters.
inline constexpr std::string_view kSystemExceptionPrefix = "IDL:omg.org/CORBA";

class Exception {
 public:
  virtual ~Exception() = default;
  virtual const char* _rep_id() const = 0;
  // The static NO_MEMORY is never disposed of.
  virtual bool _is_static() const { return false; }
};

class SystemException : public Exception {
 public:
  SystemException(std::int32_t minor, CompletionStatus completed) : minor_(minor), completed_(completed) {}
  std::int32_t minor() const { return minor_.load(std::memory_order_relaxed); }
  CompletionStatus completed() const { return completed_.load(std::memory_order_relaxed); }
  void minor(std::int32_t value) { minor_.store(value, std::memory_order_relaxed); }
  void completed(CompletionStatus value) { completed_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<std::int32_t> minor_;
  std::atomic<CompletionStatus> completed_;
};

#define MODALORB_SYSTEM_EXCEPTION(NAME, ID)                                          \
  class NAME : public SystemException {                                              \
   public:                                                                           \
    static constexpr const char* kRepId = ID;                                        \
    NAME(std::int32_t minor = 0, CompletionStatus c = COMPLETED_NO) : SystemException(minor, c) {} \
    const char* _rep_id() const override { return kRepId; }                          \
  };

MODALORB_SYSTEM_EXCEPTION(UNKNOWN, "IDL:omg.org/CORBA/UNKNOWN:1.0")
MODALORB_SYSTEM_EXCEPTION(BAD_PARAM, "IDL:omg.org/CORBA/BAD_PARAM:1.0")
MODALORB_SYSTEM_EXCEPTION(IMP_LIMIT, "IDL:omg.org/CORBA/IMP_LIMIT:1.0")
MODALORB_SYSTEM_EXCEPTION(INV_OBJREF, "IDL:omg.org/CORBA/INV_OBJREF:1.0")
MODALORB_SYSTEM_EXCEPTION(NO_PERMISSION, "IDL:omg.org/CORBA/NO_PERMISSION:1.0")
MODALORB_SYSTEM_EXCEPTION(INTERNAL, "IDL:omg.org/CORBA/INTERNAL:1.0")
MODALORB_SYSTEM_EXCEPTION(MARSHAL, "IDL:omg.org/CORBA/MARSHAL:1.0")
MODALORB_SYSTEM_EXCEPTION(INITIALIZE, "IDL:omg.org/CORBA/INITIALIZE:1.0")
MODALORB_SYSTEM_EXCEPTION(NO_IMPLEMENT, "IDL:omg.org/CORBA/NO_IMPLEMENT:1.0")
MODALORB_SYSTEM_EXCEPTION(BAD_TYPECODE, "IDL:omg.org/CORBA/BAD_TYPECODE:1.0")
MODALORB_SYSTEM_EXCEPTION(BAD_OPERATION, "IDL:omg.org/CORBA/BAD_OPERATION:1.0")
MODALORB_SYSTEM_EXCEPTION(NO_RESOURCES, "IDL:omg.org/CORBA/NO_RESOURCES:1.0")
MODALORB_SYSTEM_EXCEPTION(NO_RESPONSE, "IDL:omg.org/CORBA/NO_RESPONSE:1.0")
// Its repository id names NO_PERSIST_STORE, which peers of the NC side expect.
MODALORB_SYSTEM_EXCEPTION(PERSIST_STORE, "IDL:omg.org/CORBA/NO_PERSIST_STORE:1.0")
MODALORB_SYSTEM_EXCEPTION(BAD_INV_ORDER, "IDL:omg.org/CORBA/BAD_INV_ORDER:1.0")
MODALORB_SYSTEM_EXCEPTION(TRANSIENT, "IDL:omg.org/CORBA/TRANSIENT:1.0")
MODALORB_SYSTEM_EXCEPTION(FREE_MEM, "IDL:omg.org/CORBA/FREE_MEM:1.0")
MODALORB_SYSTEM_EXCEPTION(INV_IDENT, "IDL:omg.org/CORBA/INV_IDENT:1.0")
MODALORB_SYSTEM_EXCEPTION(INV_FLAG, "IDL:omg.org/CORBA/INV_FLAG:1.0")
MODALORB_SYSTEM_EXCEPTION(INTF_REPOS, "IDL:omg.org/CORBA/INTF_REPOS:1.0")
MODALORB_SYSTEM_EXCEPTION(BAD_CONTEXT, "IDL:omg.org/CORBA/BAD_CONTEXT:1.0")
MODALORB_SYSTEM_EXCEPTION(OBJ_ADAPTER, "IDL:omg.org/CORBA/OBJ_ADAPTER:1.0")
MODALORB_SYSTEM_EXCEPTION(DATA_CONVERSION, "IDL:omg.org/CORBA/DATA_CONVERSION:1.0")
MODALORB_SYSTEM_EXCEPTION(OBJECT_NOT_EXIST, "IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0")
#undef MODALORB_SYSTEM_EXCEPTION

// One static object: raising it allocates nothing, disposing of it frees nothing.
class NO_MEMORY : public SystemException {
 public:
  static constexpr const char* kRepId = "IDL:omg.org/CORBA/NO_MEMORY:1.0";
  NO_MEMORY(std::int32_t minor = 0, CompletionStatus c = COMPLETED_NO) : SystemException(minor, c) {}
  const char* _rep_id() const override { return kRepId; }
  bool _is_static() const override { return static_object_; }
  static NO_MEMORY& Static();

 private:
  struct StaticTag {};
  explicit NO_MEMORY(StaticTag) : SystemException(0, COMPLETED_NO), static_object_(true) {}
  bool static_object_ = false;
};

// Also carries the peer's host and port; the broker fills "unknown" and 0.
class COMM_FAILURE : public SystemException {
 public:
  static constexpr const char* kRepId = "IDL:omg.org/CORBA/COMM_FAILURE:1.0";
  COMM_FAILURE(std::int32_t minor = 0, CompletionStatus c = COMPLETED_NO) : SystemException(minor, c) {}
  const char* _rep_id() const override { return kRepId; }
  char host[64] = "unknown";
  std::int32_t port = 0;
};

class UserException : public Exception {};

// True when the repository id is one of a system exception.
bool IsSystemExceptionId(std::string_view rep_id);

// The system exception of that repository id with minor and completion, or
// null for an id of none of the 26 (the caller owns it; NO_MEMORY is the static one).
SystemException* MakeSystemException(std::string_view rep_id, std::int32_t minor, CompletionStatus completed);

// The 26 repository ids, in the order the reply reader compares them.
extern const char* const kSystemExceptionIds[26];

}  // namespace CORBA

// The exception of one call or one served message, and the call's settings.
class Environment {
 public:
  Environment() = default;
  ~Environment() { clear(); }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  CORBA::Exception* exception() const { return exception_; }
  bool failed() const { return exception_ != nullptr; }
  // Takes ownership; disposes of an exception raised before.
  void exception(CORBA::Exception* e);
  // Hands the exception to the caller (null when none); the environment then holds none.
  CORBA::Exception* take();
  void clear() { exception(nullptr); }

  template <class E>
  void raise(std::int32_t minor, CORBA::CompletionStatus completed) {
    if constexpr (std::is_same_v<E, CORBA::NO_MEMORY>) {
      raise_no_memory(minor, completed);
    } else {
      exception(new (std::nothrow) E(minor, completed));
      if (!exception_) raise_no_memory(minor, completed);
    }
  }
  void raise_no_memory(std::int32_t minor, CORBA::CompletionStatus completed);

  // The system exception held, or null.
  CORBA::SystemException* system_exception() const;

  std::int32_t reply_timeout_ms = -1;    // client: longest wait for a reply; negative: no limit
  std::int16_t send_retries = 0;         // further attempts after a failed send; negative: do not send
  std::int32_t retry_pause_ms = 0;       // pause before each further attempt
  char peer[16] = {};                    // server: IP text of the connection of the message
  std::uint8_t byte_order = 0;           // byte-order flag of the last header read
  std::int32_t bind_local_address = 0;   // client: 1 binds to the local address on the target's subnet
  std::int32_t connect_timeout_ms = -1;  // client: longest wait for a connect; 0 or less: 50 ms

 private:
  CORBA::Exception* exception_ = nullptr;
};

// Disposes of an exception handed out by Environment::take().
void DisposeException(CORBA::Exception* e);
