/*
 * Checks the byte layout that CdrStream writes and reads, its refusal of malformed lengths, and
 * the making of system exceptions from repository ids. The read tests put hand-written bytes into
 * a stream through Filled, which then switches it from writing to reading. An Environment passed
 * to each call collects the failure, and MarshalMinor reduces it to one number for comparison.
 */
#include <gtest/gtest.h>

#include <array>

#include "modalorb/cdr.h"
#include "modalorb/giop.h"

using modalorb::CdrStream;

namespace {

// BeginRead has to follow the write: it sets how many bytes may be read and whether multi-byte
// values are swapped.
CdrStream Filled(const std::vector<std::uint8_t>& bytes, bool swap) {
  CdrStream s(bytes.size());
  Environment env;
  s.WriteBytes(bytes.data(), bytes.size(), env);
  s.BeginRead(bytes.size(), swap);
  return s;
}

// Gives 0 both without a system exception and for one that is not MARSHAL, so a comparison with
// -2815 checks type and minor together.
std::int32_t MarshalMinor(const Environment& env) {
  auto* e = env.system_exception();
  return e && std::string(e->_rep_id()) == CORBA::MARSHAL::kRepId ? e->minor() : 0;
}

}  // namespace

TEST(Cdr, WritesLittleEndianAlignedFromTheStart) {
  std::array<std::uint8_t, 64> lent;
  CdrStream s(lent);
  Environment env;
  ASSERT_TRUE(s.WriteOctet(7, env) && s.WriteUShort(0x0102, env) && s.WriteULong(0x03040506, env) &&
              s.WriteString("ab", env) && s.WriteBoolean(true, env));
  // The octet ends at offset 1, so one zero pads the UShort to offset 2. The ULong fits at 4
  // without padding, the string length 3 counts the closing zero, and the boolean takes offset 15.
  // The lent array is uninitialised, so the padding zero has to be written by the stream.
  const std::vector<std::uint8_t> want = {7, 0, 2, 1, 6, 5, 4, 3, 3, 0, 0, 0, 'a', 'b', 0, 1};
  EXPECT_EQ(std::vector<std::uint8_t>(s.Data(), s.Data() + s.Offset()), want);
}

TEST(Cdr, ReadsSwappedValuesOfABigEndianSender) {
  CdrStream s = Filled({0x01, 0, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 0, 0, 0, 3, 'h', 'i', 0}, true);
  Environment env;
  std::uint8_t o = 0;
  std::uint16_t u = 0;
  std::uint32_t l = 0;
  std::string text;
  ASSERT_TRUE(s.ReadOctet(o, env) && s.ReadUShort(u, env) && s.ReadULong(l, env) && s.ReadString(text, env));
  EXPECT_EQ(u, 0x1234);
  EXPECT_EQ(l, 0x89ABCDEFu);
  EXPECT_EQ(text, "hi");
}

TEST(Cdr, BooleanIsTrueOnlyForOne) {
  // The 2 is read without an error but gives false.
  CdrStream s = Filled({1, 2, 0}, false);
  Environment env;
  bool a = false, b = true, c = true;
  ASSERT_TRUE(s.ReadBoolean(a, env) && s.ReadBoolean(b, env) && s.ReadBoolean(c, env));
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
}

// Lengths and counts from the network are checked against the bytes left
// before anything is allocated.
TEST(Cdr, MalformedStringsAndSequencesAreMarshalErrors) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool sequence;
  };
  // A string length counts the closing zero, so 1 is the smallest valid one, and a length of 3
  // needs a zero as its third byte.
  const Case cases[] = {
      {"string of length 0", {0, 0, 0, 0}, false},
      {"string past the bytes left", {9, 0, 0, 0, 'a', 'b', 0}, false},
      {"string without its zero", {3, 0, 0, 0, 'a', 'b', 'c'}, false},
      {"string length near 4 GiB", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, false},
      {"octet sequence past the bytes left", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, true},
      {"truncated count", {1, 0}, true},
  };
  for (const Case& c : cases) {
    CdrStream s = Filled(c.bytes, false);
    Environment env;
    bool ok;
    if (c.sequence) {
      std::vector<std::uint8_t> v;
      ok = s.ReadOctetSeq(v, env);
      EXPECT_TRUE(v.empty()) << c.what;
    } else {
      std::string v;
      ok = s.ReadString(v, env);
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(MarshalMinor(env), -2815) << c.what;
  }
}

TEST(Cdr, CountTimesElementSizeMustFitTheBytesLeft) {
  CdrStream s = Filled({3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, false);
  Environment env;
  std::uint32_t n = 0;
  EXPECT_FALSE(s.ReadCount(n, 4, env));  // 3 longs need 12 bytes, 8 are left
  EXPECT_EQ(MarshalMinor(env), -2815);
  // Two elements of 4 bytes need exactly the 8 bytes left, so an exact fit is accepted.
  CdrStream t = Filled({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, false);
  Environment ok_env;
  EXPECT_TRUE(t.ReadCount(n, 4, ok_env));
  EXPECT_EQ(n, 2u);
}

TEST(Cdr, GrowsOutOfItsLentBufferKeepingTheBytes) {
  // 40 bytes hold ten ULongs, so the eleventh write already has to move to larger storage.
  std::array<std::uint8_t, 40> lent;
  CdrStream s(lent);
  Environment env;
  for (std::uint32_t i = 0; i < 3000; ++i) ASSERT_TRUE(s.WriteULong(i, env));
  EXPECT_GE(s.Capacity(), 12000u);
  s.BeginRead(s.Offset(), false);
  for (std::uint32_t i = 0; i < 3000; ++i) {
    std::uint32_t v = 0;
    ASSERT_TRUE(s.ReadULong(v, env));
    ASSERT_EQ(v, i);
  }
}

TEST(Exceptions, RepositoryIdsAndTheStaticNoMemory) {
  EXPECT_STREQ(CORBA::PERSIST_STORE()._rep_id(), "IDL:omg.org/CORBA/NO_PERSIST_STORE:1.0");
  for (const char* id : CORBA::kSystemExceptionIds) {
    // The caller owns the exception made here and gives it back with DisposeException.
    CORBA::SystemException* e = CORBA::MakeSystemException(id, -5, CORBA::COMPLETED_MAYBE);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_STREQ(e->_rep_id(), id);
    EXPECT_EQ(e->minor(), -5);
    EXPECT_TRUE(CORBA::IsSystemExceptionId(id));
    DisposeException(e);
  }
  EXPECT_EQ(CORBA::MakeSystemException("IDL:omg.org/CORBA/NO_SUCH:1.0", 0, CORBA::COMPLETED_NO), nullptr);
  EXPECT_FALSE(CORBA::IsSystemExceptionId("IDL:ncModalException:1.0"));
  Environment env;
  // NO_MEMORY is raised as one shared static object, which is why its address can be compared.
  env.raise<CORBA::NO_MEMORY>(-2814, CORBA::COMPLETED_NO);
  EXPECT_EQ(env.exception(), &CORBA::NO_MEMORY::Static());
  env.raise<CORBA::MARSHAL>(-1, CORBA::COMPLETED_NO);  // disposing of the static one frees nothing
  EXPECT_EQ(CORBA::NO_MEMORY::Static().minor(), -2814);
}
