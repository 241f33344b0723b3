// modalsink.ini: the limits and the shutdown peers, and what a bad value gives.
#include <gtest/gtest.h>

#include "modalsink/settings.h"
#include "testsupport/test_support.h"

namespace {

using modalsink::LoadSettings;

TEST(Settings, ValuesOfTheFileAndDefaults) {
  kyrtest::TempDir dir;
  std::vector<std::string> log;
  auto keep = [&log](const std::string& line) { log.push_back(line); };
  // A file that does not exist gives the defaults and logs nothing.
  auto defaults = LoadSettings(dir / "missing.ini", keep);
  EXPECT_EQ(defaults.limits.listen_address, "127.0.0.1");
  EXPECT_EQ(defaults.limits.idle_timeout_ms, 10000);
  EXPECT_EQ(defaults.limits.max_message, 1u << 20);
  EXPECT_EQ(defaults.limits.max_connections, 64);
  EXPECT_EQ(defaults.limits.receive_timeout_ms, 5000);
  EXPECT_EQ(defaults.max_peer_area_bytes, 1u << 20);
  EXPECT_TRUE(defaults.shutdown_peers.empty());
  EXPECT_TRUE(log.empty());

  // Each value differs from its default, so a key that was not read would show up below.
  kyrtest::WriteText(dir / "modalsink.ini",
                     "[ModalSink]\nListenAddress=10.1.2.3\nMaxMessageBytes=4096\nMaxConnections=8\n"
                     "ReceiveTimeoutMs=250\nIdleTimeoutMs=700\nMaxPeerAreaBytes=65536\nShutdownPeers=10.0.0.1, 10.0.0.2,,nc-host,10.0.0.300\n");
  auto s = LoadSettings(dir / "modalsink.ini", keep);
  EXPECT_EQ(s.limits.listen_address, "10.1.2.3");
  EXPECT_EQ(s.limits.idle_timeout_ms, 700);
  EXPECT_EQ(s.limits.max_message, 4096u);
  EXPECT_EQ(s.limits.max_connections, 8);
  EXPECT_EQ(s.limits.receive_timeout_ms, 250);
  EXPECT_EQ(s.max_peer_area_bytes, 65536u);
  // Of the five items, the space before the second is trimmed and the empty one between the commas
  // is dropped without a log line. The host name and the address with 300 in it are left out and
  // logged, which makes the two lines counted next.
  EXPECT_EQ(s.shutdown_peers, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(log.size(), 2u);  // the two texts that are no addresses
}

// One line for the ini file, and a text that the single log line it causes must contain; the log
// line may say more around it.
struct BadCase {
  const char* line;
  const char* reported;
};
const BadCase kBad[] = {
    {"MaxConnections=0", "MaxConnections=0 is not a number from 1 to 1000; 64 is used"},
    {"MaxMessageBytes=12kB", "MaxMessageBytes=12kB is not a number"},
    {"MaxPeerAreaBytes=1000", "MaxPeerAreaBytes=1000 is not a number from 40960"},
    {"ListenAddress=any", "ListenAddress=any is not an IPv4 address"},
};

TEST(Settings, ABadValueIsReportedAndTheDefaultKept) {
  kyrtest::TempDir dir;
  for (const auto& c : kBad) {
    std::vector<std::string> log;
    // The file is rewritten and the log starts empty for each case, so the count of one belongs to
    // this line alone.
    kyrtest::WriteText(dir / "modalsink.ini", std::string("[ModalSink]\n") + c.line + "\n");
    auto s = LoadSettings(dir / "modalsink.ini", [&log](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(log.size(), 1u) << c.line;
    EXPECT_NE(log[0].find(c.reported), std::string::npos) << log[0];
    // These are checked after every case, so a bad value for one key must not disturb the others
    // either.
    EXPECT_EQ(s.limits.max_connections, 64);
    EXPECT_EQ(s.max_peer_area_bytes, 1u << 20);
    EXPECT_EQ(s.limits.listen_address, "127.0.0.1");
  }
}

}  // namespace
