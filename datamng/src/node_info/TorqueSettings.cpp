// Torque settings of a node: the axes whose channels form a torque curve
// pair, the vertical data types, and the match of an axis's drive and
// motor against the patterns of the drive and motor table.

#include "KYR2ViewOneTimeAdjustData.h"

#include "DriveMotorTable.h"
#include "TextValueUtils.h"
#include "WildcardMatch.h"

namespace {

// Finds the axes of a node that can show a torque curve and the drive and motor that belong to
// them. Checked channels are tested against the pair table to get the axis names, and an axis's
// own drive and motor texts are then matched against the wildcard patterns of the drive and motor
// table, whose display names end up in the setting. Axis names tie the steps together as plain
// text, so each step has to spell an axis the same way. InitTorqueSettingInfo fills the lists to
// choose from, and VerifyTorqueCurveSetting replaces a chosen axis that is no longer usable.
struct TorquePair {
  unsigned int first;
  unsigned int second;
};

// Each of the six first types is paired with both 13496 and 13497. GetTorqueAxisName relies on
// this full set, and the row order sets which channel GetTorqueChannelSetting prefers.
constexpr TorquePair TorqueCurveTypePairTable[] = {
    {13493, 13496}, {13493, 13497}, {13495, 13496}, {13495, 13497}, {13492, 13496}, {13492, 13497},
    {13494, 13496}, {13494, 13497}, {13533, 13496}, {13533, 13497}, {13534, 13496}, {13534, 13497},
};

// The axis part of a channel's text: "$<system><sub mark>-<axis>", or the
// axis name alone for a spindle or PLC axis.
QString ChannelAxisText(const _stChannelSetting& channel) {
  if (channel.SysNo == -1) return channel.AxisName;
  // Both texts go into one arg() call, so a place marker inside the first cannot be filled by the
  // second. System 2 with "(SUB)" and "Z" gives "$2(SUB)-Z".
  return QStringLiteral("$%1%2-%3").arg(channel.SysNo).arg(channel.ChannelText, channel.AxisName);
}


}  // namespace

// With pairMode 0 a type on either side of the table is enough and secondType is ignored.
// Otherwise the two types have to form a row, in either order: 13496 with 13493 gives 1, 13493
// with 13495 gives 0.
int CKYR2ViewOneTimeAdjustData::IsTorqueCurve(unsigned int type, unsigned int secondType, int pairMode) {
  for (const TorquePair& pair : TorqueCurveTypePairTable) {
    if (!pairMode && (type == pair.first || type == pair.second)) return 1;
    if (pairMode && ((type == pair.first && secondType == pair.second) ||
                     (type == pair.second && secondType == pair.first))) {
      return 1;
    }
  }
  return 0;
}

_stChannelSetting* CKYR2ViewOneTimeAdjustData::GetTorqueChannelSetting(const QString& axisName, int first) {
  if (axisName.isEmpty() || !m_pMeasureCommonData) return nullptr;
  // The table is the outer loop, so its order decides and not that of the channels: with first
  // set, a 13493 channel is returned even if a 13495 channel stands before it in the list.
  for (const TorquePair& pair : TorqueCurveTypePairTable) {
    const unsigned int wanted = first ? pair.first : pair.second;
    for (_stChannelSetting& channel : m_pMeasureCommonData->ChannelSettings) {
      if (channel.Check == 1 && static_cast<unsigned int>(channel.CuverType) == wanted &&
          ChannelAxisText(channel) == axisName) {
        // The pointer leads into the channel list itself and holds only until that list changes.
        return &channel;
      }
    }
  }
  return nullptr;
}

namespace {

bool HasChannelOfType(const _stMeasurementCommonData* common, const QString& axisName, int type) {
  if (!common) return false;
  for (const _stChannelSetting& channel : common->ChannelSettings) {
    if (channel.Check == 1 && channel.CuverType == type && ChannelAxisText(channel) == axisName) return true;
  }
  return false;
}

}  // namespace

// Type 13496 wins when both are present. The results 0 and 1 are the same numbers
// GetTorqueVertDataType lists, and -1 means that neither channel exists.
int CKYR2ViewOneTimeAdjustData::GetDefaultTorqueVertType(const QString& axisName) {
  if (HasChannelOfType(m_pMeasureCommonData.get(), axisName, 13496)) return 0;
  if (HasChannelOfType(m_pMeasureCommonData.get(), axisName, 13497)) return 1;
  return -1;
}

void CKYR2ViewOneTimeAdjustData::GetTorqueVertDataType(QList<int>& types) {
  types.clear();
  const QString& axis = m_TorqueCurveSettings.TorqueAxisName;
  const bool speed = HasChannelOfType(m_pMeasureCommonData.get(), axis, 13496);
  const bool current = HasChannelOfType(m_pMeasureCommonData.get(), axis, 13497);
  if (speed) types.append(0);
  if (current) types.append(1);
  // Types 2 and 3 need the chosen drive among the loaded drives, so Drivers has to be filled
  // before this call. With both channels and a known drive the list is 0, 1, 2, 3; with 13497
  // alone it is 1, 3.
  for (const _stDirverMotorInfo& drive : m_TorqueSettingData.Drivers) {
    if (drive.FirstName != m_TorqueCurveSettings.TorqueDirverName) continue;
    if (speed) types.append(2);
    if (current) types.append(3);
    break;
  }
}

// A checked channel of type 13495 or 13493 is sufficient by itself. Without one, the axis needs a
// value of at least 1 in each of the three parameters.
int CKYR2ViewOneTimeAdjustData::IsTorqueCurveParamValid(const QString& axisName) {
  const _stMeasurementCommonData* common = m_pMeasureCommonData.get();
  if (HasChannelOfType(common, axisName, 13495) || HasChannelOfType(common, axisName, 13493)) return 1;
  _stCommonParam values;
  GetAxisCommonParam(axisName, values);
  return TextWtoi(values.Param2201) >= 1 && TextWtoi(values.Param2202) >= 1 && TextWtoi(values.Param2218) >= 1 ? 1 : 0;
}

void CKYR2ViewOneTimeAdjustData::GetTorqueAxisName(QStringList& names, int checkParams) {
  names.clear();
  if (!m_pMeasureCommonData) return;
  QList<int> remembered;
  QList<bool> paired;
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < channels.size(); ++i) {
    const _stChannelSetting& channel = channels[i];
    if (channel.Check != 1) continue;
    // The axis is named as the channel is shown: "$1-X", "$2(SUB)-Z", "PLC1".
    const QString text = GetChannelDispStr(static_cast<int>(i), 1);
    if (!text.startsWith(u'$') && !text.startsWith(QLatin1String("PLC"))) continue;
    const auto type = static_cast<unsigned int>(channel.CuverType);
    if (!IsTorqueCurve(type, 0, 0)) continue;
    // The part before the first blank is the axis name. It is later compared with ChannelAxisText,
    // so the two spellings have to agree.
    const qsizetype blank = text.indexOf(u' ');
    const QString axis = blank < 0 ? QString() : text.left(blank);
    const qsizetype at = names.indexOf(axis);
    if (at < 0) {
      names.append(axis);
      remembered.append(channel.CuverType);
      // Remembering just the first type seen per axis is enough, because any type from one side of
      // the table pairs with any from the other. Channels 13493, 13495, 13496 are paired at the
      // third.
      paired.append(false);
    } else if (!paired[at] && IsTorqueCurve(static_cast<unsigned int>(remembered[at]), type, 1)) {
      paired[at] = true;
    }
  }
  // Running backwards keeps names[i] and paired[i] in step, since a removal shifts only entries
  // already visited.
  for (qsizetype i = names.size() - 1; i >= 0; --i) {
    if (!paired[i] || (checkParams && !IsTorqueCurveParamValid(names[i]))) names.removeAt(i);
  }
}

void CKYR2ViewOneTimeAdjustData::VerifyTorqueCurveSetting() {
  if (IsTorqueCurveParamValid(m_TorqueCurveSettings.TorqueAxisName)) return;
  QStringList names;
  GetTorqueAxisName(names, 1);
  _stTorqueSettingInfo setting;
  if (!names.isEmpty()) {
    // The old drive and motor serve as a fallback: they survive when no axis record is found for
    // the new axis name.
    setting.TorqueAxisName = m_TorqueCurveSettings.TorqueAxisName;
    setting.TorqueDirverName = m_TorqueCurveSettings.TorqueDirverName;
    setting.TorqueMotorName = m_TorqueCurveSettings.TorqueMotorName;
    GetTorqueSettingInfo(names.first(), setting);
    // Set here as well because GetMatchDirverMotorInfo fills the vertical type only when its match
    // fails.
    setting.TorqueVerDataType = GetDefaultTorqueVertType(names.first());
  }
  // If no axis is usable, setting is still in its default state and these lines reset the
  // selection.
  m_TorqueCurveSettings.TorqueAxisName = setting.TorqueAxisName;
  m_TorqueCurveSettings.TorqueDirverName = setting.TorqueDirverName;
  m_TorqueCurveSettings.TorqueMotorName = setting.TorqueMotorName;
  m_TorqueCurveSettings.TorqueVerDataType = setting.TorqueVerDataType;
  SetDataStatus(kStatusCurveSettings, 1, 0);
}

void CKYR2ViewOneTimeAdjustData::InitTorqueSettingInfo() {
  m_TorqueSettingData.Texts.clear();
  m_TorqueSettingData.Drivers.clear();
  m_TorqueSettingData.Values.clear();
  if (!m_pDirveMotorData) return;
  GetTorqueAxisName(m_TorqueSettingData.Texts, 1);
  // The drives have to be copied before GetTorqueVertDataType runs, as it searches this list.
  m_TorqueSettingData.Drivers = m_pDirveMotorData->m_drives;
  GetTorqueVertDataType(m_TorqueSettingData.Values);
}

// For an unknown axis only the axis name changes. Otherwise the axis's raw drive and motor texts
// are put in first, as input for the pattern match that replaces them.
void CKYR2ViewOneTimeAdjustData::GetTorqueSettingInfo(const QString& fullAxisName, _stTorqueSettingInfo& setting) {
  setting.TorqueAxisName = fullAxisName;
  const _stAxisBasicInfo* axis = GetAxisInfoByFullAxisName(fullAxisName);
  if (!axis) return;
  setting.TorqueDirverName = axis->szDriver;
  setting.TorqueMotorName = axis->szMotor;
  GetMatchDirverMotorInfo(setting);
}

int CKYR2ViewOneTimeAdjustData::MatchDirverMotorInfo(const QList<_stDirverMotorInfo>& entries,
                                                      const _stTorqueSettingInfo& setting, int& row, int& motor) {
  // Empty names are refused up front, because a "*" pattern would accept them.
  if (setting.TorqueDirverName.isEmpty() || setting.TorqueMotorName.isEmpty() || entries.isEmpty()) return 0;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const _stDirverMotorInfo& entry = entries[i];
    // SecondName is the pattern and has to cover the whole text, where "?" stands for at most one
    // character: "A?" takes "A" and "AB" but not "ABC". A row whose drive fits but whose motors
    // don't is passed over, and the first full match in table order wins. row and motor are
    // written only then.
    if (!MatchWildcard(entry.SecondName, setting.TorqueDirverName)) continue;
    for (qsizetype m = 0; m < entry.Motors.size(); ++m) {
      if (!MatchWildcard(entry.Motors[m].SecondName, setting.TorqueMotorName)) continue;
      row = static_cast<int>(i);
      motor = static_cast<int>(m);
      return 1;
    }
  }
  return 0;
}

void CKYR2ViewOneTimeAdjustData::GetMatchDirverMotorInfo(_stTorqueSettingInfo& setting) {
  if (!m_pDirveMotorData) return;
  int row = -1;
  int motor = -1;
  if (!MatchDirverMotorInfo(m_pDirveMotorData->m_drives, setting, row, motor)) {
    setting.TorqueDirverName.clear();
    setting.TorqueMotorName.clear();
    setting.TorqueVerDataType = GetDefaultTorqueVertType(setting.TorqueAxisName);
    return;
  }
  const _stDirverMotorInfo& entry = m_pDirveMotorData->m_drives[row];
  // The match runs on SecondName but FirstName is stored, which is the name GetTorqueVertDataType
  // compares with.
  setting.TorqueDirverName = entry.FirstName;
  setting.TorqueMotorName = entry.Motors[motor].FirstName;
}

// A row shorter than three fields cannot name a motor and is passed over.
const QStringList* CKYR2ViewOneTimeAdjustData::GetDirverMotorData(const _stTorqueSettingInfo& setting) const {
  if (!m_pDirveMotorData) return nullptr;
  for (const QStringList& line : m_pDirveMotorData->m_lines) {
    if (line.size() < 3) continue;
    // Fields 0 and 2 have to equal the names exactly, without wildcards. The result points into
    // m_lines and holds only while that list is unchanged.
    if (line[0] == setting.TorqueDirverName && line[2] == setting.TorqueMotorName) return &line;
  }
  return nullptr;
}

void CKYR2ViewOneTimeAdjustData::SetCurveBasicPoint(int curveType, double value) {
  _stAllChCurveSettings* set = nullptr;
  switch (curveType) {
    case CURVE_TIME: set = &m_TimeCurveSettings; break;
    case CURVE_RANDOM_TRACK:
    // Circle curves share the settings of the random track, so a base point set for one applies to
    // the other too.
    case CURVE_CIRCLE: set = &m_RandomTrackCurveSettings; break;
    case CURVE_RANDOM_ERROR: set = &m_RandomErrorCurveSettings; break;
    case CURVE_TORQUE: set = &m_TorqueCurveSettings; break;
    default: return;
  }
  for (_stSingleCurveSetting& curve : set->Curves) curve.BasePointY = value;
}
