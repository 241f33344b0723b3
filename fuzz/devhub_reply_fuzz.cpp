// libFuzzer target for the controller discovery reply: any bytes a peer sends
// must be read within the reply and give either nothing or a controller whose
// texts are bounded by their fields and free of control characters. The
// bytes are also read as a sequence of connections (each a length byte and
// that many bytes, 0 a peer that closed without a byte, with no bytes behind
// it at all).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <span>

#include "DevMgr/devhub_rules.h"

namespace {

void CheckReply(std::span<const std::uint8_t> bytes) {
  const auto reply = devhub::ParseReply(bytes);
  if (!reply) return;
  const std::size_t size = bytes.size();
  if (size >= devhub::kReplyLimit || reply->ip.empty() || reply->ip.size() > 15 || !devhub::IsIPv4(reply->ip) ||
      reply->version.size() > 32 || reply->serial.size() > 16)
    std::abort();
  for (const std::string* text : {&reply->ip, &reply->version, &reply->serial})
    for (unsigned char c : *text)
      if (c < 0x20 || c == 0x7F) std::abort();
  if (reply->type_code < -1 || reply->type_code > 9999) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckReply({data, size});
  for (std::size_t at = 0; at < size;) {
    const std::size_t n = std::min<std::size_t>(data[at], size - at - 1);
    if (n == 0) CheckReply({});  // a span without bytes: its data is null
    else CheckReply({data + at + 1, n});
    at += 1 + n;
  }
  return 0;
}
