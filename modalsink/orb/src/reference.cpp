/*
 * Converts object references between memory, CDR and text. string_to_object chooses by prefix: the
 * hex digits after "IOR:" become a CDR stream for ReadReference, while a corbaloc text is parsed
 * directly into a profile. object_to_string goes the other way through WriteReference. Of several
 * profiles only the first IIOP one of major version 1 is kept, and a reference may have none
 * without this being an error. Failures are reported through env together with a null, false or
 * empty result.
 */
#include "modalorb/reference.h"

#include <array>
#include <charconv>

namespace modalorb {

namespace {

constexpr std::uint32_t kTagInternetIop = 0;
constexpr std::int32_t kMinorReadPast = -2815;
constexpr std::int32_t kMinorNoReferenceText = -3835;
constexpr std::int32_t kMinorBadText = -3836;
// Limits the binary form of a reference, byte-order octet included; 512 bytes would give 1028
// characters of text.
constexpr std::size_t kStringifyBuffer = 512;

// The leading octets are byte order 1 (little-endian) and version 1.0. p.version is not consulted,
// so a profile read as 1.2 is written as 1.0, without a component list.
bool WriteProfile(CdrStream& s, const ProfileBody& p, Environment& env) {
  return s.WriteOctet(1, env) && s.WriteOctet(1, env) && s.WriteOctet(0, env) && s.WriteString(p.host, env) &&
         s.WriteUShort(p.port, env) && s.WriteOctetSeq(p.key, env);
}

// One IIOP profile from its encapsulation, in the encapsulation's byte order.
// False with no exception for a profile of another major version.
bool ReadProfile(const std::vector<std::uint8_t>& bytes, ProfileBody& p, Environment& env) {
  // The byte-order octet is looked at below, so there must be at least one byte.
  if (bytes.empty()) {
    env.raise<CORBA::MARSHAL>(kMinorReadPast, CORBA::COMPLETED_MAYBE);
    return false;
  }
  CdrStream s(bytes.size());
  if (s.Capacity() < bytes.size()) {
    env.raise<CORBA::NO_MEMORY>(-3326, CORBA::COMPLETED_MAYBE);
    return false;
  }
  Environment scratch;
  s.WriteBytes(bytes.data(), bytes.size(), scratch);
  // Order octet 1 means little-endian; any other value is read as big-endian.
  s.BeginRead(bytes.size(), bytes[0] != 1);
  std::uint8_t order = 0, major = 0, minor = 0;
  // The order octet is read again as part of the stream, because CDR alignment counts from the
  // start of the encapsulation.
  if (!s.ReadOctet(order, env) || !s.ReadOctet(major, env) || !s.ReadOctet(minor, env)) return false;
  // Leaves env clean, which is how ReadReference tells a profile to skip from a broken one.
  if (major != 1) return false;
  // Major in the low byte, minor in the high byte: 1.2 becomes 1 | 2 << 8 = 0x0201, the form
  // FromCorbaloc uses too.
  p.version = static_cast<std::uint16_t>(major | (minor << 8));
  if (!s.ReadString(p.host, env) || !s.ReadUShort(p.port, env) || !s.ReadOctetSeq(p.key, env)) return false;
  // From 1.1 on a list of tagged components follows the key. It is read only to be stepped over,
  // so that the check for left-over bytes holds. The 8 is the least size of one: a tag and a
  // length.
  if (minor >= 1) {
    std::uint32_t count = 0;
    if (!s.ReadCount(count, 8, env)) return false;
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t tag = 0;
      if (!s.ReadULong(tag, env) || !s.ReadOctetSeq(data, env)) return false;
    }
  }
  if (s.Left() != 0) {
    env.raise<CORBA::MARSHAL>(kMinorReadPast, CORBA::COMPLETED_MAYBE);
    return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Reference FromIor(std::string_view hex, Environment& env) {
  // An even length also keeps hex[i + 1] in range in the loop below.
  if (hex.empty() || hex.size() % 2 != 0) {
    env.raise<CORBA::BAD_PARAM>(kMinorBadText, CORBA::COMPLETED_NO);
    return nullptr;
  }
  CdrStream s(hex.size() / 2);
  Environment scratch;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      env.raise<CORBA::BAD_PARAM>(kMinorBadText, CORBA::COMPLETED_NO);
      return nullptr;
    }
    if (!s.WriteOctet(static_cast<std::uint8_t>(hi * 16 + lo), scratch)) {
      env.raise<CORBA::NO_MEMORY>(-3325, CORBA::COMPLETED_MAYBE);
      return nullptr;
    }
  }
  std::size_t n = s.Offset();
  // The text was not empty, so at least one byte is there to give the byte order.
  s.BeginRead(n, s.Data()[0] != 1);
  std::uint8_t order = 0;
  auto ref = std::make_shared<ReferenceData>();
  if (!s.ReadOctet(order, env) || !ReadReference(s, *ref, env)) return nullptr;
  return ref;
}

// "%XX" escapes of a corbaloc key; other characters stand for themselves.
bool Unescape(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(static_cast<std::uint8_t>(text[i]));
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2 and fails, while "%41" has size 3 and
    // gives 4 * 16 + 1 = 65.
    if (i + 2 >= text.size()) return false;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// "iiop:1.2@host7:2000/%01%00%00%00" gives version 0x0201, host "host7", port 2000 and the key
// bytes 1, 0, 0, 0. Without a version part p.version keeps its default. No type id is set, as this
// form carries none.
Reference FromCorbaloc(std::string_view rest, Environment& env) {
  auto bad = [&env]() -> Reference {
    env.raise<CORBA::BAD_PARAM>(kMinorBadText, CORBA::COMPLETED_NO);
    return nullptr;
  };
  // rest: "iiop:1.0@HOST:PORT/KEY" or ":HOST:PORT/KEY"
  ProfileBody p;
  if (rest.starts_with("iiop:")) {
    rest.remove_prefix(5);
  } else if (rest.starts_with(":")) {
    rest.remove_prefix(1);
  } else {
    return bad();
  }
  if (auto at = rest.find('@'); at != std::string_view::npos) {
    std::string_view v = rest.substr(0, at);
    if (v == "1.0") p.version = 0x0001;
    else if (v == "1.1") p.version = 0x0101;
    else if (v == "1.2") p.version = 0x0201;
    else return bad();
    rest.remove_prefix(at + 1);
  }
  auto slash = rest.find('/');
  if (slash == std::string_view::npos) return bad();
  std::string_view address = rest.substr(0, slash);
  // The last colon separates the port, so earlier colons stay in the host. A colon at position 0
  // would mean an empty host.
  auto colon = address.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return bad();
  p.host = std::string(address.substr(0, colon));
  std::string_view port = address.substr(colon + 1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The end check refuses trailing characters such as "2000x", and the range check refuses 0 and
  // 70000 before the cast to 16 bits could cut them.
  if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) return bad();
  p.port = static_cast<std::uint16_t>(value);
  if (!Unescape(rest.substr(slash + 1), p.key)) return bad();
  auto ref = std::make_shared<ReferenceData>();
  ref->profile = std::move(p);
  return ref;
}

}  // namespace

// Must agree with what WriteProfile writes. The 15 is three octets, one padding byte, the host
// length, the host's closing zero, the port and the key length; kPad adds the alignment around the
// port, which depends on the host length. Host "host7" with a 4-byte key: 15 + 5 + 4 + 0 = 24.
std::uint32_t ProfileEncapsulationLength(const ProfileBody& p) {
  static constexpr std::uint32_t kPad[4] = {1, 0, 3, 2};
  auto host = static_cast<std::uint32_t>(p.host.size());
  return 15 + host + static_cast<std::uint32_t>(p.key.size()) + kPad[host % 4];
}

bool WriteReference(CdrStream& s, const ReferenceData& ref, Environment& env) {
  if (!s.WriteString(ref.type_id, env)) return false;
  // A reference without a profile is written with a profile count of 0, which ReadReference
  // accepts.
  if (!ref.profile) return s.WriteULong(0, env);
  if (!s.WriteULong(1, env) || !s.WriteULong(kTagInternetIop, env)) return false;
  // The encapsulation is its own CDR stream: built apart, then copied in.
  CdrStream encap(64 + ref.profile->host.size() + ref.profile->key.size());
  // Beside host and key the profile needs at most 18 bytes, so the 64 extra ones leave room.
  if (!WriteProfile(encap, *ref.profile, env)) return false;
  return s.WriteOctetSeq(std::span<const std::uint8_t>(encap.Data(), encap.Offset()), env);
}

bool ReadReference(CdrStream& s, ReferenceData& ref, Environment& env) {
  // Clears what a reused ref held, since the loop takes a set profile to mean that one was already
  // found.
  ref.profile.reset();
  std::uint32_t count = 0;
  if (!s.ReadString(ref.type_id, env) || !s.ReadCount(count, 8, env)) return false;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t tag = 0;
    if (!s.ReadULong(tag, env) || !s.ReadOctetSeq(bytes, env)) return false;
    // The bytes have been read by now, so skipping a profile still leaves the stream at the next
    // one.
    if (tag != kTagInternetIop || ref.profile) continue;
    ProfileBody p;
    if (ReadProfile(bytes, p, env)) {
      ref.profile = std::move(p);
    } else if (env.failed()) {
      return false;
    }
  }
  return true;
}

std::string object_to_string(const ReferenceData& ref, Environment& env) {
  std::array<std::uint8_t, kStringifyBuffer> buffer;
  CdrStream s(buffer);
  // The first octet marks the data as little-endian for FromIor. A reference that does not fit the
  // buffer fails here and gives an empty string.
  if (!s.WriteOctet(1, env) || !WriteReference(s, ref, env)) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  try {
    // Four characters for the prefix and two for each byte, so 100 bytes need 204. With the room
    // reserved here, the appends below need no further allocation.
    text.reserve(4 + 2 * s.Offset());
  } catch (...) {
    env.raise<CORBA::NO_MEMORY>(kMinorNoReferenceText, CORBA::COMPLETED_NO);
    return {};
  }
  text = "IOR:";
  for (std::size_t i = 0; i < s.Offset(); ++i) {
    text.push_back(kDigits[s.Data()[i] >> 4]);
    text.push_back(kDigits[s.Data()[i] & 15]);
  }
  return text;
}

Reference string_to_object(std::string_view text, Environment& env) {
  // Only these two spellings are accepted; a mixed one such as "Ior:" ends in BAD_PARAM.
  if (text.starts_with("IOR:") || text.starts_with("ior:")) return FromIor(text.substr(4), env);
  if (text.starts_with("corbaloc:")) return FromCorbaloc(text.substr(9), env);
  env.raise<CORBA::BAD_PARAM>(kMinorBadText, CORBA::COMPLETED_NO);
  return nullptr;
}

}  // namespace modalorb
