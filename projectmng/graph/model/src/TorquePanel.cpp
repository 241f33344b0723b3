// The torque graph's settings panel without its window: four rows of a
// label and a combo box (axis, motor, drive, vertical data type), their
// texts, states and rectangles, and the change a confirmed selection makes
// to the node's torque set.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"

#include <algorithm>

namespace {

constexpr unsigned int kStringAxis = 17884;
constexpr unsigned int kStringMotor = 17885;
constexpr unsigned int kStringDrive = 17886;
constexpr unsigned int kStringVertical = 17887;
constexpr int kPanelControls = 8;
constexpr int kMarkChanged = 0x10000001;

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

}  // namespace

QStringList CGraphContainerLogic::GetTorqueMotorNames() const {
  QStringList motors;
  if (!m_pDataMng) return motors;
  for (const _stDirverMotorInfo& drive : m_pDataMng->GetDirverMotorData()->m_drives)
    for (const _stNameRule& motor : drive.Motors)
      if (!motors.contains(motor.FirstName)) motors.append(motor.FirstName);
  return motors;
}

QStringList CGraphContainerLogic::GetTorqueDriveNames(const QString& motor) const {
  QStringList drives;
  if (!m_pDataMng || motor.isEmpty()) return drives;
  for (const _stDirverMotorInfo& drive : m_pDataMng->GetDirverMotorData()->m_drives) {
    const bool has = std::any_of(drive.Motors.begin(), drive.Motors.end(),
                                 [&](const _stNameRule& m) { return m.FirstName == motor; });
    if (has && !drives.contains(drive.FirstName)) drives.append(drive.FirstName);
  }
  return drives;
}

int CGraphContainerLogic::GetTorqueCtrlContent(_stCtrlInfo& info) const {
  _stTorqueSettingInfo setting;
  if (!m_pNode || !m_pDataMng || !GetTorqueSetting(setting)) return 0;
  // The node's lists follow its torque set (the vertical types its drive offers).
  m_pNode->InitTorqueSettingInfo();
  const _stTorqueSettingData* lists = m_pNode->GetTorqueSettingData();
  QStringList verticals;
  for (int type : lists->Values) verticals.append(GetTorqueVertName(type));
  info.strTexts = {Text(kStringAxis),  lists->Texts.join(u','),
                   Text(kStringMotor), GetTorqueMotorNames().join(u','),
                   Text(kStringDrive), GetTorqueDriveNames(setting.TorqueMotorName).join(u','),
                   Text(kStringVertical), verticals.join(u',')};
  info.nKinds = {2, 4, 2, 4, 2, 4, 2, 4};
  info.nCtrlCount = kPanelControls;
  return 1;
}

int CGraphContainerLogic::GetTorqueCtrlStatus(_stCtrlInfo& info) const {
  _stTorqueSettingInfo setting;
  if (!m_pNode || !GetTorqueSetting(setting)) return 0;
  QList<int> types;
  m_pNode->GetTorqueVertDataType(types);
  info.nStates = QList<int>(kPanelControls, 0);
  info.nStates[7] = types.size() < 2 ? 1 : 0;
  info.strSelections = {setting.TorqueAxisName, setting.TorqueMotorName, setting.TorqueDirverName,
                        GetTorqueVertName(setting.TorqueVerDataType)};
  return 1;
}

int CGraphContainerLogic::GetTorqueCtrlRect(_stCtrlInfo& info, const TextExtent& extent, int width) {
  if (!extent || info.nKinds.size() != info.strTexts.size()) return 0;
  int tallest = 0;
  for (int i = 0; i < info.strTexts.size(); ++i)
    if (info.nKinds[i] == 2) tallest = std::max(tallest, extent(info.strTexts[i] + u' ').height());
  const int row = tallest + 10;
  const int right = width - 10;
  const int comboLeft = extent(QStringLiteral("    ")).width();
  info.rcRects.clear();
  for (int i = 0; i < info.strTexts.size(); ++i) {
    const int top = i * row;
    if (info.nKinds[i] == 2) info.rcRects.append(QRect(0, top + 4, std::max(right, 0), row - 6));
    else info.rcRects.append(QRect(comboLeft, top, std::max(right - comboLeft, 0), row));
  }
  return 1;
}

int CGraphContainerLogic::GetTorqueCtrlInfo(_stCtrlInfo& info, const TextExtent& extent, int width) const {
  info = _stCtrlInfo();
  if (!GetTorqueCtrlContent(info) || !GetTorqueCtrlStatus(info)) return 0;
  return GetTorqueCtrlRect(info, extent, width);
}

int CGraphContainerLogic::SetTorqueSettingInfo(const QStringList& selections) {
  _stAllChCurveSettings* set = m_pNode ? m_pNode->GetAllCurveSettingData(CURVE_TORQUE) : nullptr;
  if (!set || selections.size() < 4) return 0;
  const QString& axis = selections[0];
  const QString& motor = selections[1];
  int flags = 0;
  if (!axis.isEmpty() && axis != set->TorqueAxisName) {
    _stTorqueSettingInfo setting;
    GetTorqueSetting(setting);
    m_pNode->GetTorqueSettingInfo(axis, setting);
    if (!m_pNode->GetChannelSetting(axis, GetTorqueVertCurveType(setting.TorqueVerDataType)))
      setting.TorqueVerDataType = m_pNode->GetDefaultTorqueVertType(axis);
    set->TorqueAxisName = setting.TorqueAxisName;
    set->TorqueDirverName = setting.TorqueDirverName;
    set->TorqueMotorName = setting.TorqueMotorName;
    set->TorqueVerDataType = setting.TorqueVerDataType;
    flags = kTorqueChanged | kTorqueRestore;
  } else {
    if (motor.isEmpty()) return 0;
    if (motor != set->TorqueMotorName) {
      set->TorqueMotorName = motor;
      flags = kTorqueChanged | kTorqueRestore;
    }
    // A drive that does not carry the motor gives way to the motor's first drive.
    const QStringList drives = GetTorqueDriveNames(motor);
    const QString drive = drives.contains(selections[2]) ? selections[2] : drives.value(0);
    if (drive != set->TorqueDirverName) {
      set->TorqueDirverName = drive;
      flags = kTorqueChanged | kTorqueRestore;
    }
    // The types the (new) drive offers, from the node's drive list.
    m_pNode->InitTorqueSettingInfo();
    QList<int> types;
    m_pNode->GetTorqueVertDataType(types);
    for (int type : types) {
      if (GetTorqueVertName(type) != selections[3] || type == set->TorqueVerDataType) continue;
      set->TorqueVerDataType = type;
      flags |= kTorqueChanged;
      break;
    }
  }
  if (flags & kTorqueChanged) {
    m_pNode->SetCurveBasicPoint(CURVE_TORQUE, 0.0);
    m_pNode->SetDataStatus(kMarkChanged, 1, 0);
  }
  return flags | kTorqueApplied;
}
