// libFuzzer target for the broker's object reference reader: the bytes are
// read as a CDR reference in both byte orders and as the text of
// string_to_object. A reference read must write back and read again to the
// same profile.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modalorb/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool swap : {false, true}) {
    modalorb::CdrStream s(size);
    Environment env;
    s.WriteBytes(data, size, env);
    s.BeginRead(size, swap);
    modalorb::ReferenceData ref;
    if (!modalorb::ReadReference(s, ref, env) || !ref.profile) continue;
    ref.profile->version = 0x0001;  // written back as a 1.0 profile
    modalorb::CdrStream out(64);
    Environment write_env;
    if (!modalorb::WriteReference(out, ref, write_env)) std::abort();
    out.BeginRead(out.Offset(), false);
    modalorb::ReferenceData again;
    if (!modalorb::ReadReference(out, again, write_env) || !again.profile) std::abort();
    if (again.profile->host != ref.profile->host || again.profile->port != ref.profile->port ||
        again.profile->key != ref.profile->key || again.type_id != ref.type_id)
      std::abort();
  }
  Environment env;
  modalorb::string_to_object(std::string_view(reinterpret_cast<const char*>(data), size), env);
  return 0;
}
