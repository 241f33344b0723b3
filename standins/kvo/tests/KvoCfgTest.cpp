/*
 * Checks the machine configuration through the kvocfg functions, each test starting from an ini
 * file it writes itself. The settings are held by the process, so the fixture points KYR_KVOCFG at
 * the file and reloads, then reloads again without it afterwards. Addresses carry the machine
 * number in their top byte, while the index functions count from 0.
 */
#include "kvo/kvocfg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "testsupport/test_support.h"

namespace {

class KvoCfg : public testing::Test {
 protected:
  // The reload comes last because it has to see both the finished file and the changed
  // environment.
  void Use(const std::string& text) {
    kyrtest::WriteText(dir_ / "kvocfg.ini", text);
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    unsetenv("KYR_NCWIRE");
    kvocfgReload();
  }
  // Runs while dir_ still exists; the reload keeps this test's machines from reaching the next
  // one.
  void TearDown() override {
    unsetenv("KYR_KVOCFG");
    kvocfgReload();
  }
  kyrtest::TempDir dir_;
  kyrtest::ScopedEnv config_{"KYR_KVOCFG"}, wire_{"KYR_NCWIRE"};
};

TEST_F(KvoCfg, MachinesFromTheFile) {
  Use("[System]\nNcWire=/run/x.sock\nWireTimeout=250\nNcDeadline=4\nOnNcComputer=0\n"
      "[Machine01]\nModel=ZK5\nIP=127.0.0.1\n[Machine0a]\nName=M10:\nKind=1\nModel=ZK3\nNcWire=/run/y.sock\n");
  char model[40];
  EXPECT_EQ(kvocfgCheckAddress(0x01000000, model), 1);
  EXPECT_STREQ(model, "ZK5");
  // The low bytes do not affect the lookup: 0x0a000100 and 0x0a000000 both mean machine 10.
  EXPECT_EQ(kvocfgCheckAddress(0x0a000100, model), 1);
  EXPECT_STREQ(model, "ZK3");
  EXPECT_EQ(kvocfgCheckAddress(0x02000000, model), 0);
  EXPECT_EQ(kvocfgCheckAddress(0, model), 0);
  // The section number is hexadecimal: Machine0a is machine 10, which has index 9.
  EXPECT_EQ(kvocfgMachineIndex(0x0a000000), 9);
  EXPECT_EQ(kvocfgMachineIndex(0x02000000), -1);
  // Names match without regard to case, as the file says "M10:".
  EXPECT_EQ(kvocfgMachineIndexOfName("m10:"), 9);
  EXPECT_EQ(kvocfgAddressOfPath("M10:\\PRG\\USER\\"), 0x0a000000u);
  EXPECT_EQ(kvocfgAddressOfPath("M07:\\PRG\\"), 0u);
  char names[255 * 5];
  // Each name takes five bytes, four characters and the end mark, so the second starts at names +
  // 5. Machine01 has no Name key and is listed as "M01:".
  EXPECT_EQ(kvocfgMachineList(names), 2);
  EXPECT_STREQ(names, "M01:");
  EXPECT_STREQ(names + 5, "M10:");
  std::int32_t kind = 0;
  std::uint32_t loader = 0;
  EXPECT_EQ(kvocfgMachineKind(9, &kind, &loader), 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(kvocfgIsReachedByIp(0x01000000), 1);
  EXPECT_EQ(kvocfgIsReachedByIp(0x0a000000), 0);
  std::uint8_t ip[4];
  EXPECT_EQ(kvocfgIpAddress(0x01000000, ip, nullptr), 1);
  EXPECT_EQ(ip[0], 127);
  EXPECT_EQ(ip[3], 1);
  EXPECT_EQ(kvocfgIpAddress(0x0a000000, ip, nullptr), 0) << "no IP text";
  char endpoint[64];
  EXPECT_EQ(kvocfgWireEndpoint(0x01000000, endpoint, sizeof endpoint), 1);
  EXPECT_STREQ(endpoint, "/run/x.sock");
  // A machine's own NcWire wins over the one in [System], which machine 1 above falls back to.
  EXPECT_EQ(kvocfgWireEndpoint(0x0a000000, endpoint, sizeof endpoint), 1);
  EXPECT_STREQ(endpoint, "/run/y.sock");
  EXPECT_EQ(kvocfgWireTimeout(), 250);
  EXPECT_EQ(kvocfgNcDeadline(), 4);
  EXPECT_EQ(kvocfgOnNcComputer(), 0);
}

TEST_F(KvoCfg, DefaultMachineAndRegisteredBlocks) {
  Use("; nothing configured\n");
  EXPECT_EQ(kvocfgCheckAddress(0x01000000, nullptr), 1) << "machine 1 without configuration";
  EXPECT_EQ(kvocfgWireTimeout(), 5000);
  EXPECT_EQ(kvocfgNcDeadline(), 30);
  EXPECT_EQ(kvocfgCheckAddress(0x03000000, nullptr), 0);
  // The address text starts at offset 4 of the block; the 10 bytes copied are its nine characters
  // and the end mark.
  std::uint8_t block[36] = {4};
  std::memcpy(block + 4, "127.0.0.7", 10);
  EXPECT_EQ(kvocfgRegisterConnection(0x03000000, block), 1);
  EXPECT_EQ(kvocfgCheckAddress(0x03000000, nullptr), 1);
  std::uint8_t ip[4];
  EXPECT_EQ(kvocfgIpAddress(0x03000000, ip, nullptr), 1);
  EXPECT_EQ(ip[3], 7);
  kvocfgReload();
  EXPECT_EQ(kvocfgCheckAddress(0x03000000, nullptr), 0) << "registrations live in the process only";
}

TEST_F(KvoCfg, SettingsAndTexts) {
  Use("");
  EXPECT_EQ(kvocfgSetSwitch(2), 0);
  EXPECT_EQ(kvocfgSetSwitch(1), 1);
  EXPECT_EQ(kvocfgGetSwitch(), 1);
  EXPECT_EQ(kvocfgSetNumber(42), 1);
  EXPECT_EQ(kvocfgGetNumber(), 42);
  EXPECT_EQ(kvocfgSetText("hello"), 1);
  char text[300];
  EXPECT_EQ(kvocfgGetText(text), 1);
  EXPECT_STREQ(text, "hello");
  // The first argument is an index: 0 is machine 1, present even without configuration, and 7 is
  // machine 8.
  EXPECT_EQ(kvocfgSetCacheEntryCount(0, 500), 1);
  EXPECT_EQ(kvocfgCacheEntryCount(0), 500);
  EXPECT_EQ(kvocfgSetCacheEntryCount(7, 500), 0) << "machine 8 is not configured";
}

}  // namespace
