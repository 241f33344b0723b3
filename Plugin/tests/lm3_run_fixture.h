#pragma once
// The fixture of the lost-motion plug-in's tests: the simulated demo
// machine in the test process, whose waits move it on, a
// "Lostmotion3Adjust" file through the control library, four short test
// programs on the NC (a dwell, two laps, a dwell, two faster laps) and the
// six adjusted parameters of X and Y and the machine compensation read
// straight from the machine.

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ServoLink/Matrix.h"
#include "atsif/atsif_sampling.h"
#include "ncsim/motion.h"
#include "ncsim/nc_codes.h"
#include "plugin_test_support.h"

namespace plugintest {

// SV numbers of SSF1, SSF5, LMC1, LMCk, LMCc, TOF.
inline constexpr int kLm3Sv[6] = {27, 82, 16, 85, 86, 32};
using Lm3Params = std::array<std::int32_t, 6>;

// The NC's own failure of a data request or of the sampling file's open
// and reads; 0 for the requests left alone.
inline std::int32_t Refusal(std::uint32_t request) {
  if (request == atsiftest::kReqGetData) return ncsim::kDataReadFailed;
  if (request == atsiftest::kReqSetData) return ncsim::kDataWriteRefused;
  if (request == 273) return ncsim::FileCode(0x01, ncsim::kFileNotFound);
  if (request == 274) return ncsim::FileCode(0x02, ncsim::kFileNotFound);
  return 0;
}

class Lm3Fixture : public PluginRunFixture {
 protected:
  Lm3Fixture() : PluginRunFixture("Lostmotion3Adjust") {}
  void SetUp() override {
    atcmSetSmpDataBuffSize(1024);
    OpenDemo();
    if (HasFatalFailure()) return;
    WritePrograms(2.0, 3000, 6000);
    file_ = Open();
    ASSERT_NE(file_, 0u);
  }
  void Program(const char* name, const std::string& text) {
    const auto folder = dir_.path() / "fs" / "M01" / "PRG" / "USER";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << text;
  }
  // Two laps of radius r in the XY plane at feed f, from the circle's
  // right-hand point.
  static std::string Laps(double r, double f) {
    char text[200];
    std::snprintf(text, sizeof text, "G91 G17\nG02 X0 Y0 I%g J0 F%g\nG02 X0 Y0 I%g J0\nM30\n", -r, f, -r);
    return text;
  }
  void WritePrograms(double r, double low, double high) {
    Program("LM3A", "G04 X0.1\nM30\n");
    Program("LM3B", Laps(r, low));
    Program("LM3C", "G04 X0.1\nM30\n");
    Program("LM3D", Laps(r, high));
  }
  // A word; the NC requests it made are kept in run_seen_.
  std::int32_t Word(const char* word, const char* input = nullptr) {
    output_[0] = error_[0] = '\0';
    const std::size_t from = seen_.size();
    const std::int32_t rc = atpnIoctlFile(file_, word, input, output_, error_);
    run_seen_.insert(run_seen_.end(), seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end());
    return rc;
  }
  void Configure(const char* setting = "PI1=$1-X&PI2=$1-Y") {
    ASSERT_EQ(Word("SET_LM3_SETTING", setting), 0) << error_;
    ASSERT_EQ(Word("SET_LM3_PRG", "PI1=NCPRG/LM3A&PI2=NCPRG/LM3B&PI3=NCPRG/LM3C&PI4=NCPRG/LM3D&PI5=2&PI6=2"), 0)
        << error_;
  }
  // The operator's cycle start for the first test program of system 1.
  void PressCycleStart() { model_->SetItem(ncsim::ItemKey{1300, 3, 1, 0}, ncsim::ItemValue::Integer(3, 1)); }
  // Polls until the run ends: the (percent, status) pairs seen. The cycle
  // start is pressed while the run waits for the first program.
  std::vector<std::pair<long, long>> PollToEnd(int most = 4000, std::int32_t* code = nullptr) {
    std::vector<std::pair<long, long>> seen;
    for (int i = 0; i < most; ++i) {
      const std::int32_t rc = Word("GET_LM3_STATUS");
      seen.emplace_back(Output("PO1="), Output("PO2="));
      if (seen.back().second == 1 && (seen.size() == 1 || seen[seen.size() - 2].second != 1)) PressCycleStart();
      if (rc != 0 || seen.back().second == 5 || seen.back().second == -1) {
        if (code != nullptr) *code = rc;
        break;
      }
    }
    return seen;
  }
  Lm3Params Params(int axis) {
    Lm3Params p{};
    for (int k = 0; k < 6; ++k) p[k] = ItemValue(40, kLm3Sv[k] - 1, 0, axis);
    return p;
  }
  // The machine compensation values (pitch error, backlash and the
  // compensation switches of the demo machine's items).
  std::vector<std::int64_t> MachineComp() const {
    std::vector<std::int64_t> values;
    auto add = [&](int section, int subsection, int axis) {
      const auto v = model_->Item(ncsim::ItemKey{section, subsection, 0, axis});
      values.push_back(v ? v->integer : -99999);
    };
    for (int k = 1; k <= 28; ++k) add(53, 141 + k, 0);
    for (int a = 1; a <= 4; ++a) add(59, 63, a), add(59, 64, a);
    for (int j = 0; j < 32; ++j) add(55, 105700 + 2 * j, 0);
    return values;
  }
  // The NC's last sampling file as the run reads a set: 7 rows (time in
  // seconds, then position, speed and third channel of axis 1 and 2).
  CMatrix RecordedSet() {
    CMatrix set(0, 0);
    AtsifSmpFileStat stat{};
    std::int32_t handle = -1;
    const std::int32_t lines = atsifGetCHSmpDataLine(file_);
    if (atsifGetSmpFile(file_) != 0 || lines <= 0 || atsifStatSmpFile(file_, 0, &stat) != 0 ||
        atsifOpenSmpFile(file_, &handle) != 0)
      return set;
    set.ReNew(7, lines);
    for (int r = 0; r < lines; ++r) {
      double values[6] = {};
      std::int32_t count = 0;
      if (atsifReadSmpFileDouble(file_, handle, values, 6, &count) != 0 || count != 6) break;
      set[0][r] = r * stat.dPeriod / 1000;
      for (int c = 0; c < 6; ++c) set[1 + c][r] = values[c];
    }
    atsifCloseSmpFile(file_, handle);
    return set;
  }
  void SetParams(int axis, const Lm3Params& p) {
    for (int k = 0; k < 6; ++k) model_->SetItem(ncsim::ItemKey{40, kLm3Sv[k] - 1, 0, axis}, ncsim::ItemValue::Integer(2, p[k]));
  }

  std::vector<atsiftest::Seen> run_seen_;
};

}  // namespace plugintest
