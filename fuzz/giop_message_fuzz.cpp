// libFuzzer target for the broker's message reader on the server side: the
// bytes are one GIOP message as a peer would send it (header first), served
// by the adapter with the ncModal skeleton registered in slot 1, so that the
// request header, the object key, the operation and every handler's
// parameters are read from them. No read may pass the message, no sequence
// may allocate more than the message holds, and every answer is a whole
// GIOP message.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "modalorb/adapter.h"
#include "modalorb/giop.h"
#include "servant.h"

namespace {

struct Fixture {
  CORBA::BOA boa;
  Environment env;
  RecordingServant servant{env, &boa};
  int ends[2] = {-1, -1};
  Fixture() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    servant.keep_calls = false;
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Every answer the adapter sent must be whole messages of valid headers.
void CheckAnswers(int fd) {
  std::uint8_t buffer[65536];
  ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  std::size_t at = 0;
  while (n > 0 && at + 12 <= static_cast<std::size_t>(n)) {
    if (std::memcmp(buffer + at, "GIOP\x01\x00\x01", 7) != 0) std::abort();
    std::uint32_t size = buffer[at + 8] | buffer[at + 9] << 8 | buffer[at + 10] << 16 | std::uint32_t{buffer[at + 11]} << 24;
    at += 12 + size;
  }
  if (n > 0 && at != static_cast<std::size_t>(n)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < modalorb::kHeaderSize) return 0;
  Fixture& f = Shared();
  Environment env;
  modalorb::MessageHeader header;
  if (!modalorb::ParseHeader(data, header, env)) return 0;
  // The loop hands over only a whole message of the announced size.
  std::size_t body = size - modalorb::kHeaderSize;
  if (header.size != body) header.size = static_cast<std::uint32_t>(body);
  modalorb::CdrStream message(size);
  message.WriteBytes(data, size, env);
  message.BeginBody(body, header.swap);
  modalorb::ConnectionRecord record;
  record.fd = ::dup(f.ends[0]);
  std::strcpy(record.peer, "127.0.0.1");
  std::memcpy(env.peer, record.peer, 10);
  f.boa.impl().serve(record, message, env);
  ::close(record.fd);
  CheckAnswers(f.ends[1]);
  return 0;
}
