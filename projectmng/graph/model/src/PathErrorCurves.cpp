// Arbitrary-path error curves: the four channels of each error curve (the
// reference path's X and Y, the curve's X and Y) through the curve
// library's path-error conversion, one common error division for all error
// curves of the node, and the answers about error curves.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <CURVCALC32/curvcalc.h>
#include <lang/language_resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr double kMinScale = 0.001;
constexpr double kMaxScale = 999999.999;
constexpr int kTagReference = 0;
constexpr int kTagError = 1;
constexpr int kDealRandomPath = 18996;
constexpr int kDealRandomError = 18997;
constexpr double kCoordinateLimit = 999999.999999;

// Also turns the start value -1 of the searches for the largest scale into 0.001 when no curve
// gave a scale.
double ClampScale(double v) { return std::clamp(v, kMinScale, kMaxScale); }

}  // namespace

// ---------------------------------------------------------------- sources

int CGraphContainerLogic::GetCurveRandomSamplineData(int channel, int& count, QString& unit, double*& values) const {
  // The outputs are reset first, so after an early return the caller can still delete the pointer
  // without harm.
  count = 0;
  values = nullptr;
  if (!m_pNode) return 0;
  const int index = GetCurveSrcDataIndex(channel, nullptr, nullptr);
  const _stCurveSrcData* column = index >= 1 ? GetCurveSrcData(index) : nullptr;
  if (!column) return 0;
  const int n = std::max(column->nCount, 0);
  // The caller owns this copy and frees it with delete[]. It has room for at least one value even
  // when the column is empty.
  values = new double[static_cast<std::size_t>(std::max(n, 1))];
  // The sign is turned in the copy, so the shared source column stays unchanged for its other
  // users.
  const bool reversed = m_pNode->IsChannelReserved(channel) == 1;
  for (int i = 0; i < n; ++i) values[i] = reversed ? -column->pValue[i] : column->pValue[i];
  count = n;
  unit = column->strName;
  return 1;
}

// Gives the converted form of a curve instead of a sampled channel. The values are copied into a
// new array, so both sources hand over memory that the caller frees in the same way.
int CGraphContainerLogic::GetCurveRandomCurveChangeData(int curve, int& count, QString& unit, double*& values) {
  count = 0;
  values = nullptr;
  _stNodeMsg own{};
  _stCurveSrcData converted;
  if (GetConvertData(curve, 0, own, converted) != 1) return 0;
  values = new double[static_cast<std::size_t>(std::max(converted.nCount, 1))];
  if (converted.nCount > 0) std::memcpy(values, converted.pValue, sizeof(double) * static_cast<std::size_t>(converted.nCount));
  count = converted.nCount;
  unit = converted.strName;
  return 1;
}

// Bit 0x8000 of the channel number chooses the source and the low 15 bits carry the number: 0x8003
// reads the conversion of curve 3, plain 3 reads sampled channel 3. A negative channel returns 0
// and leaves values untouched, so callers must start with a null pointer.
int CGraphContainerLogic::GetCurveRandomData(int channel, int& count, QString& name, double*& values) {
  if (channel < 0) {
    count = 0;
    return 0;
  }
  return (channel & 0x8000) ? GetCurveRandomCurveChangeData(channel & 0x7FFF, count, name, values)
                            : GetCurveRandomSamplineData(channel, count, name, values);
}

// Frees the arrays as well as the list, so it suits only lists that own their values, such as
// those filled by GetRandomErrCurveData.
void CGraphContainerLogic::ReleaseSrcCurveData(QList<_stCurveSrcData>& list) {
  for (_stCurveSrcData& one : list) delete[] one.pValue;
  list.clear();
}

// Collects reference X, reference Y, curve X and curve Y in that order, the reference being curve
// 0. BuildArBitErrConvData reads them by position, so the order must not change.
int CGraphContainerLogic::GetRandomErrCurveData(const _stSingleCurveSetting& setting, QList<_stCurveSrcData>& out) {
  ReleaseSrcCurveData(out);
  if (!m_pNode) return 0;
  const _stSingleCurveSetting* path = m_pNode->GetCurveSetting(0, m_nCurveChangeType);
  if (!path) return 0;
  const int channels[4] = {path->ChannelNo1, path->ChannelNo2, setting.ChannelNo1, setting.ChannelNo2};
  int result = 0;
  for (const int channel : channels) {
    _stCurveSrcData one;
    result = GetCurveRandomData(channel, one.nCount, one.strName, one.pValue);
    if (result == 1) {
      out.append(one);
      continue;
    }
    // The column that failed is not in the list yet and has to be freed here. A result of 0 also
    // empties the list; other failures leave the earlier columns to the caller, who must check for
    // four.
    delete[] one.pValue;
    if (result == 0) ReleaseSrcCurveData(out);
    break;
  }
  return result;
}

// ---------------------------------------------------------------- one error curve

int CGraphContainerLogic::BuildArBitErrConvData(QList<_stCurveSrcData>& src, const double* fixedScale,
                                                _stArbitErrConvTickData& out) {
  if (!m_pDataMng || src.size() != 4) return 0;
  // Converts the caller's columns in place, so that reference and curve are both in millimetres
  // before they are compared.
  for (_stCurveSrcData& one : src) ChangeCurveDataUnitToMM(one);
  // Without a fixed scale, autoScale is set to 1 and 10.0 is merely the value sent along. With an
  // inch display, a fixed scale of 0.5 is passed as 12.7.
  double scale = fixedScale ? *fixedScale : 10.0;
  // The scale passes in the unit the library takes it in; only an inch
  // display unit converts it.
  if (GetDisplayUnit() == 1) scale = ClampScale(scale * 25.4);
  // The library walks all four columns together, so the shortest one limits the count: 1000, 1000,
  // 998 and 1000 give 998.
  int count = src[0].nCount;
  for (const _stCurveSrcData& one : src) count = std::min(count, one.nCount);
  // These pointers are borrowed from src, which must stay alive until the conversion has returned.
  out.refX = src[0].pValue;
  out.refY = src[1].pValue;
  out.measX = src[2].pValue;
  out.measY = src[3].pValue;
  out.count = static_cast<std::uint32_t>(std::max(count, 0));
  out.ticks = m_nSamplingCycle;
  out.autoScale = fixedScale ? 0u : 1u;
  out.scale = scale;
  return 1;
}

// Moves the result arrays into the draw record, frees what the record held before and clears the
// result's pointers, so there is one owner. For an inch display the scale and the lengths are
// divided by 25.4, the reverse of BuildArBitErrConvData: 12.7 becomes 0.5.
void CGraphContainerLogic::BuildCurveVertData(_stArbitErrConvResult& result, _stCurveDrawData& draw, double* scaleOut) const {
  const bool inch = GetDisplayUnit() == 1;
  if (scaleOut) *scaleOut = inch ? result.scale / 25.4 : result.scale;
  delete[] draw.pXData;
  delete[] draw.pYData;
  draw.nCount = static_cast<int>(result.count);
  draw.pXData = result.x;
  draw.pYData = result.y;
  result.x = result.y = nullptr;
  if (!inch) return;
  // X and Y are tested separately, because an axis whose unit is no length must keep its values.
  if (GetLengthUnitKind(draw.strName) != -1)
    for (int i = 0; i < draw.nCount; ++i) draw.pXData[i] /= 25.4;
  if (GetLengthUnitKind(draw.strUnit) != -1)
    for (int i = 0; i < draw.nCount; ++i) draw.pYData[i] /= 25.4;
}

// Loads the four columns, lets the library compute the error curve into new arrays and moves these
// into draw. A null fixedScale asks for automatic scaling, and scaleOut then receives the scale
// used, in the display unit. Returns 0 on success, otherwise the library's code or -1.
long CGraphContainerLogic::DealCurveRandomErr(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                              const double* fixedScale, double* scaleOut) {
  if (!draw || !m_pNode) return -1;
  QList<_stCurveSrcData> src;
  // Frees the source columns on every way out, after the conversion that borrows them has
  // finished.
  struct Release {
    QList<_stCurveSrcData>& list;
    ~Release() { ReleaseSrcCurveData(list); }
  } release{src};
  GetRandomErrCurveData(setting, src);
  if (src.size() != 4) return -1;
  // The names are taken before the columns are changed to millimetres, so they keep the source
  // units that BuildCurveVertData tests later.
  draw->strName = src[2].strName;
  draw->strUnit = src[3].strName;
  _stArbitErrConvTickData input{};
  if (!BuildArBitErrConvData(src, fixedScale, input)) return -1;
  _stArbitErrConvResult result{};
  std::unique_ptr<double[]> x, y;
  try {
    x.reset(new double[std::max<std::size_t>(input.count, 1)]);
    y.reset(new double[std::max<std::size_t>(input.count, 1)]);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  result.x = x.get();
  result.y = y.get();
  int code = 0;
  const _stNodeMsg* identity = IsUnsetNodeMsg(setting.SrcNodeMsg) ? nullptr : &setting.SrcNodeMsg;
  if (m_pNode->GetSamplingType(setting.ChannelNo1, identity) == 2) {
    _stArbitErrConvData ext{input.refX, input.refY, input.measX, input.measY, static_cast<std::int32_t>(input.count),
                            input.autoScale, m_pNode->GetImportPeriodms(setting.ChannelNo1, identity), input.scale};
    code = grphConvertExtDataArbitErr(&ext, &result);
  } else {
    code = grphConvertArbitErr(&input, &result);
  }
  // A count above the space allocated is treated as a failure, so no later loop runs past the
  // arrays.
  if (code != 0 || result.count > input.count) return code != 0 ? code : -1;
  // Ownership must be given up before the hand-over, otherwise the arrays would be freed here and
  // again with the draw record.
  x.release();
  y.release();
  BuildCurveVertData(result, *draw, scaleOut);
  return 0;
}

// ---------------------------------------------------------------- the error set

int CGraphContainerLogic::RebuildRandomErrCurveDrawData() {
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return 0;
  _stErrCurveScaleSetting stored;
  m_pNode->GetCurveRandomErrCoordinateSetting(stored);
  QList<_stCurveDrawData*> array;
  QList<QPair<int, double>> scales;
  _stCurveDrawData* record = nullptr;
  try {
    const int curves = GetInfoCount();
    for (int i = 0; i < curves; ++i) {
      _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(i, m_nCurveChangeType);
      if (!setting) continue;
      setting->No = i;
      record = new _stCurveDrawData;
      // Starts as failed, so a curve with neither of the two deal types below ends as an empty
      // slot.
      long failed = 1;
      if (setting->DealType == kDealRandomPath) {
        failed = DealCurveRandomPath(*setting, record);
      } else if (setting->DealType == kDealRandomError) {
        if (stored.AutoScaling == 1) {
          double scale = 0;
          failed = DealCurveRandomErr(*setting, record, nullptr, &scale);
          // The array size before the append is the slot this record is about to take, which lets
          // the second pass find it again.
          if (!failed) scales.append({static_cast<int>(array.size()), scale});
        } else {
          // With fixed scaling the stored division is multiplied by the window's zoom: 0.5 at zoom
          // 2 gives 1.0. The conversion gets the clamped value.
          const double x = GetRandomErrZoomData() * stored.Division;
          m_dRandomErrCoreDiv = x;
          const double fixed = ClampScale(x);
          failed = DealCurveRandomErr(*setting, record, &fixed, nullptr);
        }
      }
      if (failed) {
        // A null entry holds the place of a failed curve, so the curves after it keep their
        // positions.
        DeleteDrawRecord(record);
        record = nullptr;
        array.append(nullptr);
        continue;
      }
      SetCurveZoomScale(record, i);
      if (setting->CurveAux2 == kTagReference) window->SetBasicCurveRate(record);
      array.append(record);
      // The array owns the record now. Clearing the pointer keeps the bad_alloc handler from
      // receiving the same record twice.
      record = nullptr;
    }
    // The common division can be found only after all error curves have reported their own scale,
    // hence the second pass.
    if (stored.AutoScaling == 1) UpdateRandomErrCurveDrawData(scales, array);
  } catch (const std::bad_alloc& error) {
    return AbandonDrawData(error, record, array);
  }
  SetSameScale();
  window->ResetCurveDrawData(array, 0);
  DeleteCurveDrawData(array);
  return 1;
}

// Takes the largest scale as the common one and converts the curves with smaller scales again.
// With scales 0.5, 2.0 and 1.0 the common value is 2.0; the first and third are redone and the
// second is kept.
void CGraphContainerLogic::UpdateRandomErrCurveDrawData(const QList<QPair<int, double>>& scales,
                                                        QList<_stCurveDrawData*>& draws) {
  // Every error curve drawn, whichever slots failed or are ordinary
  // curves, ends with the common division: each scale keeps its slot.
  double largest = -1;
  for (const auto& [slot, scale] : scales) largest = std::max(largest, scale);
  const double common = ClampScale(largest);
  m_dRandomErrCoreDiv = common;
  for (const auto& [slot, scale] : scales) {
    if (!(scale < common) || slot < 0 || slot >= draws.size() || !draws[slot]) continue;
    _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(slot, m_nCurveChangeType);
    _stCurveDrawData* draw = draws[slot];
    // DealCurveRandomErr may fail before it replaces the arrays, and DeleteDrawRecord then gets
    // the record, so freed pointers must not remain in it.
    delete[] draw->pXData;
    delete[] draw->pYData;
    draw->pXData = draw->pYData = nullptr;
    draw->nCount = 0;
    if (!setting || DealCurveRandomErr(*setting, draw, &common, nullptr) != 0) {
      DeleteDrawRecord(draw);
      draws[slot] = nullptr;
      continue;
    }
    SetCurveZoomScale(draw, slot);
  }
  // The common value is stored as the division too, so a later rebuild with fixed scaling
  // multiplies this value unless it has been changed since.
  _stErrCurveScaleSetting setting;
  m_pNode->GetCurveRandomErrCoordinateSetting(setting);
  setting.AutoScaling = 1;
  setting.Division = common;
  m_pNode->SetCurveRandomErrCoordinateSetting(setting);
}

// Finds the common scale without drawing: each error curve is converted with automatic scaling,
// its scale is compared and its arrays are thrown away. Curves that fail are left out, and with
// none left the answer is 0.001.
double CGraphContainerLogic::GetErrCurveInitScale() {
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return kMinScale;
  double largest = -1;
  const int curves = GetInfoCount();
  for (int i = 0; i < curves; ++i) {
    _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(i, m_nCurveChangeType);
    if (!setting || setting->CurveAux2 != kTagError) continue;
    _stCurveDrawData draw;
    double scale = 0;
    if (DealCurveRandomErr(*setting, &draw, nullptr, &scale) == 0) largest = std::max(largest, scale);
    delete[] draw.pXData;
    delete[] draw.pYData;
  }
  return ClampScale(largest);
}

double CGraphContainerLogic::GetRandomErrZoomData() const {
  IGraphWindow* window = GetFirstGraphWindow();
  return window ? window->GetRandomErrZoomData() : -1;
}

// Applies to change type 2 alone. An unchanged flag returns early, so the node's data status is
// not set without a real change.
void CGraphContainerLogic::SaveRoundErrAutoScale(int flag) {
  if (!m_pNode || m_nCurveChangeType != 2) return;
  _stErrCurveScaleSetting setting;
  m_pNode->GetCurveRandomErrCoordinateSetting(setting);
  if (setting.AutoScaling == flag) return;
  setting.AutoScaling = flag;
  m_pNode->SetCurveRandomErrCoordinateSetting(setting);
  m_pNode->SetDataStatus(0x10000001, 1, 1);
}

// ---------------------------------------------------------------- answers

QString CGraphContainerLogic::GetCurveTag(int curve) const {
  if (!m_pNode) return {};
  const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
  if (!setting) return {};
  if (setting->CurveAux2 == kTagReference) return QString::fromStdString(lang::LoadString(17848));
  if (setting->CurveAux2 == kTagError) return QString::fromStdString(lang::LoadString(17849));
  return {};
}

int CGraphContainerLogic::OnIsErrCurve(int curve) const {
  if (!m_pNode) return 0;
  const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
  return setting && setting->CurveAux2 == kTagError ? 1 : 0;
}

// Gives the division last set by a rebuild of the error curves. The return value is 1 even when no
// pointer was passed.
int CGraphContainerLogic::OnGetRandomErrCoreDiv(double* division) const {
  if (division) *division = m_dRandomErrCoreDiv;
  return 1;
}

int CGraphContainerLogic::GetRandomErrCurveBtnEnable(int buttonId) const {
  if (m_nCurveChangeType == 2 && (buttonId == 17074 || buttonId == 17602 || buttonId == 17622)) return 0;
  return 1;
}

// The change type decides what the node is asked: type 1 needs valid position curves, type 2 needs
// an error curve, and any other type disables the button.
int CGraphContainerLogic::IsRandomCoordinateSettingBtnEnable() const {
  if (!m_pNode) return 0;
  if (m_nCurveChangeType == 1) return m_pNode->IsChannelPosCurveNumValid(2);
  if (m_nCurveChangeType == 2) return m_pNode->IsHadErrCurve(2);
  return 0;
}

int CGraphContainerLogic::IsValidRandomCoordinateSetting(const _stCurveRandomCoorSetting& setting) {
  // The comparison is written in negated form so that NaN, for which every comparison is false, is
  // rejected as well.
  for (const double v : setting.Values)
    if (!(std::fabs(v) - kCoordinateLimit <= 1e-8)) return 0;
  return 1;
}

void CGraphContainerLogic::AdjustRandomCoordinateSetting(_stCurveRandomCoorSetting& setting) {
  // Values: x1, y1, x2, y2.
  for (double& v : setting.Values) v = std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
  // Makes low smaller than high by 0.00001 when they are equal or reversed. Low normally moves: 5
  // and 5 become 4.99999 and 5. If high already lies at the lower limit, there is no room below
  // and high moves up instead.
  const auto order = [](double& low, double& high) {
    if (high > low) return;
    if (high - 0.00001 >= -kCoordinateLimit) low = high - 0.00001;
    else if (low + 0.00001 <= kCoordinateLimit) high = low + 0.00001;
  };
  order(setting.Values[1], setting.Values[3]);
  order(setting.Values[0], setting.Values[2]);
}
