// The circle graph's draw data: each circle's X and Y columns through the
// circle test of the curve library, with the node's circle scale setting,
// and the circle results and division text the evaluation shows.

#include "graph/GraphContainerLogic.h"

#include "GraphViewRoutines.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "TextValueUtils.h"

#include <CURVCALC32/curvcalc.h>
#include <platform/numbers.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

QString Three(double value) { return QString::fromStdString(platform::FormatC("%.3f", value)); }

}  // namespace

int CGraphContainerLogic::ResetRoundCurveDrawData() {
  // Without source columns nothing is touched, as for the other builders.
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return 0;
  m_arrAdjustedACC.clear();
  _stCurveScaleSetting scale = m_pNode->GetCurveRoundCoordinateSetting();
  const int nodeType = m_pNode->GetNodeType();
  const int circles = CircleCount();
  QList<_stCurveDrawData*> array;
  QList<double> divisions;
  QStringList units;
  QList<_stAdjustedACC> results;
  _stCurveDrawData* record = nullptr;
  try {
    for (int i = 0; i < circles; ++i) {
      const _stNodeMsg identity = nodeType == 121 ? m_pNode->GetNodeMsg(i, m_nCurveChangeType) : _stNodeMsg{};
      _stCurveSrcData x, y;
      const bool columns = GetRoundCurveData(i, x, y) == 1;
      const double radius = GetRoundRefRadius(nodeType, i);
      if (radius < 0) continue;
      std::unique_ptr<double[]> outX, outY;
      _stConvertedResult output{};
      int code = -1;
      int count = 0;
      if (columns) {
        ChangeCurveDataUnitToMM(x);
        ChangeCurveDataUnitToMM(y);
        // The circle has as many points as its shorter axis: a Y column
        // shorter than X is never read past its end.
        count = std::max(std::min(x.nCount, y.nCount), 0);
        _stConvertData input{};
        input.x = x.pValue;
        input.y = y.pValue;
        input.count = count;
        FillCircleInput(input, scale, i, scale.RoundAutoScaling, radius);
        ChangeCurveScaleSettingToMM(input, identity);
        if (count > 0) {
          outX.reset(new double[static_cast<std::size_t>(count)]);
          outY.reset(new double[static_cast<std::size_t>(count)]);
          output.x = outX.get();
          output.y = outY.get();
          output.division = 0.0;
          code = grphConvertCircularError(&input, &output);
        }
      }
      if (columns && code == 0 && output.count >= 1 && output.count <= count) {
        ChangeRoundDataToDisplayUnit(x.strName, output);
        record = new _stCurveDrawData;
        // The result arrays become the record's: made for it, not copied.
        record->nCount = output.count;
        record->pXData = outX.release();
        record->pYData = outY.release();
        record->strName = GetRoundAxisName(1, i);
        record->strUnit = GetRoundAxisName(0, i);
        array.append(record);
        record = nullptr;
        divisions.append(output.division);
        units.append(x.strName);
        results.append({Three(output.radiusError), Three(output.roundness), Three(output.zoneSpread)});
      } else {
        array.append(nullptr);
        results.append(_stAdjustedACC{});
      }
    }
  } catch (const std::bad_alloc& error) {
    return AbandonDrawData(error, record, array);
  }
  m_arrAdjustedACC = results;
  std::vector<double> all(divisions.begin(), divisions.end());
  const double largest = std::clamp(GetArrayMaxValue(all), 0.001, 999999.999);
  QString division = Three(largest);
  ReviseDecimalStr(division);
  scale.RoundDiv = division;
  m_pNode->SetCurveRoundCoordinateSetting(scale);
  window->TakeCurveDrawData(array, -1);
  SetRoundDivInfo(divisions, units);
  SaveRoundErrInfo(nodeType, m_arrAdjustedACC);
  DeleteCurveDrawData(array);
  return 1;
}
