// kyr-ncsim's command line: the seed of the measurement noise, the speed of
// simulated time.

#include <gtest/gtest.h>

#include "testsupport/test_support.h"

namespace {

std::vector<std::string> Serve(const std::string& seed) {
  return {KYR_NCSIM_PROGRAM, "--machine", (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(),
          "--discovery-port", "0", "--seed", seed, "--print-endpoints"};
}

TEST(NcsimProgram, ASeedOfZeroOrMoreServesAnyOtherIsAUsageError) {
  {
    kyrtest::BackgroundProcess nc(Serve("18446744073"), "ncwire ");
    EXPECT_TRUE(nc.ok());
  }
  for (const char* bad : {"-1", "seven", ""}) {
    SCOPED_TRACE(bad);
    const auto run = kyrtest::RunProcess(Serve(bad));
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find("seed"), std::string::npos) << run.output;
  }
}

TEST(NcsimProgram, ASpeedFactorOrMaxServesAnythingElseIsAUsageError) {
  for (const char* good : {"max", "20", "0.5"}) {
    auto args = Serve("1");
    args.insert(args.end() - 1, {"--speed", good});
    kyrtest::BackgroundProcess nc(args, "ncwire ");
    EXPECT_TRUE(nc.ok()) << good;
  }
  for (const char* bad : {"0", "fast", "2000", "-1", ""}) {
    SCOPED_TRACE(bad);
    auto args = Serve("1");
    args.insert(args.end() - 1, {"--speed", bad});
    const auto run = kyrtest::RunProcess(args);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find("--speed"), std::string::npos) << run.output;
  }
}

}  // namespace
