// Re-fitting a stored measurement (a copy of a template) to the project's
// NC before it is measured again: the measured axes must exist, the part
// system moves off sub-systems, channels of missing axes are dropped, the
// default channels stand in when nothing is left or the NC cannot sample in
// the stored mode, and the sampling cycle is carried over.

#include "KYR2ViewOneTimeAdjustData.h"

#include "SamplingMessages.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

namespace {

// Systems are numbered from 1, and bit system - 1 of the mask marks a sub-system: mask 4 makes
// system 3 a sub-system. The range test comes before the shift, so -1 or a number above 9 gives
// false instead of an invalid shift count.
bool IsSubSystemOf(int mask, int system) { return system >= 1 && system - 1 <= 8 && (mask >> (system - 1)) & 1; }

bool AlwaysAvailableType(int curveType) { return curveType == 16216 || curveType == 16217 || curveType == 16218; }

}  // namespace

// Appends to the list without clearing it. The texts are also what IsAxisUsable compares against,
// so a change to their format decides whether stored measurements are still accepted.
void CKYR2ViewOneTimeAdjustData::GetAxisNameList(QStringList* list) const {
  if (!list || !m_pNcSysInfo) return;
  const _stNcSysInfo& nc = *m_pNcSysInfo;
  for (int s = 0; s < nc.SysAxisLists.size(); ++s) {
    const AxisBasicInfoList& axes = nc.SysAxisLists[s];
    for (const _stAxisBasicInfo& axis : axes) {
      // An axis with SyncType 2 gets no entry of its own; its name appears only in the brackets of
      // its SyncType 1 partner below.
      if (axis.SyncType == 2) continue;
      bool take = false;
      switch (m_nNodeType) {
        case kNodeMeasureCircle:
        case kNodeMeasureTap: take = axis.iAxisType == 0; break;
        case kNodeForthSpeed:
        case kNodeOptionOrg: take = true; break;
        case kNodeSPAxisCAxis: take = axis.SyncType == 3; break;
        case kNodeSPAxisSYN: take = axis.iAxisType == 1; break;
        default: break;
      }
      if (!take) continue;
      // System index 0 with an empty suffix and axis X gives "$1-X".
      QString text = QStringLiteral("$%1%2-%3").arg(s + 1).arg(GetSubSystemSuffix(nc.NcSubSysInfo, s), axis.szAxisName);
      if (axis.SyncType == 1) {
        QString command;
        for (const _stAxisBasicInfo& other : axes) {
          // The partner is searched within the same system only. If several match, the last one
          // wins; with none, the brackets stay empty.
          if (other.SyncType == 2 && other.ExpressAxis == axis.SyncName) command = other.szAxisName;
        }
        text = QStringLiteral("%1(%2)").arg(text, command);
      } else if (axis.SyncType == 3) {
        text = QStringLiteral("%1(%2)").arg(text, axis.SyncName);
      }
      list->append(text);
    }
  }
  if (m_nNodeType == kNodePLC) {
    // Bounded by both the reported count and the list size, since the two are separate fields and
    // either may be smaller.
    for (int i = 0; i < nc.PLCAxisNum && i < nc.PLCAxisList.size(); ++i) list->append(nc.PLCAxisList[i].szAxisName);
  }
  if (m_nNodeType == kNodeSPMeasurePos || m_nNodeType == kNodeSPMeasureSpeed || m_nNodeType == kNodeSPAxisSYN ||
      m_nNodeType == kNodeMeasureTap) {
    for (int i = 0; i < nc.MainAxisNum && i < nc.MainAxisList.size(); ++i) list->append(nc.MainAxisList[i].szAxisName);
  }
  if (m_nNodeType == kNodeOptionOrg) AddOptionorbitAxisName(list);
}

void CKYR2ViewOneTimeAdjustData::AddOptionorbitAxisName(QStringList* list) const {
  if (!list || !m_pNcSysInfo) return;
  const QString mode = datamng::RequestConfigValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE"));
  // The extra entries are offered only when the configuration value DEVELOPER_MODE converts to 1.
  if (platform::MsvcAtoi(mode.toLatin1().constData()) != 1) return;
  const _stNcSysInfo& nc = *m_pNcSysInfo;
  for (int s = 0; s < nc.SysAxisLists.size(); ++s) {
    int count = 0;
    bool x = false;
    bool y = false;
    for (const _stAxisBasicInfo& axis : nc.SysAxisLists[s]) {
      if (axis.SyncType == 2) continue;
      ++count;
      // Because of the else, a name holding both letters counts as X only, so the Y must come from
      // another axis.
      if (axis.szAxisName.contains(u'X')) {
        x = true;
      } else if (axis.szAxisName.contains(u'Y')) {
        y = true;
      }
    }
    // A system qualifies with at least three counted axes, among them an X and a Y. Each
    // qualifying system adds two texts, built from its number and suffix.
    if (count <= 2 || !x || !y) continue;
    const QStringList values{QString::number(s + 1), GetSubSystemSuffix(nc.NcSubSysInfo, s)};
    for (std::uint32_t id : {17680u, 17681u}) {
      list->append(FillFields(QString::fromStdString(lang::LoadString(id)), values));
    }
  }
}

int CKYR2ViewOneTimeAdjustData::IsAxisUsable() const {
  if (!m_pNcSysInfo || !m_pMeasureCommonData) return 0;
  QStringList offered;
  GetAxisNameList(&offered);
  QStringList own;
  GetAxisInfo(&own);
  // Three or more axes are refused outright. An empty list passes the loop below and counts as
  // usable.
  if (own.size() >= 3) return 0;
  for (const QString& text : own) {
    if (!offered.contains(text)) return 0;
  }
  return 1;
}

// The flag is set under opposite conditions: for a position node when a direction is stored, for a
// speed node when both M commands are empty. A single main axis requires flag 1, several require
// flag 0. With two main axes, a speed node therefore passes once either command is filled. Other
// node types, and an NC without main axes, pass unconditionally.
int CKYR2ViewOneTimeAdjustData::IsSpAxisNoMate() const {
  int flag = 0;
  if (m_nNodeType == kNodeSPMeasurePos && m_pSPMeasurePosData) {
    flag = m_pSPMeasurePosData->SPDirection.isEmpty() ? 0 : 1;
  } else if (m_nNodeType == kNodeSPMeasureSpeed && m_pSPMeasureSpeedData) {
    flag = m_pSPMeasureSpeedData->SPRotateCommandM.isEmpty() && m_pSPMeasureSpeedData->SPStopCommandM.isEmpty() ? 1 : 0;
  } else {
    return 1;
  }
  const int mains = m_pNcSysInfo ? m_pNcSysInfo->MainAxisNum : 0;
  if (mains <= 0) return 1;
  if (mains == 1) return flag == 1 ? 1 : 0;
  return flag == 0 ? 1 : 0;
}

void CKYR2ViewOneTimeAdjustData::AdjustSysNo() {
  if (!m_pNcSysInfo || !m_pMeasureCommonData) return;
  int& system = m_pMeasureCommonData->AxisSystemNo;
  const int mask = m_pNcSysInfo->NcSubSysInfo;
  // A number that is neither a sub-system nor above the system count stays as it is, including -1.
  if (!IsSubSystemOf(mask, system) && system <= m_pNcSysInfo->NCSysNum) return;
  system = -1;
  for (int i = 1; i <= m_pNcSysInfo->NCSysNum; ++i) {
    // The lowest system that is not a sub-system is taken: with mask 1 and two systems, system 1
    // moves to 2. If all are sub-systems, -1 remains.
    if (!IsSubSystemOf(mask, i)) {
      system = i;
      return;
    }
  }
}

int CKYR2ViewOneTimeAdjustData::IsModeTypChange() const {
  if (!m_pMeasureCommonData || m_pMeasureCommonData->ModeType != 1) return 0;
  _stMeasurementCommonData current;
  // Without an answer the NC is taken to offer no high-cycle sampling.
  datamng::RequestAdjustSamplingInfo(current);
  return datamng::HighCycleSamplingFlag(current) == 0 ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::IsAxisExist(const QString& axisName, int systemNo, int curveType) const {
  if (!m_pNcSysInfo || !m_pMeasureCommonData) return 0;
  // Outside mode 1 these curve types need no axis, so neither name nor system is looked at.
  if (m_pMeasureCommonData->ModeType != 1 && AlwaysAvailableType(curveType)) return 1;
  const _stNcSysInfo& nc = *m_pNcSysInfo;
  const auto named = [&axisName](const AxisBasicInfoList& axes, int count) {
    for (int i = 0; i < count && i < axes.size(); ++i) {
      if (axes[i].szAxisName == axisName) return true;
    }
    return false;
  };
  // System -1 stands for axes outside the systems. The letters in the name select the list to
  // search, and the name must then match an entry exactly.
  if (systemNo == -1) {
    if (axisName.contains(u'S') && named(nc.MainAxisList, nc.MainAxisNum)) return 1;
    if (axisName.contains(QLatin1String("PLC")) && named(nc.PLCAxisList, nc.PLCAxisNum)) return 1;
    return 0;
  }
  if (systemNo < 1 || systemNo > nc.SysAxisLists.size()) return 0;
  const AxisBasicInfoList& axes = nc.SysAxisLists[systemNo - 1];
  return named(axes, static_cast<int>(axes.size())) ? 1 : 0;
}

void CKYR2ViewOneTimeAdjustData::AdjustChannelSetting() {
  if (!m_pMeasureCommonData) return;
  QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  if (channels.isEmpty()) {
    SetMeasureDefaultChannelSetting();
    return;
  }
  int kept = 0;
  for (_stChannelSetting& channel : channels) {
    if (IsAxisExist(channel.AxisName, channel.SysNo, channel.CuverType)) {
      // Kept channels are renumbered without gaps, while dropped ones are reset in place so that
      // list positions do not shift. If the second of three is missing, the numbers become 0,
      // reset, 1.
      channel.NCChannelNo = kept++;
    } else {
      channel.Reset();
    }
  }
  if (kept == 0) SetMeasureDefaultChannelSetting();
}

int CKYR2ViewOneTimeAdjustData::ModifyMeasureSetting() {
  // All refusals come before the first change, so a return of 0 leaves the stored settings
  // untouched.
  if (!m_pMeasureCommonData || !IsAxisUsable() || !IsSpAxisNoMate() || m_pMeasureCommonData->UnitInput == -1) return 0;
  AdjustSysNo();
  if (IsModeTypChange()) {
    // The mode is switched before the default channels are set, so they are chosen with the new
    // mode in place. The sampling time and interval belong to the old mode and are cleared before
    // AdjustSampling runs.
    m_pMeasureCommonData->ModeType = 0;
    SetMeasureDefaultChannelSetting();
    m_pMeasureCommonData->InSamplingTime.clear();
    m_pMeasureCommonData->MCPInterval = 0;
  } else {
    AdjustChannelSetting();
  }
  AdjustSampling();
  return 1;
}
