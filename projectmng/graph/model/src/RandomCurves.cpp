// The arbitrary-path graph (random track): each curve's conversion fills
// both arrays of its draw record, X and Y of the path.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <algorithm>
#include <new>

// Fetches X and Y as separate arrays and moves both into the record, which owns them from then on.
// The record is not touched until both have arrived.
long CGraphContainerLogic::DealCurveRandomPath(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return -1;
  int xCount = 0, yCount = 0;
  double* x = nullptr;
  double* y = nullptr;
  QString xName, yName;
  // If X fails, Y is not fetched and its pointer stays null, so both can be deleted below in
  // either case.
  const bool both = GetCurveRandomData(setting.ChannelNo1, xCount, xName, x) == 1 &&
                    GetCurveRandomData(setting.ChannelNo2, yCount, yName, y) == 1 && x && y;
  if (!both) {
    delete[] x;
    delete[] y;
    return -1;
  }
  delete[] draw->pXData;
  delete[] draw->pYData;
  draw->pXData = x;
  draw->pYData = y;
  // A point needs both coordinates, so 500 X values and 480 Y values give 480 points.
  draw->nCount = std::max(std::min(xCount, yCount), 0);
  draw->strName = xName;
  draw->strUnit = yName;
  return 0;
}

// Builds one record for each curve that has a setting, with deal doing the conversion. A failed
// conversion leaves a null entry in the array and the loop goes on; running out of memory ends the
// whole build through AbandonDrawData.
int CGraphContainerLogic::MakePathDrawRecords(
    const std::function<long(_stSingleCurveSetting&, _stCurveDrawData*)>& deal, QList<_stCurveDrawData*>& array) {
  _stCurveDrawData* record = nullptr;
  try {
    const int curves = GetInfoCount();
    for (int i = 0; i < curves; ++i) {
      _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(i, m_nCurveChangeType);
      if (!setting) continue;
      setting->No = i;  // the curve number the path data are fetched for
      record = new _stCurveDrawData;
      if (deal(*setting, record) != 0) {
        DeleteDrawRecord(record);
        record = nullptr;
        array.append(nullptr);
        continue;
      }
      SetCurveZoomScale(record, i);
      array.append(record);
      // The array owns the record from here, so the handler below must not be given it again.
      record = nullptr;
    }
  } catch (const std::bad_alloc& error) {
    return AbandonDrawData(error, record, array);
  }
  return 1;
}

int CGraphContainerLogic::ResetRandomCurveDrawData() {
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return 0;
  QList<_stCurveDrawData*> array;
  const auto deal = [this](_stSingleCurveSetting& setting, _stCurveDrawData* draw) { return DealCurve(setting, draw, -1); };
  // The records are built before the graphic operation and the window are touched, so a return
  // here leaves the curves on display as they were.
  if (!MakePathDrawRecords(deal, array)) return 0;
  m_pNode->InitGraphicOperation();
  SetSameScale();
  window->TakeCurveDrawData(array, -1);
  DeleteCurveDrawData(array);
  return 1;
}
