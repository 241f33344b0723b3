// kyr-ncsim's command line: the seed of the measurement noise.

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

}  // namespace
