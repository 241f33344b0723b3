// libFuzzer target for the controller discovery reply: any bytes a peer sends
// must be read within the reply and give either nothing or a controller whose
// texts are bounded by their fields and free of control characters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "DevMgr/devhub_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto reply = devhub::ParseReply({data, size});
  if (!reply) return 0;
  if (size >= devhub::kReplyLimit || reply->ip.empty() || reply->ip.size() > 15 || !devhub::IsIPv4(reply->ip) ||
      reply->version.size() > 32 || reply->serial.size() > 16)
    std::abort();
  for (const std::string* text : {&reply->ip, &reply->version, &reply->serial})
    for (unsigned char c : *text)
      if (c < 0x20 || c == 0x7F) std::abort();
  if (reply->type_code < -1 || reply->type_code > 9999) std::abort();
  return 0;
}
