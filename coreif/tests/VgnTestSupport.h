#pragma once
// The core interface with its adjustment operations opened up, on an open
// scripted NC with function-file words.

#include <gtest/gtest.h>

#include <cstring>

#include "CoreTestSupport.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "coreif/EngineCall.h"
#include "FileWordEngine.h"

namespace coreiftest {

class VgnCoreIF : public TestCoreIF {
 public:
  using CKYR2ViewCoreIF::BuildAdjustParams;
  using CKYR2ViewCoreIF::BuildVGNParams;
  using CKYR2ViewCoreIF::GetParamMapID;
  using CKYR2ViewCoreIF::GetParamValue;
  using CKYR2ViewCoreIF::GetSpeedDrivenParamInfo;
  using CKYR2ViewCoreIF::GetVGNAdjustedData;
  using CKYR2ViewCoreIF::GetVGNFRSAdjustedParams;
  using CKYR2ViewCoreIF::GetVGNParams;
  using CKYR2ViewCoreIF::GetVGNUpLimit;
  using CKYR2ViewCoreIF::ParseVGNAdjustedInfo;
  using CKYR2ViewCoreIF::ReadVGNParams;
  using CKYR2ViewCoreIF::SaveVGNFRSAdjustedInfo;
  using CKYR2ViewCoreIF::SaveVGNFRSAdjustedParams;
  using CKYR2ViewCoreIF::SetVlaParams;
};

// A text in a new block, as the engine-file reader makes one.
inline std::unique_ptr<char[]> Block(const std::string& text) {
  std::unique_ptr<char[]> block(new char[text.size() + 1]);
  std::memcpy(block.get(), text.c_str(), text.size() + 1);
  return block;
}

class OpenNc : public testing::Test {
 protected:
  void SetUp() override {
    engine_.ncs["127.0.0.1"] = {};
    ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
    engine_.calls.clear();
  }
  void DeviceWord(const std::string& key, const std::string& answer, std::int32_t code = 0) {
    engine_.words[key] = {code, answer};
  }
  void FileWord(const std::string& key, const std::string& answer, std::int32_t code = 0) {
    engine_.file_words[key] = {code, answer};
  }
  // The log messages that begin with `start`.
  std::vector<std::string> LogLines(const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.Messages())
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  }

  AppLog log_;
  FileWordEngine engine_;
  VgnCoreIF core_;
};

}  // namespace coreiftest
