// Object references: the IIOP profile, the reference data an object or a
// stub holds, their CDR encoding and the "IOR:" and "corbaloc:" texts.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modalorb/cdr.h"

namespace modalorb {

struct ProfileBody {
  std::uint16_t version = 0x0001;  // major in the low byte, minor in the high byte: 1.0
  std::string host;
  std::uint16_t port = 0;
  std::vector<std::uint8_t> key;
  std::uint8_t major() const { return static_cast<std::uint8_t>(version); }
  std::uint8_t minor() const { return static_cast<std::uint8_t>(version >> 8); }
};

struct ReferenceData {
  std::string type_id;
  std::optional<ProfileBody> profile;  // none: the nil reference (or no IIOP profile)
  bool nil() const { return !profile; }

  // The profile a location forward named, until a CloseConnection clears it.
  std::optional<ProfileBody> forward() const {
    std::lock_guard lock(forward_lock_);
    return forward_;
  }
  void forward(std::optional<ProfileBody> p) {
    std::lock_guard lock(forward_lock_);
    forward_ = std::move(p);
  }

 private:
  mutable std::mutex forward_lock_;
  std::optional<ProfileBody> forward_;
};

using Reference = std::shared_ptr<ReferenceData>;

// The encapsulation length of a 1.0 profile: 15 + host + key and the padding.
std::uint32_t ProfileEncapsulationLength(const ProfileBody& p);

bool WriteReference(CdrStream& stream, const ReferenceData& ref, Environment& env);
// Reads every profile; the first IIOP profile of major version 1 becomes the
// reference's profile (its components, of 1.1 and later, are read and
// dropped). Bytes left over in that profile are MARSHAL -2815.
bool ReadReference(CdrStream& stream, ReferenceData& ref, Environment& env);

// "IOR:" and the lower-case hexadecimal of the reference's encapsulation.
std::string object_to_string(const ReferenceData& ref, Environment& env);

// "IOR:HEX" or "corbaloc:iiop:1.0@HOST:PORT/KEY" (KEY with %XX escapes;
// also "corbaloc::HOST:PORT/KEY" and iiop 1.1 or 1.2). BAD_PARAM -3836 for
// a text of neither form.
Reference string_to_object(std::string_view text, Environment& env);

}  // namespace modalorb
