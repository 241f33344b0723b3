// The project's axis-name services: they read the NC record only.

#include "KYR2ViewProjectData.h"

#include "TextValueUtils.h"

#include <algorithm>

// Turns axis labels, display names and positions into one another from m_pNcSysInfo, without
// changing it. Lookups reach a part system's axes through SystemAxisList, which takes a 0-based
// index and yields null when the record, the system or its list is absent. Some lookups also stop
// at VisitedAxisCount, others search the full list. Where a method takes system as input it counts
// from 1 and subtracts 1 first, so 0 ends as a null list, while systemIndex counts from 0.
// GetAxisName finds a position by display name and lets GetFullAxisName compose the label.
const AxisBasicInfoList* CKYR2ViewProjectData::SystemAxisList(int systemIndex) const {
  if (!m_pNcSysInfo || systemIndex < 0 || systemIndex >= m_pNcSysInfo->NCSysNum) return nullptr;
  if (systemIndex >= m_pNcSysInfo->SysAxisLists.size()) return nullptr;
  return &m_pNcSysInfo->SysAxisLists[systemIndex];
}

// Bounded by the count and by the list, which the stored form keeps equal.
int CKYR2ViewProjectData::VisitedAxisCount(int systemIndex) const {
  const AxisBasicInfoList* list = SystemAxisList(systemIndex);
  if (!list || systemIndex >= m_pNcSysInfo->NCAxisNum.size()) return 0;
  const std::uint32_t count = m_pNcSysInfo->NCAxisNum[systemIndex];
  return static_cast<int>(std::min<qsizetype>(count, list->size()));
}

// Rows are appended as labels match, so a return of 0 leaves those of earlier labels in out. A
// label that starts with "$" but matches no axis adds nothing and does not fail the call.
int CKYR2ViewProjectData::ParseAxisInfo(QList<_stAxisInfo>& out, const QStringList& labels) const {
  for (const QString& label : labels) {
    if (label.isEmpty()) return 0;
    if (!label.startsWith(u'$')) continue;  // spindle and PLC labels add nothing
    if (!m_pNcSysInfo || m_pNcSysInfo->NCSysNum <= 0 || m_pNcSysInfo->SysAxisLists.isEmpty()) return 0;
    // "$1-X(Y)" is looked up as "$1-X". Without a bracket indexOf gives -1, and left(-1) returns
    // the whole label.
    const QString wanted = label.left(label.indexOf(u'('));
    for (int s = 0; s < m_pNcSysInfo->NCSysNum; ++s) {
      const AxisBasicInfoList* list = SystemAxisList(s);
      if (!list || list->isEmpty()) return 0;
      auto match = std::find_if(list->begin(), list->end(), [&](const _stAxisBasicInfo& axis) {
        return QStringLiteral("$%1-%2").arg(s + 1).arg(axis.szAxisName) == wanted;
      });
      if (match != list->end()) {
        out.append(_stAxisInfo{match->ExpressAxis, match->IncreaseAxis});
        break;
      }
    }
  }
  return 1;
}

// The result is the 1-based position of the first axis with this name, or -1; the full list is
// searched, not just the visited axes.
int CKYR2ViewProjectData::GetDrivenAxisNo(int system, const QString& axisName) const {
  if (axisName.isEmpty()) return -1;
  const AxisBasicInfoList* list = SystemAxisList(system - 1);
  if (!list) return -1;
  for (qsizetype i = 0; i < list->size(); ++i) {
    if ((*list)[i].szAxisName == axisName) return static_cast<int>(i + 1);
  }
  return -1;
}

QString CKYR2ViewProjectData::GetDrivenAxisCommandAxisName(int system, const QString& displayName) const {
  if (displayName.isEmpty()) return QString();
  const AxisBasicInfoList* list = SystemAxisList(system - 1);
  const int visited = VisitedAxisCount(system - 1);
  for (int i = 0; list && i < visited; ++i) {
    const _stAxisBasicInfo& axis = (*list)[i];
    if (axis.SyncType == 2 && axis.ExpressAxis == displayName) return axis.szAxisName;
  }
  return QString();
}

int CKYR2ViewProjectData::GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const {
  const AxisBasicInfoList* list = SystemAxisList(system - 1);
  if (!list || axis < 1 || axis > VisitedAxisCount(system - 1)) return 0;
  const _stAxisBasicInfo& record = (*list)[axis - 1];
  out.SyncType = record.SyncType;
  // An empty SyncName leaves the caller's CommandAxisName untouched, while a name that resolves to
  // no axis sets it to an empty string.
  if (!record.SyncName.isEmpty()) out.CommandAxisName = GetDrivenAxisCommandAxisName(system, record.SyncName);
  return 1;
}

QString CKYR2ViewProjectData::GetFullAxisName(int systemIndex, int axisIndex) const {
  const AxisBasicInfoList* list = SystemAxisList(systemIndex);
  if (!list || axisIndex < 0 || axisIndex >= VisitedAxisCount(systemIndex)) return QString();
  const _stAxisBasicInfo& axis = (*list)[axisIndex];
  QString text = axis.szAxisName;
  // For type 1 SyncName is a display name that must be resolved first: axis "Y" whose partner
  // resolves to "X" becomes "Y(X)". For type 3 SyncName goes into the brackets as it is.
  if (axis.SyncType == 1) {
    text = QStringLiteral("%1(%2)").arg(axis.szAxisName, GetDrivenAxisCommandAxisName(systemIndex + 1, axis.SyncName));
  } else if (axis.SyncType == 3 && !axis.SyncName.isEmpty()) {
    text = QStringLiteral("%1(%2)").arg(axis.szAxisName, axis.SyncName);
  }
  if (IsAtsImportProject() || IsNCSAMPImportProject()) return text;
  return QStringLiteral("$%1%2-%3")
      .arg(systemIndex + 1)
      .arg(GetSubSystemSuffix(m_pNcSysInfo->NcSubSysInfo, systemIndex), text);
}

QString CKYR2ViewProjectData::GetAxisName(const QString& displayName) const {
  if (!m_pNcSysInfo) return QString();
  QString result;
  for (int s = 0; s < m_pNcSysInfo->NCSysNum; ++s) {
    const AxisBasicInfoList* list = SystemAxisList(s);
    const int visited = VisitedAxisCount(s);
    for (int i = 0; list && i < visited; ++i) {
      if ((*list)[i].ExpressAxis != displayName) continue;
      result = GetFullAxisName(s, i);
      break;  // a later system's match replaces this one
    }
  }
  if (!result.isEmpty()) return result;
  const AxisBasicInfoList& plc = m_pNcSysInfo->PLCAxisList;
  // A negative count becomes 0 and a count beyond the list is cut to its size, so the index stays
  // valid.
  const qsizetype plcCount = std::min<qsizetype>(std::max(m_pNcSysInfo->PLCAxisNum, 0), plc.size());
  for (qsizetype i = 0; i < plcCount; ++i) {
    if (plc[i].szAxisName == displayName) return displayName;
  }
  return QString();
}

// The last part system with a match wins, as the break leaves only the inner loop. Without a match
// system and suffix keep the caller's values, so they need to be initialised before the call.
void CKYR2ViewProjectData::GetSysAxisInfo(const QString& displayName, int& system, QString& axisName,
                                          QString& suffix) const {
  if (!m_pNcSysInfo || displayName.isEmpty()) {
    axisName = displayName;
    return;
  }
  for (int s = 0; s < m_pNcSysInfo->NCSysNum; ++s) {
    const AxisBasicInfoList* list = SystemAxisList(s);
    const int visited = VisitedAxisCount(s);
    for (int i = 0; list && i < visited; ++i) {
      if ((*list)[i].ExpressAxis != displayName) continue;
      axisName = (*list)[i].szAxisName;
      system = s + 1;
      suffix = GetSubSystemSuffix(m_pNcSysInfo->NcSubSysInfo, s);
      break;
    }
  }
  if (axisName.isEmpty()) axisName = displayName;
}
