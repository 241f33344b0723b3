#pragma once
// The core interface with its measurement operations opened up, on an open
// scripted NC with function-file words and program files.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "ProgramFileEngine.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace coreiftest {

class MeasureCoreIF : public TestCoreIF {
 public:
  using CKYR2ViewCoreIF::BuildOneAxisWatchParam;
  using CKYR2ViewCoreIF::BuildWatchDataParams;
  using CKYR2ViewCoreIF::DeleteNCProgram;
  using CKYR2ViewCoreIF::GetMeasureSamplingData;
  using CKYR2ViewCoreIF::GetNCSmpBuffer;
  using CKYR2ViewCoreIF::GetNCSmpData;
  using CKYR2ViewCoreIF::GetNCTrigger;
  using CKYR2ViewCoreIF::GetWatchOutParams;
  using CKYR2ViewCoreIF::InitChannelSetting;
  using CKYR2ViewCoreIF::SetNCSSmpBuffer;
  using CKYR2ViewCoreIF::SetNCSSmpData;
  using CKYR2ViewCoreIF::SetNCSTrigger;
  using CKYR2ViewCoreIF::SetWatchOutParams;
  using CKYR2ViewCoreIF::WatchNumbers;
  using CKYR2ViewCoreIF::m_nPrgSysNo;
};

// A channel in use.
inline _stChannelSetting Channel(int sys, const char* axis, int curveType, int number) {
  _stChannelSetting c;
  c.Check = 1;
  c.SysNo = sys;
  c.AxisName = QString::fromUtf8(axis);
  c.CuverType = curveType;
  c.NCChannelNo = number;
  return c;
}

class MeasureNc : public testing::Test {
 protected:
  void SetUp() override {
    engine_.ncs["127.0.0.1"] = {};
    ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
    engine_.calls.clear();
  }
  void DeviceWord(const std::string& key, const std::string& answer, std::int32_t code = 0) {
    engine_.words[key] = {code, answer};
  }
  // The key is a word alone or a word with its exact input, and a nonzero code makes the operation
  // fail with that code.
  void FileWord(const std::string& key, const std::string& answer, std::int32_t code = 0) {
    engine_.file_words[key] = {code, answer};
  }
  // Opens the sampling function file, as the operations do on demand.
  void OpenSampling() {
    ASSERT_EQ(core_.OpenFileHandle("NCDataSampling"), 0u);
    engine_.calls.clear();
  }
  std::vector<std::string> LogLines(const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.Messages())
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  }

  // Members are destroyed in reverse order, so the core goes first, while the engine and the log
  // still exist. Keep this order.
  AppLog log_;
  ProgramFileEngine engine_;
  MeasureCoreIF core_;
};

}  // namespace coreiftest
