/*
 * Checks how object references are written, read and turned to and from text. The helpers build
 * the expected bytes by hand, independently of the library's writer, so an error made alike in its
 * writer and reader cannot hide. PutString and Profile12 make the parts, ReferenceWith joins them
 * into a reference, and Read passes the result through a CdrStream to ReadReference. Written goes
 * the other way and returns the bytes that WriteReference produced.
 */
#include <gtest/gtest.h>

#include "modalorb/reference.h"
#include "orb_test_peer.h"

using modalorb::CdrStream;
using orbtest::Bytes;

namespace {

// Returns the bytes up to the stream's offset. A failed write is reported here, but the bytes are
// returned all the same and the calling test goes on.
Bytes Written(const modalorb::ReferenceData& ref) {
  CdrStream s(16);
  Environment env;
  EXPECT_TRUE(modalorb::WriteReference(s, ref, env));
  return Bytes(s.Data(), s.Data() + s.Offset());
}

// The length counts the closing zero byte: "h" becomes 2, 0, 0, 0, 'h', 0. Put32 pads before the
// length, and nothing is padded after the text.
void PutString(Bytes& b, const std::string& text) {
  orbtest::Put32(b, static_cast<std::uint32_t>(text.size() + 1));
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
}

// An IIOP profile encapsulation as omniORB writes one: 1.2 with components.
Bytes Profile12(const std::string& host, std::uint16_t port, const Bytes& key, int components, bool extra_byte) {
  // The encapsulation starts with its byte order flag, 1 for little-endian, followed by major
  // version 1 and minor version 2.
  Bytes e = {1, 1, 2};
  PutString(e, host);
  while (e.size() % 2) e.push_back(0);
  // The port is a 16-bit value and must start at an even offset, which the padding above sees to.
  // The low byte goes first: 4000 is 0x0FA0 and is written as A0 0F.
  e.push_back(static_cast<std::uint8_t>(port));
  e.push_back(static_cast<std::uint8_t>(port >> 8));
  orbtest::Put32(e, static_cast<std::uint32_t>(key.size()));
  e.insert(e.end(), key.begin(), key.end());
  orbtest::Put32(e, static_cast<std::uint32_t>(components));
  // Each component is a tag, a length of 3 and three bytes. The next Put32 adds the padding byte
  // between two components, so the last one ends without any.
  for (int i = 0; i < components; ++i) {
    orbtest::Put32(e, 0x20 + i);
    orbtest::Put32(e, 3);
    e.insert(e.end(), {9, 9, 9});
  }
  // A byte that no component accounts for, to test that the reader refuses leftovers.
  if (extra_byte) e.push_back(0);
  return e;
}

// Profiles are written in the order given, each as tag, length and body. Put32 aligns the next tag
// whatever length the body before it had.
Bytes ReferenceWith(const std::vector<std::pair<std::uint32_t, Bytes>>& profiles) {
  Bytes b;
  PutString(b, "IDL:ncModal:1.0");
  orbtest::Put32(b, static_cast<std::uint32_t>(profiles.size()));
  for (auto& [tag, body] : profiles) {
    orbtest::Put32(b, tag);
    orbtest::Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
  }
  return b;
}

// The bytes are first written into the stream, and BeginRead then turns it to reading exactly that
// many.
bool Read(const Bytes& b, modalorb::ReferenceData& ref, Environment& env) {
  CdrStream s(b.size());
  s.WriteBytes(b.data(), b.size(), env);
  s.BeginRead(b.size(), false);
  return modalorb::ReadReference(s, ref, env);
}

}  // namespace

TEST(Reference, NilIsAnEmptyTypeIdAndNoProfile) {
  modalorb::ReferenceData nil;
  // The type id is length 1, its zero byte and three bytes of padding; the last four bytes are the
  // profile count 0.
  EXPECT_EQ(Written(nil), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Reference, EncapsulationLengthIsExact) {
  // Twelve host lengths in a row run through every remainder of 4 three times, so each possible
  // padding is met.
  for (std::size_t host = 1; host <= 12; ++host) {
    modalorb::ProfileBody p;
    p.host = std::string(host, 'h');
    p.key = {1, 0, 0, 0};
    modalorb::ReferenceData ref;
    ref.profile = p;
    Bytes w = Written(ref);
    // type id "" (8 bytes with the padding), count, tag, then the length
    std::uint32_t length = w[16] | w[17] << 8 | w[18] << 16 | w[19] << 24;
    EXPECT_EQ(length, modalorb::ProfileEncapsulationLength(p)) << host;
    // The 20 bytes in front are 8 for the type id and 4 each for count, tag and length.
    EXPECT_EQ(w.size(), 20 + length) << host;
  }
  modalorb::ProfileBody nine;
  nine.host = "127.0.0.1";
  nine.key = {1, 0, 0, 0};
  // Flag, version and padding take 4 bytes, the host length 4, the host with its zero 10, the port
  // 2, the key length 4 and the key 4, which makes 28.
  EXPECT_EQ(modalorb::ProfileEncapsulationLength(nine), 28u);
}

TEST(Reference, StringifiedAndBackAgain) {
  modalorb::ReferenceData ref;
  ref.type_id = "IDL:ncModal:1.0";
  ref.profile = modalorb::ProfileBody{0x0001, "127.0.0.1", 16830, {1, 0, 0, 0}};
  Environment env;
  std::string text = modalorb::object_to_string(ref, env);
  // The text starts with the byte order flag and its padding, then the length 16 (0x10) of the
  // type id with its zero, then the type id's 15 characters in hex.
  EXPECT_TRUE(text.starts_with("IOR:0100000010000000" "49444c3a6e634d6f64616c3a312e3000")) << text;
  auto back = modalorb::string_to_object(text, env);
  ASSERT_TRUE(back && back->profile) << (env.failed() ? env.exception()->_rep_id() : "");
  EXPECT_EQ(back->type_id, "IDL:ncModal:1.0");
  EXPECT_EQ(back->profile->host, "127.0.0.1");
  EXPECT_EQ(back->profile->port, 16830);
  EXPECT_EQ(back->profile->key, (Bytes{1, 0, 0, 0}));
}

TEST(Reference, CorbalocTexts) {
  struct Case {
    const char* text;
    bool ok;
    // The major version is in the low byte and the minor in the high one, so 1.2 is 0x0201. A text
    // that names no version, as in "corbaloc::", gives 1.0.
    std::uint16_t version;
    Bytes key;
  } cases[] = {
      {"corbaloc:iiop:1.0@127.0.0.1:16830/%01%00%00%00", true, 0x0001, {1, 0, 0, 0}},
      {"corbaloc:iiop:1.2@host:1/ab%7e", true, 0x0201, {'a', 'b', 0x7e}},
      {"corbaloc::127.0.0.1:2000/NameService", true, 0x0001, {'N', 'a', 'm', 'e', 'S', 'e', 'r', 'v', 'i', 'c', 'e'}},
      {"corbaloc:iiop:1.0@127.0.0.1:0/x", false, 0, {}},
      {"corbaloc:iiop:1.0@127.0.0.1:70000/x", false, 0, {}},
      {"corbaloc:iiop:1.0@127.0.0.1:5/%0", false, 0, {}},
      {"corbaloc:rir:/NameService", false, 0, {}},
      {"IOR:0", false, 0, {}},
      {"IOR:zz", false, 0, {}},
      {"http://x", false, 0, {}},
  };
  for (const Case& c : cases) {
    Environment env;
    auto ref = modalorb::string_to_object(c.text, env);
    EXPECT_EQ(ref != nullptr, c.ok) << c.text;
    if (!ref || !c.ok) continue;
    EXPECT_EQ(ref->profile->version, c.version) << c.text;
    EXPECT_EQ(ref->profile->key, c.key) << c.text;
  }
}

// omniORB's references carry several components; all are read.
TEST(Reference, ProfilesWithComponentsAndOtherTags) {
  Bytes key = {0xff, 'k', 'e', 'y', 1, 2, 3, 4, 5, 6, 7, 8};
  modalorb::ReferenceData ref;
  Environment env;
  ASSERT_TRUE(Read(ReferenceWith({{1, {1, 2, 3, 4}}, {0, Profile12("10.0.0.1", 4000, key, 3, false)},
                                  {0, Profile12("10.0.0.2", 5000, key, 0, false)}}),
                   ref, env))
      << (env.failed() ? env.exception()->_rep_id() : "");
  ASSERT_TRUE(ref.profile);
  // The profile with tag 1 is passed over, and the first with tag 0 wins over the later one for
  // 10.0.0.2.
  EXPECT_EQ(ref.profile->host, "10.0.0.1");
  EXPECT_EQ(ref.profile->port, 4000);
  EXPECT_EQ(ref.profile->minor(), 2);
  EXPECT_EQ(ref.profile->key, key);

  modalorb::ReferenceData left_over;
  Environment env2;
  EXPECT_FALSE(Read(ReferenceWith({{0, Profile12("h", 1, key, 1, true)}}), left_over, env2));
  ASSERT_TRUE(env2.system_exception());
  EXPECT_EQ(env2.system_exception()->minor(), -2815);

  modalorb::ReferenceData none;
  Environment env3;
  EXPECT_TRUE(Read(ReferenceWith({{1, {1, 2, 3, 4}}}), none, env3));
  // Having no IIOP profile is not a read error: the call succeeds and the reference is nil.
  EXPECT_TRUE(none.nil());

  modalorb::ReferenceData many;
  Environment env4;
  Bytes lying = ReferenceWith({});
  // The reference ends with its four count bytes, so this is the low byte and the count becomes
  // 255 with nothing behind it.
  lying[lying.size() - 4] = 0xFF;  // a profile count far above what follows
  EXPECT_FALSE(Read(lying, many, env4));
}
