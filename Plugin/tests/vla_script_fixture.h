#pragma once
// The fixture of VLAOPT32's words and tuning rules with scripted frequency
// responses: the demo machine simulated in the test process serves the NC
// parameters, a "VelocityLoopAdjust" file record runs the plug-in's words
// in the test process, and the measurement's calls answer from a script
// (the responses each measurement ends with, the NC's sampling state).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServoLink/Matrix.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsif/atsif_sampling.h"
#include "platform/folders.h"
#include "plugin_test_support.h"
#include "vla_eleven.h"
#include "vla_measure.h"
#include "vla_module.h"
#include "vla_words.h"

namespace plugintest {

// What the scripted measurement answers.
struct Script {
  std::int32_t smp_status = 3;
  int pre_check = 0;
  int end_code = 0;
  int measure_info = 0;
  int starts = 0;
  int execs = 0;
  // Called as each measurement ends, to set the matrices it leaves.
  std::function<void(Script&)> on_end;
  CMatrix response{3, 0}, peaks{3, 0}, gain_margin{1, 0}, phase_margin{2, 0}, cross{1, 0};
  // VGN1, FHz1 and SSF2 of X as each measurement ended.
  std::vector<std::int32_t> vgn1, fhz1, ssf2;
};

inline Script* g_script = nullptr;
inline ATS_HANDLE g_file = 0;

inline void Fill(CMatrix* m, int rows, const std::vector<std::vector<double>>& columns) {
  m->New(rows, static_cast<int>(columns.size()));
  for (std::size_t j = 0; j < columns.size(); ++j)
    for (int i = 0; i < rows; ++i) (*m)[i][static_cast<int>(j)] = columns[j][static_cast<std::size_t>(i)];
}

// A response of a loop without resonance: -20 dB, the phase at `phase`
// degrees, and from `crossing` Hz on at -200 degrees.
inline void FlatResponse(Script& s, double crossing = 0) {
  std::vector<double> frequencies;
  for (double f = 10; f <= 2250; f *= 1.25) frequencies.push_back(f);
  if (crossing > 0) frequencies.push_back(crossing);
  std::sort(frequencies.begin(), frequencies.end());
  std::vector<std::vector<double>> columns;
  for (const double f : frequencies) columns.push_back({f, -20, crossing > 0 && f >= crossing ? -200.0 : -90.0});
  Fill(&s.response, 3, columns);
}

inline std::int32_t ScriptServo(const char* name) {
  std::int32_t v = -1;
  atsifGetSVParam(g_file, 1, 1, name, &v);
  return v;
}

inline const vlaopt::MeasureCalls kScriptCalls = {
    [](ATS_HANDLE) { return g_script->pre_check; },
    [](ATS_HANDLE, std::int32_t, std::int32_t, std::int16_t) { return 0; },
    [](std::int32_t, char* flag) {
      *flag = 0;
      return 0;
    },
    [](ATS_HANDLE) { return 0; },
    [](ATS_HANDLE file) {
      static_cast<vlaopt::VlaPluginState*>(dvGetPluginData(file))->tuning_state = 3;
      return 0;
    },
    [](ATS_HANDLE) { return 0; },
    [](ATS_HANDLE) { return 1; },
    [](ATS_HANDLE) { return 1; },
    atscSyncSaveServoParams,
    [](ATS_HANDLE, std::int32_t) {
      ++g_script->starts;
      return 0;
    },
    [](ATS_HANDLE) {
      ++g_script->execs;
      return 0;
    },
    [](ATS_HANDLE) {
      Script& s = *g_script;
      s.vgn1.push_back(ScriptServo("VGN1"));
      s.fhz1.push_back(ScriptServo("FHz1"));
      s.ssf2.push_back(ScriptServo("SSF2"));
      if (s.on_end) s.on_end(s);
      return s.end_code;
    },
    atscSyncRestoreServoParams,
    [](ATS_HANDLE) { return g_script->measure_info; },
    [](ATS_HANDLE, int kind) -> CMatrix* {
      Script& s = *g_script;
      switch (kind) {
        case 0: return &s.response;
        case 2: return &s.peaks;
        case 4: return &s.gain_margin;
        case 5: return &s.phase_margin;
        case 6: return &s.cross;
        default: return nullptr;
      }
    },
    atscSyncCalcOutDataSize,
    [](ATS_HANDLE, std::int32_t* state) {
      *state = g_script->smp_status;
      return std::int32_t{0};
    },
    atsifSmpStop,
};

class VlaScriptFixture : public ControlFixture {
 protected:
  virtual ncsim::MachineDescription Machine() const { return atsiftest::Machine("zk5-demo.ini"); }
  void SetUp() override {
    OpenDevice(Machine());
    if (HasFatalFailure()) return;
    // The drive's registers answer only while the machine's time moves.
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    use_clock_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
    std::int32_t error = -1;
    file_ = dvOpenFile(device_, "VelocityLoopAdjust", nullptr, &error);
    ASSERT_NE(file_, 0u) << error;
    g_script = &script_;
    g_file = file_;
    FlatResponse(script_);
    vlaopt::UseCalls(&kScriptCalls);
    ASSERT_EQ(vlaopt::PluginInit(file_), 0) << kyrtest::ReadText(log_);
  }
  void TearDown() override {
    if (file_ != 0) {
      vlaopt::PluginClose(file_);
      dvCloseFile(file_);
    }
    vlaopt::UseCalls(nullptr);
    g_script = nullptr;
    use_clock_.reset();
    ControlFixture::TearDown();
  }
  std::int32_t Word(const char* word, const char* input = nullptr) {
    std::memset(output_, 0, sizeof output_);
    std::memset(error_, 0, sizeof error_);
    return vlaopt::PluginIoctl(file_, word, input, output_, error_);
  }
  long Output(const char* key) const {
    const char* at = std::strstr(output_, key);
    return at != nullptr ? std::strtol(at + std::strlen(key), nullptr, 10) : -9999;
  }
  std::int32_t Servo(const char* name) { return ScriptServo(name); }
  void SetServo(const char* name, std::int32_t value) { ASSERT_EQ(atsifSetSVParam(file_, 1, 1, name, value), 0); }
  // X of the axis kind with the VGN1 limit given, started.
  void Start(int kind, int limit) {
    const std::string setting = "PI1=\"$1-X\"&PI2=1&PI3=" + std::to_string(kind);
    ASSERT_EQ(Word("SET_VLA_SETTING", setting.c_str()), 0) << error_;
    const std::string up = "PI1=\"$1-X\"&PI2=" + std::to_string(limit);
    ASSERT_EQ(Word("SET_VLA_VGN_UPLIMIT", up.c_str()), 0) << error_;
    ASSERT_EQ(Word("START_VLA"), 0) << kyrtest::ReadText(log_);
  }
  // Polls until status 5 or a nonzero code; the stages seen in percent.
  std::int32_t PollToEnd(int max_polls = 2000) {
    for (int i = 0; i < max_polls; ++i) {
      const std::int32_t rc = Word("GET_VLA_STATUS");
      if (rc != 0) return rc;
      percents_.push_back(static_cast<int>(Output("PO1=")));
      if (Output("PO2=") == 5) return 0;
    }
    return -1;
  }
  // Polls until the reported percent reaches `percent`.
  void PollTo(long percent) {
    for (int i = 0; i < 2000 && Output("PO1=") != percent; ++i) ASSERT_EQ(Word("GET_VLA_STATUS"), 0) << output_;
    ASSERT_EQ(Output("PO1="), percent);
  }
  // ROZ.ini of the test's own program folder, the engine's libraries linked.
  void Settings(const std::string& text) {
    const auto folder = dir_ / "program";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(platform::ProgramFolder()))
      if (entry.path().extension() == ".so" && !std::filesystem::exists(folder / entry.path().filename()))
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    kyrtest::WriteText(folder / "ROZ.ini", text);
    setenv("KYR_PROGRAM_DIR", folder.c_str(), 1);
  }

  kyrtest::ScopedEnv program_dir_{"KYR_PROGRAM_DIR"};
  std::unique_ptr<atsiftest::ModelClock> clock_;
  std::unique_ptr<platform::ScopedClockOverride> use_clock_;
  Script script_;
  ATS_HANDLE file_ = 0;
  std::vector<int> percents_;
  char output_[256] = {};
  char error_[256] = {};
};

}  // namespace plugintest
