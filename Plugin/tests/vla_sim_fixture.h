#pragma once
// The fixture of VLAOPT32's runs on the simulated demo machine in the test
// process: its waits move the machine on, a "VelocityLoopAdjust" file
// through the control library, and the eleven parameters a run may change.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "atsif/atsif_adjust.h"
#include "plugin_test_support.h"
#include "vla_eleven.h"

namespace plugintest {

class VlaSimFixture : public PluginRunFixture {
 protected:
  VlaSimFixture() : PluginRunFixture("VelocityLoopAdjust") {}
  void SetUp() override {
    OpenDemo();
    if (HasFatalFailure()) return;
    file_ = Open();
    ASSERT_NE(file_, 0u);
  }
  // A word; the NC requests it made are kept in run_seen_.
  std::int32_t Word(const char* word, const char* input = nullptr) {
    output_[0] = error_[0] = '\0';
    const std::size_t from = seen_.size();
    const std::int32_t rc = atpnIoctlFile(file_, word, input, output_, error_);
    run_seen_.insert(run_seen_.end(), seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end());
    return rc;
  }
  // X set up for a run with the given VGN1 upper limit.
  void SetUpX(const char* limit = "200") {
    ASSERT_EQ(Word("SET_VLA_SETTING", "PI1=\"$1-X\"&PI2=1&PI3=7"), 0) << error_;
    ASSERT_EQ(Word("SET_VLA_VGN_UPLIMIT", (std::string("PI1=\"$1-X\"&PI2=") + limit).c_str()), 0) << error_;
  }
  std::vector<std::int32_t> Eleven(std::int32_t system = 1, std::int32_t axis = 1) {
    std::vector<std::int32_t> values;
    for (const char* name : kElevenParameters) {
      std::int32_t v = -1;
      EXPECT_EQ(atsifGetSVParam(file_, system, axis, name, &v), 0) << name;
      values.push_back(v);
    }
    return values;
  }
  std::int32_t Servo(const char* name) {
    std::int32_t v = -1;
    EXPECT_EQ(atsifGetSVParam(file_, 1, 1, name, &v), 0) << name;
    return v;
  }
  // Polls as the caller does until the run ends (status 5 or a nonzero
  // code), -1 when it does neither. An excitation armed for the operator's
  // cycle start (status 1) gets it, as at the machine.
  std::int32_t PollToEnd(int max_polls = 4000) {
    for (int i = 0; i < max_polls; ++i) {
      const std::int32_t rc = Word("GET_VLA_STATUS");
      if (rc != 0) return rc;
      statuses_.push_back(output_);
      if (Output("PO2=") == 5) return 0;
      if (Output("PO2=") == 1) atsifCycleStart(file_);
    }
    return -1;
  }

  std::vector<std::string> statuses_;
  std::vector<atsiftest::Seen> run_seen_;
};

}  // namespace plugintest
