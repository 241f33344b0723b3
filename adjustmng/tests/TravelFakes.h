#pragma once
// A core interface of the travel-all pages that records its calls: Make
// gives the first entry a program, Write answers as told.

#include <QString>
#include <QStringList>

#include "AdjustRecords.h"
#include "TravelAllPagesModel.h"
#include "coreif/MeasureTypes.h"

namespace adjustfake {

struct RecordingTravelCore : ITravelPagesCore {
  QStringList calls;
  std::uint32_t writeAnswer = 0;
  QString madeProgram = QStringLiteral("G91G00X10.\nM30\n");
  std::uint32_t GetTravelAllPrg(_stALLTData* settings) override {
    calls.append(QStringLiteral("GetTravelAllPrg"));
    if (settings && !settings->AxisList.isEmpty() && settings->AxisList[0] && settings->AxisList[0]->MeasureData)
      settings->AxisList[0]->MeasureData->TestProgramData = madeProgram;
    return 0;
  }
  std::uint32_t WriteProgram(_stMeasurementCommonData* data) override {
    calls.append(QStringLiteral("WriteProgram %1 %2").arg(data->TestPrgName, data->TestProgramData));
    return writeAnswer;
  }
  QString GetNCStatusMessage(std::uint32_t stage) override { return QStringLiteral("S%1").arg(stage); }
};

}  // namespace adjustfake
