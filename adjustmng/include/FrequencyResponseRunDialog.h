#pragma once
// The frequency-response dialog's run: the measurement run dialog with
// node type 103, filled from the request; its m_bDataRead is the answer.

#include "FrequencyResponsePorts.h"

class CMeasureSamplingDlgFrequencyRun : public adjustmng::IFrequencyResponseRun {
 public:
  bool Run(const adjustmng::FrequencyResponseRunRequest& request) override;
};
