// The server half of the broker: ORB_init, BOA_init with its options, the
// table of 5,000 object slots, the connection loop on poll with an eventfd
// as wake event, the "tORB" workers and the dispatch to skeleton handlers.
//
// The loop reads every connection without blocking and hands only whole
// messages to the workers, so a silent or slow peer holds no worker; a
// message still unfinished after the receive time-out closes its connection,
// so does a connection that completes no message within the idle time-out,
// and a message above the size limit is answered with MessageError and a
// close before anything is allocated. At the connection limit (counted per
// peer address, and in all) the connection idle the longest (without a whole
// message since its accept or its last one, whether silent or trickling a
// message) makes room for the new one, so that slow or stuck senders never
// hold every slot; one that has sent nothing yet since its accept goes last.
// Only when every connection is being served is the new one refused.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "modalorb/cdr.h"
#include "modalorb/giop.h"
#include "modalorb/object.h"
#include "modalorb/reference.h"
#include "modalorb/thread.h"

namespace modalorb {

// Set by the program from its settings before BOA_init.
struct AdapterLimits {
  std::string listen_address;  // IPv4 text; empty: every local address
  std::size_t max_message = kDefaultMaxMessage;
  int max_connections = 64;
  int receive_timeout_ms = 5000;
  int idle_timeout_ms = 10000;  // without a complete message since the last one (or the accept)
};

struct BoaOptions {
  std::string host;  // "-A": the host text of every reference; empty: the PC's host name
  std::uint16_t port = 683;
  unsigned threads = 3;
};

inline constexpr int kObjectSlots = 5000;
inline constexpr std::uint16_t kDefaultPort = 683;
inline constexpr unsigned kMaxThreads = 1024;

// Reads -A, -P (into ZELMO_PORTNUM) and -t, then ZELMO_PORTNUM: BAD_PARAM
// -3576 for a thread count that is not all digits (or above 1,024), -3578
// for a port outside 1..65535.
bool ParseBoaOptions(int argc, char** argv, BoaOptions& options, Environment& env);

struct ConnectionRecord {
  int fd = -1;
  char peer[20] = {};
  bool listener = false;
  std::atomic<int> busy{0};  // 1 while a worker holds the connection
  bool heard = false;        // a byte has come since the accept
  // The message being received: the header first, then the body.
  std::uint8_t header[kHeaderSize] = {};
  std::size_t header_got = 0;
  std::unique_ptr<CdrStream> body;
  std::size_t body_got = 0;
  std::size_t body_size = 0;
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point last_message;  // accepted, or the last message served
  bool receiving() const { return header_got > 0; }
};

class PosixThreadPool {
 public:
  virtual ~PosixThreadPool() = default;
  // Serves one whole message; false when the connection is to be closed.
  virtual bool serve(ConnectionRecord& record, CdrStream& message, Environment& env) = 0;
};

class WorkerThread : public Thread {
 public:
  explicit WorkerThread(class BOAImpl& pool) : Thread("tORB"), pool_(pool) {}

 protected:
  void run() override;

 private:
  BOAImpl& pool_;
};

}  // namespace modalorb

namespace CORBA {
class BOA;
}

namespace modalorb {

class BOAImpl : public PosixThreadPool {
 public:
  explicit BOAImpl(CORBA::BOA& boa) : boa_(boa) {}
  ~BOAImpl() override;

  bool Start(const BoaOptions& options, const AdapterLimits& limits, Environment& env);
  void impl_is_ready(Environment& env);
  void deactivate_impl();
  bool serve(ConnectionRecord& record, CdrStream& message, Environment& env) override;

  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }
  // The connections the loop holds now, the listener not counted.
  std::size_t connection_count();

 private:
  friend class WorkerThread;
  void Wake();
  void Accept(ConnectionRecord& listener);
  // Whether a new connection from `peer` may be kept, closing the one idle
  // the longest (of that peer at its limit, else of any at the total limit).
  bool MakeRoom(const char* peer);
  void ReadAvailable(ConnectionRecord& record);
  std::optional<std::chrono::steady_clock::time_point> Deadline(const ConnectionRecord& record) const;
  void CloseRecord(ConnectionRecord& record);
  bool ServeRequest(ConnectionRecord& record, CdrStream& message, Environment& env);
  bool ServeLocate(ConnectionRecord& record, CdrStream& message, Environment& env);
  // False when the reply could not be sent whole.
  bool SendSystemException(int fd, std::uint32_t request_id, Environment& env);

  CORBA::BOA& boa_;
  AdapterLimits limits_;
  std::string host_;
  std::uint16_t port_ = 0;
  int wake_ = -1;
  std::atomic<int> stop_{0};
  WorkQueue queue_;
  std::vector<std::unique_ptr<WorkerThread>> workers_;
  std::mutex records_lock_;  // the list's shape; the loop is its only writer
  std::list<std::unique_ptr<ConnectionRecord>> records_;  // newest first
};

}  // namespace modalorb

namespace CORBA {

class BOA {
 public:
  BOA();
  ~BOA();
  BOA(const BOA&) = delete;
  BOA& operator=(const BOA&) = delete;

  // The adapter created last in the process, or null.
  static BOA* instance();

  // Registers the object in the first free slot from slot 1 (a naming
  // context takes slot 0) and gives back its reference with the 4-byte
  // little-endian slot number as key; null with NO_MEMORY when all 5,000
  // slots are taken.
  modalorb::Reference obj_is_ready(Object* object, const char* type_id, Environment& env);
  void remove_object(Object* object);
  Object* lookup(const std::vector<std::uint8_t>& key);

  void impl_is_ready(Environment& env) { impl_.impl_is_ready(env); }
  void deactivate_impl() { impl_.deactivate_impl(); }
  modalorb::BOAImpl& impl() { return impl_; }

 private:
  modalorb::BOAImpl impl_;
  std::mutex table_lock_;
  unsigned counter_ = 0;
  Object* table_[modalorb::kObjectSlots] = {};
};

class ORB {
 public:
  // Parses the options, creates the adapter and starts it (listening and
  // workers waiting); null with the exception in the environment.
  BOA* BOA_init(int argc, char** argv, const char* id, Environment& env,
                const modalorb::AdapterLimits& limits = {});
  BOA* boa() { return boa_.get(); }

 private:
  std::unique_ptr<BOA> boa_;
};

std::unique_ptr<ORB> ORB_init(int argc, char** argv, const char* id, Environment& env);

}  // namespace CORBA
