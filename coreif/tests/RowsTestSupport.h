#pragma once
// The core interface with its row, lost-motion and parameter-read
// operations opened up, on an open scripted NC that answers parameter
// reads by address.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "ParamEchoEngine.h"

namespace coreiftest {

class RowsCoreIF : public TestCoreIF {
 public:
  using CKYR2ViewCoreIF::BuildParams;
  using CKYR2ViewCoreIF::DeleteSPSynParams;
  using CKYR2ViewCoreIF::GetArbitraryPrgParams;
  using CKYR2ViewCoreIF::GetLM3AdjustedParams;
  using CKYR2ViewCoreIF::GetLM3Params;
  using CKYR2ViewCoreIF::GetMeasureCircleParams;
  using CKYR2ViewCoreIF::GetNCParams;
  using CKYR2ViewCoreIF::GetParamsInfo;
  using CKYR2ViewCoreIF::GetParamsType;
  using CKYR2ViewCoreIF::GetSPAxisSynParams;
  using CKYR2ViewCoreIF::ParseSPAxisNo;
  using CKYR2ViewCoreIF::ReadLM3Params;
  using CKYR2ViewCoreIF::m_nPrgSysNo;
  using CKYR2ViewCoreIF::m_nSelectSysNo;
  using CKYR2ViewCoreIF::m_strTestName1;
  using CKYR2ViewCoreIF::m_strTestName2;
};

class RowsNc : public testing::Test {
 protected:
  void SetUp() override {
    mark_ = Log().Messages().size();
    engine_.ncs["127.0.0.1"] = {};
    ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
    engine_.calls.clear();
  }
  std::vector<std::string> LogLines(const std::string& start) const {
    std::vector<std::string> found;
    const std::vector<std::string> messages = Log().Messages();
    for (std::size_t i = mark_; i < messages.size(); ++i)
      if (messages[i].rfind(start, 0) == 0) found.push_back(messages[i]);
    return found;
  }
  // n rows of address kind `addr` with numbers 1000, 1001 ...
  static QList<_stParamEvaluationInfo> NumberedRows(int n, int addr = 0) {
    QList<_stParamEvaluationInfo> rows;
    for (int i = 0; i < n; ++i) {
      _stParamEvaluationInfo row;
      row.ParamName = QStringLiteral("K%1").arg(i);
      row.ParamNo = 1000 + i;
      row.AddrType = addr;
      rows.append(row);
    }
    return rows;
  }

  // One application log for the process: the log keeps the file it opened
  // first, so each test reads only the messages written since its start.
  static AppLog& Log() {
    static AppLog log;
    return log;
  }
  std::size_t mark_ = 0;
  ParamEchoEngine engine_;
  RowsCoreIF core_;
};

}  // namespace coreiftest
