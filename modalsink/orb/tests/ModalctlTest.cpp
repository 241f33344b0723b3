/*
 * Runs the command line tool KYR_MODALCTL in processes of its own and compares its output and exit
 * codes. The first test keeps one server process running, takes its reference from the first line
 * it prints, and starts a client process for each call. The second needs no server: it builds and
 * parses a reference and passes bad arguments.
 */
#include <gtest/gtest.h>

#include "orb_test_peer.h"

namespace {

// The exit code is dropped, so a failed call shows only through its text.
std::string Call(const std::string& target, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {KYR_MODALCTL, "call", target};
  argv.insert(argv.end(), args.begin(), args.end());
  return kyrtest::RunProcess(argv).output;
}

}  // namespace

TEST(Modalctl, ServeAndCallPrintTheirResults) {
  // The port is picked beforehand because the corbaloc targets below must name it.
  std::uint16_t port = orbtest::FreePort();
  kyrtest::LineProcess server({KYR_MODALCTL, "serve", "--port", std::to_string(port), "--listen", "127.0.0.1",
                               "--host", "127.0.0.1", "-t", "2"});
  std::string ior = server.Line();
  ASSERT_TRUE(ior.starts_with("ior IOR:")) << ior;
  const std::string base = "corbaloc:iiop:1.0@127.0.0.1:" + std::to_string(port) + "/";
  // The percent escapes spell the object key byte by byte, so %01%00%00%00 is the key 01000000.
  // The servant cuts a count of 999 to 564 and refuses 565 with errorNo 1. Oneway operations have
  // no result, so they print just "sent".
  struct Case {
    std::string target;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {base + "%01%00%00%00", {"get-config", "10", "0", "2"}, "result 0 countSet 10 areaSize 40960\n"},
      {ior.substr(4), {"get-config", "999", "0", "2"}, "result 0 countSet 564 areaSize 40960\n"},
      {base + "%01%00%00%00", {"first-regist1", "1", "565", "0", "0", "1:2:3:4:5:6", "00ff"},
       "user exception IDL:ncModalException:1.0 errorNo 1\n"},
      {base + "%01%00%00%00", {"shutdown", "1"}, "user exception IDL:ncModalException:1.0 errorNo 10\n"},
      {base + "%07%00%00%00", {"shutdown", "1"},
       "system exception IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0 minor -3580 completion 1\n"},
      {base + "%01%00%00%00", {"area-free1", "3", "1,2"}, "sent\n"},
      {base + "%01%00%00%00", {"bulk-send2", "3", "t", "1:2:3:4:5:6:7:8", "ab"}, "sent\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.target, c.args), c.out) << c.args[0];
  // The servant printed every call it served, with the caller's address.
  std::vector<std::string> lines;
  for (int i = 0; i < 7; ++i) lines.push_back(server.Line());  // the port and six calls (slot 7 reaches no servant)
  EXPECT_EQ(lines[0], "port " + std::to_string(port));
  // Searched for instead of indexed, since a oneway client can finish before the servant has
  // printed its call.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "call modalAreaFree1 3 1,2 127.0.0.1"), lines.end());
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

TEST(Modalctl, ReferencesAndBadArguments) {
  auto ior = kyrtest::RunProcess({KYR_MODALCTL, "ior", "--host", "abcdefghi", "--port", "2000", "--key", "01000000"});
  ASSERT_EQ(ior.exit_code, 0);
  // In the hex text 01 is the little-endian flag, followed by three padding bytes and the length
  // 0x10: the 15 characters of IDL:ncModal:1.0 and a zero.
  EXPECT_TRUE(ior.output.starts_with("IOR:0100000010000000")) << ior.output;
  // The last character is the newline the tool printed, which is not part of the reference.
  auto parsed = kyrtest::RunProcess({KYR_MODALCTL, "parse-ior", ior.output.substr(0, ior.output.size() - 1)});
  EXPECT_EQ(parsed.output, "type IDL:ncModal:1.0\niiop 1.0\nhost abcdefghi\nport 2000\nkey 01000000\n");
  // In turn: a missing port, a key with a non-hex digit, an unusable target, too few arguments and
  // an unknown command. Naming the vector type in the first element lets the list's type be
  // deduced.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"ior", "--host", "h"},
                                              {"ior", "--host", "h", "--port", "1", "--key", "0g"},
                                              {"call", "nowhere", "get-config", "1", "2", "3"},
                                              {"call", "corbaloc::127.0.0.1:9/x", "get-config", "1"},
                                              {"frobnicate"}}) {
    auto r = kyrtest::RunProcess([&] {
      std::vector<std::string> argv = {KYR_MODALCTL};
      argv.insert(argv.end(), bad.begin(), bad.end());
      return argv;
    }());
    EXPECT_EQ(r.exit_code, 2) << bad[0] << " " << r.output;
  }
}
