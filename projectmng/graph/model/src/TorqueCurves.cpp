// The torque graph: the measured motor speed against the measured torque
// of the torque set's axis (slot 2), over the maximum torque line (slot 0)
// and the rated torque line (slot 1) of the axis's drive and motor row of
// the drive/motor table; and the curve-change cycle through the node's views.

#include "graph/GraphContainerLogic.h"

#include "graph/CurveViews.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "TextValueUtils.h"
#include "lang/language_resource.h"

#include <platform/numbers.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kTinyTorque = 2.220446e-16;
constexpr unsigned int kMbIconError = 0x10;
constexpr unsigned int kStringCurrentFeedbackName = 17900;
constexpr unsigned int kStringLoadCurrentName = 17901;
// A row must hold the rated speed N6 to the torque at rated speed T12.
constexpr int kTorqueRowFields = 13;

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// A field of the table read as a number in the C locale.
double Field(const QStringList& row, int i) { return platform::AtofC(row[i].toLatin1().constData()); }

bool IsNewtonMetres(int vertType) { return vertType == 2 || vertType == 3; }

// Three points of a line with both unit texts; the arrays are the record's.
void FillLine(_stCurveDrawData* draw, const double (&x)[3], const double (&y)[3], const QString& vertUnit) {
  // Both new arrays exist before the old ones are freed, so a failed allocation leaves the record
  // as it was.
  std::unique_ptr<double[]> xs(new double[3]);
  std::unique_ptr<double[]> ys(new double[3]);
  for (int i = 0; i < 3; ++i) xs[i] = x[i], ys[i] = y[i];
  delete[] draw->pXData;
  delete[] draw->pYData;
  draw->pXData = xs.release();
  draw->pYData = ys.release();
  draw->nCount = 3;
  draw->strName = QStringLiteral("[r/min]");
  draw->strUnit = vertUnit;
}

}  // namespace

bool CGraphContainerLogic::GetTorqueSetting(_stTorqueSettingInfo& setting) const {
  const _stAllChCurveSettings* set = m_pNode ? m_pNode->GetAllCurveSettingData(CURVE_TORQUE) : nullptr;
  if (!set) return false;
  setting.TorqueAxisName = set->TorqueAxisName;
  setting.TorqueDirverName = set->TorqueDirverName;
  setting.TorqueMotorName = set->TorqueMotorName;
  setting.TorqueVerDataType = set->TorqueVerDataType;
  return true;
}

// Types 0 and 2 use the same channel and differ only in the unit, percent or newton metres; the
// same holds for 1 and 3.
int CGraphContainerLogic::GetTorqueVertCurveType(int vertType) {
  if (vertType == 0 || vertType == 2) return 13496;
  if (vertType == 1 || vertType == 3) return 13497;
  return 4;
}

QString CGraphContainerLogic::GetTorqueVertName(int vertType) const {
  if (!m_pNode || !m_pNode->GetAllCurveSettingData(m_nCurveChangeType)) return {};
  const QString unit = IsNewtonMetres(vertType) ? QStringLiteral("[Nm]") : QStringLiteral("[%]");
  if (vertType == 0 || vertType == 2) return Text(kStringCurrentFeedbackName) + unit;
  if (vertType == 1 || vertType == 3) return Text(kStringLoadCurrentName) + unit;
  return {};
}

// The maximum line stays at T9 from standstill to N7 and then runs to T10 at N8. The rated line
// runs from T11 at standstill to T12 at N6 and drops to zero there. In percent, torques are shown
// relative to the size of T11: with T11 = 8, a T9 of 20 shows as 250.
int CGraphContainerLogic::GetTorqueCurveDriverData(const _stTorqueSettingInfo& setting, int which,
                                                   _stCurveDrawData* draw) const {
  if (!m_pNode || !draw || (which != 0 && which != 1)) return 0;
  const QStringList* row = m_pNode->GetDirverMotorData(setting);
  if (!row || row->size() < kTorqueRowFields) return 0;
  const double n6 = Field(*row, 6), n7 = Field(*row, 7), n8 = Field(*row, 8);
  const double t9 = Field(*row, 9), t10 = Field(*row, 10), t11 = Field(*row, 11), t12 = Field(*row, 12);
  const double rated = std::fabs(t11);
  const bool percent = !IsNewtonMetres(setting.TorqueVerDataType);
  const auto shown = [&](double torque) {
    if (!percent) return torque;
    // A rated torque of practically zero shows 0 instead of dividing by it.
    return rated < kTinyTorque ? 0.0 : torque / rated * 100.0;
  };
  const QString unit = percent ? QStringLiteral("[%]") : QStringLiteral("[Nm]");
  if (which == 0) {
    FillLine(draw, {0.0, n7, n8}, {shown(t9), shown(t9), shown(t10)}, unit);
  } else {
    FillLine(draw, {0.0, n6, n6}, {shown(t11), shown(t12), 0.0}, unit);
  }
  return 1;
}

// May change the setting. Without a usable table row it takes the axis's default data type and
// clears the motor and drive names, and the caller goes on with the changed setting.
int CGraphContainerLogic::GetTorqueCurveRealData(_stTorqueSettingInfo& setting, _stCurveDrawData* draw) const {
  if (!m_pNode || !draw) return 0;
  const QString& axis = setting.TorqueAxisName;
  const QStringList* row = m_pNode->GetDirverMotorData(setting);
  if (!row || row->size() < kTorqueRowFields) {
    // From here on a null row also means that no rated torque is known, so the curve stays in
    // percent.
    row = nullptr;
    setting.TorqueVerDataType = m_pNode->GetDefaultTorqueVertType(axis);
    setting.TorqueMotorName.clear();
    setting.TorqueDirverName.clear();
  }
  const _stChannelSetting* speed = m_pNode->GetTorqueChannelSetting(axis, 1);
  const _stChannelSetting* torque = m_pNode->GetChannelSetting(axis, GetTorqueVertCurveType(setting.TorqueVerDataType));
  // If the chosen data type has no channel on this axis, the default type gets one more try. The
  // setting then keeps that type, so the lines and the curve use the same unit.
  if (!torque) {
    setting.TorqueVerDataType = m_pNode->GetDefaultTorqueVertType(axis);
    torque = m_pNode->GetChannelSetting(axis, GetTorqueVertCurveType(setting.TorqueVerDataType));
  }
  if (!speed || !torque) return 0;
  // A motor speed channel is used as it is; a feed speed is turned into
  // motor revolutions through the gear ratio and the lead.
  double factor = 1.0;
  if (speed->CuverType != 13495 && speed->CuverType != 13493) {
    _stCommonParam params;
    m_pNode->GetAxisCommonParam(axis, params);
    const int p0 = TextWtoi(params.Param2201), p1 = TextWtoi(params.Param2202), p2 = TextWtoi(params.Param2218);
    // Besides refusing unusable parameters, this keeps the divisions below away from zero.
    if (p0 < 1 || p1 < 1 || p2 < 1) return 0;
    const double lead = IsInchDisplayUnit() ? p2 / 25.4 : static_cast<double>(p2);
    // With the parameters 1, 2 and 10 the factor is 2 / 1 / 10 = 0.2, so a feed of 1000 becomes
    // 200 r/min. For inch display the lead is first divided by 25.4.
    factor = static_cast<double>(p1) / p0 / lead;
  }
  // Without the test a channel number of -1 would become index 0 instead of staying invalid.
  const _stCurveSrcData* x = GetCurveSrcData(speed->NCChannelNo < 0 ? -1 : speed->NCChannelNo + 1);
  const _stCurveSrcData* y = GetCurveSrcData(torque->NCChannelNo < 0 ? -1 : torque->NCChannelNo + 1);
  if (!x || !y || (!x->pValue && x->nCount > 0) || (!y->pValue && y->nCount > 0)) return 0;
  // Points exist only where both channels have a value, so the longer channel is cut to the
  // shorter one.
  const int count = std::max(std::min(x->nCount, y->nCount), 0);
  const bool newtonMetres = row && IsNewtonMetres(setting.TorqueVerDataType);
  const double rated = newtonMetres ? Field(*row, 11) : 0.0;
  std::unique_ptr<double[]> xs(new double[static_cast<std::size_t>(count)]);
  std::unique_ptr<double[]> ys(new double[static_cast<std::size_t>(count)]);
  for (int i = 0; i < count; ++i) {
    xs[i] = std::fabs(x->pValue[i]) * factor;
    // The measured torque is a percentage of the rated torque: 50 with a rated torque of 8 gives 4
    // Nm. Signs are dropped from both speed and torque, so both directions of rotation fall into
    // one quadrant.
    ys[i] = newtonMetres ? std::fabs(y->pValue[i]) * rated / 100.0 : std::fabs(y->pValue[i]);
  }
  delete[] draw->pXData;
  delete[] draw->pYData;
  draw->pXData = xs.release();
  draw->pYData = ys.release();
  draw->nCount = count;
  draw->strName = QStringLiteral("[r/min]");
  draw->strUnit = newtonMetres ? QStringLiteral("[Nm]") : QStringLiteral("[%]");
  return 1;
}

// The measured curve is built first because it may change the setting that the two lines are then
// looked up with. If it cannot be built, the window receives an empty array and the result is
// still 1.
int CGraphContainerLogic::ResetTorqueCurveDrawData() {
  IGraphWindow* window = DrawTargetWindow();
  _stTorqueSettingInfo setting;
  if (!window || !GetTorqueSetting(setting)) return 0;
  QList<_stCurveDrawData*> array;
  try {
    auto measured = std::make_unique<_stCurveDrawData>();
    if (GetTorqueCurveRealData(setting, measured.get())) {
      auto line0 = std::make_unique<_stCurveDrawData>();
      auto line1 = std::make_unique<_stCurveDrawData>();
      // Both lines are needed; if either fails, neither is shown.
      const bool lines = GetTorqueCurveDriverData(setting, 0, line0.get()) && GetTorqueCurveDriverData(setting, 1, line1.get());
      if (lines) {
        SetCurveZoomScale(line0.get(), 0);
        SetCurveZoomScale(line1.get(), 1);
      }
      SetCurveZoomScale(measured.get(), 2);
      // Null entries hold slots 0 and 1 when there are no lines, so the measured curve is always
      // in slot 2.
      array.append(lines ? line0.release() : nullptr);
      array.append(lines ? line1.release() : nullptr);
      array.append(measured.release());
    }
  } catch (const std::bad_alloc& error) {
    return AbandonDrawData(error, nullptr, array);
  }
  window->ResetCurveDrawData(array, -1);
  // The measured curve is the one the user works on.
  if (array.size() == 3) m_pNode->SetCurCurveSelectStatus(2, m_nCurveChangeType);
  DeleteCurveDrawData(array);
  return 1;
}

int CGraphContainerLogic::GetTorqueCurveMaxMinHoriDiv(double& max, double& min, int curve) const {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!window) return 0;
  window->GetTorqueCurveMaxMinHoriDiv(max, min, curve);
  return 1;
}

// One torque axis with valid parameters is enough, whichever axis is currently set.
int CGraphContainerLogic::IsEnableChangeTorqueCurve() const {
  if (!m_pNode) return 0;
  QStringList axes;
  m_pNode->GetTorqueAxisName(axes, 0);
  for (const QString& axis : axes)
    if (m_pNode->IsTorqueCurveParamValid(axis)) return 1;
  return 0;
}

// Only the torque command has a condition of its own; with a node, the other commands are enabled.
int CGraphContainerLogic::IsCurveChangeMenuEnable(unsigned int command) const {
  if (!m_pNode) return 0;
  return command == curveviews::kCommandTorque ? IsEnableChangeTorqueCurve() : 1;
}

// Besides answering, this shows an error message when the drive and motor table is empty or there
// is no data manager, so it belongs to carrying out the command and not to updating a menu.
int CGraphContainerLogic::HandelCurveChangeTorque() const {
  if (m_pDataMng && !m_pDataMng->GetDirverMotorData()->m_lines.isEmpty()) return 1;
  Message(curveviews::kStringNoDriveMotorData, Text(curveviews::kStringNoDriveMotorData), kMbIconError);
  return 0;
}

// The torque test is passed on so that the cycle can take into account whether that view is
// available. Without a node the command comes back unchanged.
unsigned int CGraphContainerLogic::GetNextCurveChangeType(unsigned int command) const {
  if (!m_pNode) return command;
  return curveviews::NextCommand(m_pNode->GetNodeType(), command, IsEnableChangeTorqueCurve() == 1);
}
