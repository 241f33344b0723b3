// The sampling-data header and buffer of a load, read by python's struct and
// numpy (interop/smp_buffer_check.py), against the text stream of the same
// data.

#include <string>
#include <vector>

#include "ncs_data.h"
#include "ncs_run_fixture.h"
#include "testsupport/test_support.h"

namespace {

// Samples a run, loads it back from the NC and writes the load's header, its sample buffer and the
// text stream to three files for a Python process to compare. That process's exit code of 0 is the
// pass, and its output becomes the failure message.
class NcsInterop : public plugintest::NcsRunFixture {};

TEST_F(NcsInterop, HeaderAndBufferReadByStructAndNumpyAgreeWithTheStream) {
  KYR_REQUIRE_PYTHON("numpy");
  SampleX();
  DescribeChannels();
  ASSERT_EQ(Word("LOAD_NCS_SMPFILE"), 0) << kyrtest::ReadText(log_);
  // This word must come before the header and buffer are fetched, since a load's data are not
  // converted until the status is asked.
  ASSERT_EQ(Word("GET_NCS_LOAD_STATUS"), 0);
  ASSERT_STREQ(output_, "PO1=2");
  const std::string stream = ReadAll(4096);

  ncsmpx::NcsSmpDataHeader header{};
  ASSERT_EQ(atpnGetSmpDataHeader(file_, &header), 0);
  const auto* buffer = static_cast<const char*>(atpnGetSmpDataBuffAddr(file_));
  ASSERT_NE(buffer, nullptr);
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "header.bin", std::string(reinterpret_cast<const char*>(&header), sizeof header));
  // The length is given because the bytes hold zeros; 3 rows of 2 channels make 48.
  kyrtest::WriteText(dir / "buffer.bin", std::string(buffer, header.count * header.channels * sizeof(double)));
  kyrtest::WriteText(dir / "stream.txt", stream);
  const auto script = kyrtest::SourceDir() / "Plugin" / "tests" / "interop" / "smp_buffer_check.py";
  const auto result = kyrtest::RunProcess({"/usr/bin/python3", "-B", script.string(), (dir / "header.bin").string(),
                                           (dir / "buffer.bin").string(), (dir / "stream.txt").string()});
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

}  // namespace
