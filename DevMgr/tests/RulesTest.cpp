// Device names, routes, file kinds, discovery replies, the broadcast list
// and the discovery ports.

#include <gtest/gtest.h>

#include <cstring>

#include "DevMgr/devhub_rules.h"
#include "testsupport/test_support.h"

namespace {

using namespace devhub;

// Holds the text and byte rules of devhub to fixed results: each literal goes through a parsing
// function, and most failures print the input that caused them. Names, routes, replies and the
// broadcast list depend on their arguments alone. The port and address tests also read the process
// environment and a ROZ.ini in a temporary program directory. Their steps build on one another,
// since a variable or file written early stays in force until a later step replaces or removes it.
struct NameCase {
  const char* name;
  std::int32_t kind;
};
// An address needs exactly four groups of digits; leading zeros are accepted, but a last group of
// 255 is not. The bus name is matched with its case, and the bare prefix "KVOSEC:" is enough to be
// a route.
const NameCase kNameCases[] = {
    {"172.16.5.254", kDvCommEthernet}, {"172.16.5.255", kDvCommOther}, {"1.2.3", kDvCommOther},
    {"1.2.3.4.5", kDvCommOther},       {"1.2.3.1000", kDvCommOther},   {"001.002.003.004", kDvCommEthernet},
    {"01.02.03.04", kDvCommEthernet},  {"1..2.3", kDvCommOther},       {"1.2.3.4.", kDvCommOther},
    {".1.2.3", kDvCommOther},          {"1.2.3.-4", kDvCommOther},     {"1.2.3. 4", kDvCommOther},
    {"0.0.0.0", kDvCommEthernet},      {"PCI0", kDvCommBus},           {"pci0", kDvCommOther},
    {"KVOSEC:", kDvCommRoute},         {"KVOSEC:/I1.2.3.4", kDvCommRoute}, {"KVOSE", kDvCommOther},
    {"", kDvCommOther},                {nullptr, kDvCommOther},
};

TEST(DeviceNames, CommunicationKinds) {
  for (const auto& c : kNameCases) EXPECT_EQ(CommKindOfName(c.name), c.kind) << (c.name ? c.name : "(null)");
  // Groups are decimal in spite of leading zeros, and the first one lands in the top byte: 1, 2,
  // 3, 254 gives 01 02 03 FE.
  EXPECT_EQ(IPv4Value("01.002.3.254"), 0x010203FEu);
  EXPECT_EQ(IPv4Value("127.0.0.1"), 0x7F000001u);
  EXPECT_FALSE(IPv4Value("1.2.3.255"));
}

struct RouteCase {
  const char* text;
  const char* canonical;  // nullptr: does not parse
  bool in_range;
};
// Absent parts take the defaults R8, N0, P255 and M2, and the canonical text has one fixed order
// whatever the input's. Parsing and range are separate verdicts: R11 parses but is out of range,
// while R256 does not parse at all. When a part is repeated the last one wins, so R3/R4 gives R4.
// The address part is required.
const RouteCase kRouteCases[] = {
    {"KVOSEC:/I172.16.3.1/N2/R1", "KVOSEC:/R1/N2/P255/M2/I172.16.3.1", true},
    {"KVOSEC:/I172.16.3.1", "KVOSEC:/R8/N0/P255/M2/I172.16.3.1", true},
    {"KVOSEC:/R0/I172.16.3.1", "KVOSEC:/R0/N0/P255/M2/I172.16.3.1", false},
    {"KVOSEC:/R11/I172.16.3.1", "KVOSEC:/R11/N0/P255/M2/I172.16.3.1", false},
    {"KVOSEC:/P121/I1.2.3.4", "KVOSEC:/R8/N0/P121/M2/I1.2.3.4", false},
    {"KVOSEC:/M5/I1.2.3.4", "KVOSEC:/R8/N0/P255/M5/I1.2.3.4", false},
    {"KVOSEC:/N240/I1.2.3.4", "KVOSEC:/R8/N240/P255/M2/I1.2.3.4", false},
    {"KVOSEC:/R3/R4/I1.2.3.4/I5.6.7.8", "KVOSEC:/R4/N0/P255/M2/I5.6.7.8", true},
    {"KVOSEC:/I1.2.3.255", "KVOSEC:/R8/N0/P255/M2/I1.2.3.255", false},
    {"KVOSEC:/R1/N2", nullptr, false},
    {"KVOSEC:/R256/I1.2.3.4", nullptr, false},
    {"KVOSEC:/R/I1.2.3.4", nullptr, false},
    {"KVOSEC:/Rx/I1.2.3.4", nullptr, false},
    {"KVOSEC://I1.2.3.4", nullptr, false},
    {"KVOSEC:/X1/I1.2.3.4", nullptr, false},
    {"KVOSEC:/I12345678901234567", nullptr, false},
    {"KVOSEC:X/I1.2.3.4", nullptr, false},
};

TEST(DeviceNames, Routes) {
  for (const auto& c : kRouteCases) {
    const auto route = ParseRoute(c.text);
    // Fatal on purpose: the lines below dereference the route, so a wrong parse result must end
    // the test here.
    ASSERT_EQ(route.has_value(), c.canonical != nullptr) << c.text;
    if (!route) continue;
    EXPECT_EQ(CanonicalRoute(*route), c.canonical) << c.text;
    EXPECT_EQ(RouteInRange(*route), c.in_range) << c.text;
  }
  _stDvKvosecInfo out{};
  // The struct form applies the same defaults: the text names no R part, so bR comes out as 8.
  // Without an address part the call returns 0.
  EXPECT_EQ(dvDivKvosecInfo("KVOSEC:/M3/I10.0.0.1", &out), 1);
  EXPECT_EQ(out.bR, 8);
  EXPECT_EQ(out.bM, 3);
  EXPECT_STREQ(out.szIP, "10.0.0.1");
  EXPECT_EQ(dvDivKvosecInfo("KVOSEC:/M3", &out), 0);
}

TEST(DeviceNames, FileKinds) {
  const std::pair<const char*, std::int16_t> cases[] = {
      {"NCDataSampling", 4}, {"VelocityLoopAdjust", 0}, {"CopyNCParameter", 7}, {"ncdatasampling", -1},
      {"C:\\data\\x.txt", 11}, {"NCPRG/100", 8}, {"NCMDI/1", 9}, {"NCFILE/a", 10}, {"NCPRM/p", 12},
      {"x/NCPRG/100", -1}, {"", -1}, {"N:CPRG/1", 11}, {"/tmp/o1000.prg", 11}, {"tmp/o1000.prg", -1}};
  // Kinds depend on case and on how the name starts: "NCPRG/100" is 8, yet "x/NCPRG/100" is -1. A
  // leading slash or a single letter with a colon makes a path of kind 11, which is why "N:CPRG/1"
  // is not taken for a program.
  for (const auto& [name, kind] : cases) EXPECT_EQ(FileKindOfName(name), kind) << name;
}

// A reply as a controller sends it, size bytes long.
std::vector<std::uint8_t> Reply(std::size_t size, const char* ip, const char* version, const char* serial) {
  // Zero filling ends each shorter text with a NUL, because put copies none.
  std::vector<std::uint8_t> r(size, 0);
  auto put = [&](std::size_t at, const char* text, std::size_t width) {
    std::memcpy(r.data() + at, text, std::min(std::strlen(text), width));
  };
  // The last field ends at 64 + 16 = 80, so a smaller buffer stays all zeros instead of being
  // written past its end.
  if (size >= 80) {
    put(16, ip, 16);
    put(32, version, 32);
    put(64, serial, 16);
  }
  return r;
}

TEST(DiscoveryReply, Lengths) {
  EXPECT_TRUE(ParseReply(Reply(80, "127.0.0.1", "ZK5-2051K000-D0", "KV5-1")));
  EXPECT_TRUE(ParseReply(Reply(255, "127.0.0.1", "ZK5-2051K000-D0", "KV5-1")));
  // The upper limit lies between 255 and 256 bytes; a longer reply is refused whole, not cut.
  EXPECT_FALSE(ParseReply(Reply(256, "127.0.0.1", "ZK5-2051K000-D0", "KV5-1")));
  EXPECT_FALSE(ParseReply(Reply(300, "127.0.0.1", "ZK5-2051K000-D0", "KV5-1")));
  // A peer that closed without a byte: no bytes behind the reply at all
  // (the sanitizer build catches a copy from them).
  EXPECT_FALSE(ParseReply(std::span<const std::uint8_t>()));
  // 40 bytes: the IP text and the start of the version; the rest reads as zeros.
  auto short_reply = Reply(80, "10.0.0.2", "ZK5-2051K000-D0", "KV5-1");
  short_reply.resize(40);
  const auto parsed = ParseReply(short_reply);
  ASSERT_TRUE(parsed);
  // The version starts at byte 32, so a cut at 40 leaves 8 characters, just enough for the type
  // code 2051.
  EXPECT_EQ(parsed->version, "ZK5-2051");
  EXPECT_EQ(parsed->serial, "");
  EXPECT_EQ(parsed->type_code, 2051);
}

TEST(DiscoveryReply, FieldsAreBounded) {
  // A 32-character version and a 16-character serial fill their fields: no
  // NUL between them and after, and each is read to its width only.
  const char* version = "ZK5-2051K000-D0-ABCDEFGHIJKLMNOP";
  // Guards the literal: one character fewer would leave a NUL in the field and the test would no
  // longer cover a full one.
  ASSERT_EQ(std::strlen(version), 32u);
  auto r = Reply(128, "10.0.0.2", version, "SERIAL0123456789");
  // Fills bytes 80 to 127, so a serial read beyond its 16 bytes would pick up an x and fail the
  // comparison.
  std::memset(r.data() + 80, 'x', 48);
  const auto parsed = ParseReply(r);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->version, version);
  EXPECT_EQ(parsed->serial, "SERIAL0123456789");

  // One bad field refuses the whole reply: an empty address, 16 characters without an end, a name
  // that is no IPv4 address, or a control character in the version or serial.
  EXPECT_FALSE(ParseReply(Reply(128, "", "ZK5-2051K000-D0", "S")));
  EXPECT_FALSE(ParseReply(Reply(128, "1234567890123456", "ZK5-2051K000-D0", "S")));
  EXPECT_FALSE(ParseReply(Reply(128, "PCI0", "ZK5-2051K000-D0", "S")));
  EXPECT_FALSE(ParseReply(Reply(128, "10.0.0.2", "ZK5-2051\tK000", "S")));
  EXPECT_FALSE(ParseReply(Reply(128, "10.0.0.2", "ZK5-2051K000", "S\n1")));
  // An unreadable type code does not refuse the reply; it only becomes -1. The code must follow
  // "ZK5-" at the very start, and 0150 is read as decimal 150.
  EXPECT_EQ(ParseReply(Reply(128, "10.0.0.2", "ZK5-20x1K000", "S"))->type_code, -1);
  EXPECT_EQ(TypeCodeOfVersion("C1ZK5-0150"), -1);
  EXPECT_EQ(TypeCodeOfVersion("ZK5-0150K"), 150);
}

TEST(BroadcastList, FromInterfaces) {
  const InterfaceEntry interfaces[] = {
      {0x7F000001, 0xFF000000, true, true},    // lo
      {0xC0A80117, 0xFFFFFF00, true, false},   // 192.168.1.23/24
      {0x0A000005, 0xFF000000, false, false},  // down
      {0xAC100305, 0xFFFFF000, true, false},   // 172.16.3.5/20
      {0x0A0B0C0D, 0xFFFFFFFF, true, false},   // /32
  };
  // Each result is the address with its host bits set: 0xC0A80117 with mask 0xFFFFFF00 gives
  // 0xC0A801FF. Loopback and down interfaces drop out, the order is kept, and a /32 yields its own
  // address.
  EXPECT_EQ(BroadcastList(interfaces), (std::vector<std::uint32_t>{0xC0A801FF, 0xAC100FFF, 0x0A0B0C0D}));
  EXPECT_TRUE(BroadcastList({}).empty());
  // The entries are all equal, so filling a cap above one also relies on duplicates not being
  // merged.
  std::vector<InterfaceEntry> many(25, InterfaceEntry{0x0A000001, 0xFFFFFF00, true, false});
  EXPECT_EQ(BroadcastList(many).size(), kMaxBroadcast);
}

TEST(DiscoveryPorts, DefaultsAndOverrides) {
  const kyrtest::ScopedEnv queryPort("KYR_DISCOVERY_QUERY_PORT"), replyPort("KYR_DISCOVERY_REPLY_PORT"),
      programDir("KYR_PROGRAM_DIR");
  unsetenv("KYR_DISCOVERY_QUERY_PORT");
  unsetenv("KYR_DISCOVERY_REPLY_PORT");
  EXPECT_EQ(ReadDiscoveryPorts().query, 43815);
  EXPECT_EQ(ReadDiscoveryPorts().reply, 43816);
  setenv("KYR_DISCOVERY_QUERY_PORT", "5001", 1);
  // One above the largest port: it falls back to the default rather than wrapping to 0, and the
  // valid query port beside it still counts.
  setenv("KYR_DISCOVERY_REPLY_PORT", "65536", 1);
  EXPECT_EQ(ReadDiscoveryPorts().query, 5001);
  EXPECT_EQ(ReadDiscoveryPorts().reply, 43816);
  for (const char* bad : {"", "0", "-1", "12a", "100000"}) EXPECT_FALSE(PortOfText(bad)) << bad;
  EXPECT_EQ(PortOfText("65535"), 65535);
  // The environment wins over the file, so both variables must go before the ROZ.ini values can
  // show.
  unsetenv("KYR_DISCOVERY_QUERY_PORT");
  unsetenv("KYR_DISCOVERY_REPLY_PORT");

  // ROZ.ini [DevMgr] sets them; the environment overrides the setting.
  kyrtest::TempDir program;
  kyrtest::WriteText(program / "ROZ.ini", "[DevMgr]\nDiscoveryQueryPort=5002\nDiscoveryReplyPort=5003\n");
  setenv("KYR_PROGRAM_DIR", program.path().c_str(), 1);
  EXPECT_EQ(ReadDiscoveryPorts().query, 5002);
  EXPECT_EQ(ReadDiscoveryPorts().reply, 5003);
  // Overrides the file's 5003 for the reply port alone.
  setenv("KYR_DISCOVERY_REPLY_PORT", "5004", 1);
  EXPECT_EQ(ReadDiscoveryPorts().reply, 5004);
  unsetenv("KYR_DISCOVERY_REPLY_PORT");
}

TEST(DiscoveryAddress, SettingThenEnvironmentEmptyAsksEveryNetwork) {
  const kyrtest::ScopedEnv address("KYR_DISCOVERY_ADDRESS"), programDir("KYR_PROGRAM_DIR");
  unsetenv("KYR_DISCOVERY_ADDRESS");
  kyrtest::TempDir program;
  // The directory is still empty, so no ROZ.ini can supply an address yet.
  setenv("KYR_PROGRAM_DIR", program.path().c_str(), 1);
  // Neither set: the broadcast of every local network.
  EXPECT_FALSE(ReadDiscoveryAddress());
  kyrtest::WriteText(program / "ROZ.ini", "[DevMgr]\nDiscoveryAddress=127.0.0.1\n");
  EXPECT_EQ(ReadDiscoveryAddress(), 0x7F000001u);
  setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.2", 1);
  EXPECT_EQ(ReadDiscoveryAddress(), 0x7F000002u);
  // An empty variable leaves the setting; a text that is no address gives the broadcast.
  setenv("KYR_DISCOVERY_ADDRESS", "", 1);
  EXPECT_EQ(ReadDiscoveryAddress(), 0x7F000001u);
  setenv("KYR_DISCOVERY_ADDRESS", "1.2.3", 1);
  EXPECT_FALSE(ReadDiscoveryAddress());
  kyrtest::WriteText(program / "ROZ.ini", "[DevMgr]\nDiscoveryAddress=\n");
  // Removed so that the empty setting, not the malformed variable, decides the last result.
  unsetenv("KYR_DISCOVERY_ADDRESS");
  EXPECT_FALSE(ReadDiscoveryAddress());
}

}  // namespace
