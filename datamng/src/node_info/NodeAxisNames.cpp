// Axis names of a node and of its project's NC: full axis names
// ("$2(SUB)-X", "$1-X2(X)", "S1", "PLC1"), their parsing, the NC's axis
// record of a name, the axis texts a node measures and the common axis
// parameters the node keeps per axis.

#include "KYR2ViewOneTimeAdjustData.h"

#include "TextValueUtils.h"

#include <algorithm>

namespace {


// The axes of part system s (from 0): as many as its count, never more than its list.
qsizetype SystemAxisCount(const _stNcSysInfo& nc, int s) {
  // An index outside the system count or either list gives 0, so callers can loop without range
  // checks of their own, even for the negative index that comes from system number -1.
  if (s < 0 || s >= nc.NCSysNum || s >= nc.SysAxisLists.size() || s >= nc.NCAxisNum.size()) return 0;
  return std::min<qsizetype>(nc.NCAxisNum[s], nc.SysAxisLists[s].size());
}

// The leading digits after the "$" of a "$<system>...-<axis>" text.
int SystemOfText(const QString& text, qsizetype dollar, qsizetype dash) {
  // For "$2(SUB)-X" this is "2(SUB)", of which the leading "2" is converted.
  const QString system = text.mid(dollar + 1, dash - dollar - 1);
  const int digits = FindFirstNonDigit(system, 0);
  return TextWtoi(digits < 0 ? system : system.left(digits));
}

}  // namespace

// system counts from 1 here, while GetFullAxisName counts from 0 and adds one for the call. The
// result is the name of the axis in the same part system with SyncType 2 whose ExpressAxis equals
// syncName, or empty when none matches.
QString CKYR2ViewOneTimeAdjustData::GetDrivenAxisCommandAxisName(int system, const QString& syncName) const {
  if (!m_pNcSysInfo || syncName.isEmpty()) return {};
  const qsizetype count = SystemAxisCount(*m_pNcSysInfo, system - 1);
  for (qsizetype i = 0; i < count; ++i) {
    const _stAxisBasicInfo& axis = m_pNcSysInfo->SysAxisLists[system - 1][i];
    if (axis.SyncType == 2 && axis.ExpressAxis == syncName) return axis.szAxisName;
  }
  return {};
}

// Both indices count from 0, but the text shows the system from 1: axis X2 of system index 0 with
// partner X becomes "$1-X2(X)". An index out of range gives an empty name.
QString CKYR2ViewOneTimeAdjustData::GetFullAxisName(int systemIndex, int axisIndex) const {
  if (!m_pNcSysInfo || axisIndex < 0 || axisIndex >= SystemAxisCount(*m_pNcSysInfo, systemIndex)) return {};
  const _stAxisBasicInfo& axis = m_pNcSysInfo->SysAxisLists[systemIndex][axisIndex];
  QString part = axis.szAxisName;
  if (axis.SyncType == 1) {
    // The parentheses are written even when no partner is found, as in "X2()".
    // GetAxisInfoByFullAxisName relies on them when it cuts the partner off.
    part = QStringLiteral("%1(%2)").arg(axis.szAxisName, GetDrivenAxisCommandAxisName(systemIndex + 1, axis.SyncName));
  } else if (axis.SyncType == 3 && !axis.SyncName.isEmpty()) {
    part = QStringLiteral("%1(%2)").arg(axis.szAxisName, axis.SyncName);
  }
  // This NC type gets the bare axis part, without "$", system number or subsystem suffix.
  if (m_pNcSysInfo->NCType == QLatin1String("ROZ")) return part;
  return QStringLiteral("$%1%2-%3")
      .arg(systemIndex + 1)
      .arg(GetSubSystemSuffix(m_pNcSysInfo->NcSubSysInfo, systemIndex), part);
}

QString CKYR2ViewOneTimeAdjustData::GetFullAxisNameFromStruct(int system, const QString& axisName,
                                                              const QString& dlgAxisName) {
  // A name chosen earlier wins over one built from the parts. System -1 is what ParseAxisName
  // stores for "S1" or "PLC1", and a name with "-" already carries its system, so both are
  // returned unchanged; otherwise system 1 and "X" give "$1-X".
  if (!dlgAxisName.isEmpty()) return dlgAxisName;
  if (system == -1 || axisName.contains(u'-')) return axisName;
  return QStringLiteral("$%1-%2").arg(system).arg(axisName);
}

// The pointer leads into the node's NC information: the caller doesn't own it, and changes through
// it change that information. It must not be kept once the axis lists change.
_stAxisBasicInfo* CKYR2ViewOneTimeAdjustData::GetAxisInfoByFullAxisName(const QString& fullName) const {
  if (!m_pNcSysInfo) return nullptr;
  _stNcSysInfo& nc = *m_pNcSysInfo;
  for (int s = 0; s < nc.NCSysNum; ++s) {
    const qsizetype count = SystemAxisCount(nc, s);
    for (qsizetype k = 0; k < count; ++k) {
      _stAxisBasicInfo& axis = nc.SysAxisLists[s][k];
      QString text = GetFullAxisName(s, static_cast<int>(k));
      // Axes of SyncType 1 are compared without their partner, so "$1-X2" finds the axis shown as
      // "$1-X2(X)". The text for SyncType 3 keeps its parentheses and must match in full.
      if (axis.SyncType == 1) text = text.left(text.lastIndexOf(u'('));
      if (text == fullName) return &axis;
    }
  }
  const qsizetype plc = std::min<qsizetype>(std::max(nc.PLCAxisNum, 0), nc.PLCAxisList.size());
  for (qsizetype i = 0; i < plc; ++i) {
    if (nc.PLCAxisList[i].szAxisName == fullName) return &nc.PLCAxisList[i];
  }
  return nullptr;
}

// Splits "$1-X2(X)" into "X2" and "X": the dash is at 2, the parentheses at 5 and 7. A part that
// is missing leaves its output untouched, so callers should pass empty strings, as IsSYNAxis does.
void CKYR2ViewOneTimeAdjustData::DivisionAxisName(const QString& text, QString& first, QString& second) {
  const qsizetype d = text.indexOf(u'-');
  qsizetype p = d < 0 ? -1 : text.indexOf(u'(', d);
  // Without "(" the first part runs to the end of the text and the second isn't set.
  if (p < 0) p = text.size();
  if (d > 0 && d < p) first = text.mid(d + 1, p - d - 1);
  const qsizetype e = p < text.size() ? text.indexOf(u')', p) : -1;
  if (p > 0 && e > p) second = text.mid(p + 1, e - p - 1);
}

int CKYR2ViewOneTimeAdjustData::IsSubSystem(int systemIndex) const {
  if (!m_pNcSysInfo || systemIndex < 0 || systemIndex > 8) return 0;
  // One bit per part system, lowest bit first: a value of 2 marks index 1, which is system 2.
  return (m_pNcSysInfo->NcSubSysInfo >> systemIndex) & 1;
}

void CKYR2ViewOneTimeAdjustData::ParseAxisName(const QString& text, _stChannelSetting* channel) const {
  if (text.isEmpty() || !channel) return;
  const qsizetype dollar = text.indexOf(u'$');
  // Spindle and PLC names belong to no part system. The "$" test comes first, so a name such as
  // "$1-S" is still split into system and axis.
  if (dollar < 0 && (text.contains(u'S') || text.contains(QLatin1String("PLC")))) {
    channel->AxisName = text;
    channel->SysNo = -1;
    return;
  }
  const qsizetype dash = dollar < 0 ? -1 : text.indexOf(u'-', dollar);
  if (dash < 0) return;
  channel->SysNo = SystemOfText(text, dollar, dash);
  if (IsSubSystem(channel->SysNo - 1)) channel->ChannelText = QStringLiteral("(SUB)");
  channel->AxisName = ParseAxisLetters(text, static_cast<unsigned int>(dash + 1));
}

// Returns 1 when the axis was resolved. Outputs may have been written even when it returns 0, and
// system is left alone for texts without "$", so callers must set it beforehand.
int CKYR2ViewOneTimeAdjustData::ParseAxisInfo(const QString& text, int& system, int& axis, QString& axisName) const {
  if (text.isEmpty() || !m_pNcSysInfo) return 0;
  const qsizetype dollar = text.indexOf(u'$');
  if (dollar < 0) {
    axisName = text;
    const QString prefix = text.contains(u'S') ? QStringLiteral("S") : QStringLiteral("PLC");
    const qsizetype at = text.indexOf(prefix);
    // The number after the prefix is the axis: "S1" gives 1 and "PLC2" gives 2. Zero or no prefix
    // counts as not resolved.
    axis = at < 0 ? 0 : TextWtoi(text.mid(at + prefix.size()));
    return axis > 0 ? 1 : 0;
  }
  const qsizetype dash = text.indexOf(u'-', dollar);
  if (dash < 0) return 0;
  system = SystemOfText(text, dollar, dash);
  QString name = text.mid(dash + 1);
  if (const qsizetype open = name.indexOf(u'('); open >= 0) name.truncate(open);
  axisName = name;
  if (name.contains(u'X') && name.contains(u'Y')) {
    const int rowX = FindSystemAxisIndex(QStringLiteral("X"), m_pNcSysInfo, system);
    const int rowY = FindSystemAxisIndex(QStringLiteral("Y"), m_pNcSysInfo, system);
    // A plane text names two axes, so both rows share one int: Y in the upper 16 bits, X in the
    // lower. Rows X = 0 and Y = 1 give 65536. The mask keeps a row X of -1 from overwriting the
    // half for Y.
    axis = static_cast<int>((static_cast<std::uint32_t>(rowY) << 16) | (static_cast<std::uint32_t>(rowX) & 0xFFFFu));
    return rowX != -1 && rowY != -1 ? 1 : 0;
  }
  axis = FindSystemAxisIndex(name, m_pNcSysInfo, system);
  return axis != -1 ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::IsSYNAxis(const QString& text, int system, int axis) const {
  if (text.isEmpty() || system < 0 || axis < 0 || !m_pNcSysInfo) return 0;
  QString first;
  QString second;
  DivisionAxisName(text, first, second);
  // A text without a partner in parentheses, such as "$1-X", ends here before the record is read.
  if (first.isEmpty() || second.isEmpty()) return 0;
  _stAxisBasicInfo record;
  if (!GetSystemAxisBasicInfo(m_pNcSysInfo, system, axis, &record)) return 0;
  return record.SyncType == 1 && record.SyncName == second ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::IsWhileOrSPAxis(const _stChannelSetting* channel) {
  if (!channel || !m_pNcSysInfo) return 0;
  // In such projects the unit of the samples decides alone; the NC's axis records aren't
  // consulted.
  if (IsATSProject()) return channel->SampleUnit.toLower() == QLatin1String("[deg/min]") ? 1 : 0;
  if (channel->AxisName.contains(u'S')) return 1;
  const _stAxisBasicInfo* found = nullptr;
  if (channel->AxisName.contains(QLatin1String("PLC"))) {
    for (const _stAxisBasicInfo& axis : std::as_const(m_pNcSysInfo->PLCAxisList)) {
      if (axis.szAxisName == channel->AxisName) {
        found = &axis;
        break;
      }
    }
  } else {
    // SysNo counts from 1. A channel without a part system has -1, for which the count is 0 and no
    // axis is found.
    const int s = channel->SysNo - 1;
    const qsizetype count = SystemAxisCount(*m_pNcSysInfo, s);
    for (qsizetype k = 0; k < count && !found; ++k) {
      if (m_pNcSysInfo->SysAxisLists[s][k].szAxisName == channel->AxisName) found = &m_pNcSysInfo->SysAxisLists[s][k];
    }
  }
  return found && found->iAxisType == 1 ? 1 : 0;
}

// Appends to texts without clearing it. The result 1 doesn't promise any text: a node type without
// a case, or one whose data is absent, returns 1 as well.
int CKYR2ViewOneTimeAdjustData::GetAxisInfo(QStringList* texts) const {
  if (!texts || m_nNodeType == 0) return 0;
  const auto pair = [texts](const _stMeaDouAxisComInfo& h) {
    texts->append(GetFullAxisNameFromStruct(h.SystemNo1, h.AxisName1, h.DlgAxisNameFir));
    texts->append(GetFullAxisNameFromStruct(h.SystemNo2, h.AxisName2, h.DlgAxisNameSec));
  };
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
      if (m_pMeasureCircleData) pair(m_pMeasureCircleData->Header);
      break;
    case kNodeSPAxisSYN:
      if (m_pSPAxisSynInfo) pair(m_pSPAxisSynInfo->Header);
      break;
    case kNodeOptionOrg:
      if (m_pOptionOrgData) pair(m_pOptionOrgData->Header);
      break;
    case kNodeForthSpeed:
      if (m_pForthSpeedData) {
        texts->append(GetFullAxisNameFromStruct(m_pForthSpeedData->SystemNo1, m_pForthSpeedData->AxisName1,
                                                m_pForthSpeedData->ForthFullAxisName));
      }
      break;
    case kNodeSPMeasurePos:
      if (m_pSPMeasurePosData) texts->append(m_pSPMeasurePosData->SPAxisName);
      break;
    case kNodeSPMeasureSpeed:
      if (m_pSPMeasureSpeedData) texts->append(m_pSPMeasureSpeedData->SPAxisName);
      break;
    case kNodeSPAxisCAxis:
      if (m_pSPAxisCAxisData) texts->append(m_pSPAxisCAxisData->SPAxisName);
      break;
    case kNodePLC:
      if (m_pPLCAxisData) texts->append(m_pPLCAxisData->AxisName1);
      break;
    case kNodeMeasureTap:
      if (m_pMeasureTapData) {
        texts->append(GetFullAxisNameFromStruct(m_pMeasureTapData->SystemNo1, m_pMeasureTapData->AxisName1,
                                                m_pMeasureTapData->DlgAxisNameFir));
        // The second axis is stored under its finished name, so no system is put in front.
        texts->append(m_pMeasureTapData->AxisName2);
      }
      break;
    default: break;
  }
  return 1;
}

void CKYR2ViewOneTimeAdjustData::GetSampleAxisName(QStringList& names) const {
  names.clear();
  // The cases below use the data pointer of their node type without a check of their own and
  // depend on this early return.
  if (!GetAdjustDataObject()) return;
  const auto dialogNames = [&names](const _stMeaDouAxisComInfo& h) {
    names.append(h.DlgAxisNameFir);
    names.append(h.DlgAxisNameSec);
  };
  switch (m_nNodeType) {
    case kNodeMeasureCircle: dialogNames(m_pMeasureCircleData->Header); return;
    case kNodeSPAxisSYN: dialogNames(m_pSPAxisSynInfo->Header); return;
    case kNodeOptionOrg: dialogNames(m_pOptionOrgData->Header); return;
    case kNodeLMC:
      names.append(QStringLiteral("$%1-%2").arg(m_pCircleFlatInfo->SystemNo).arg(m_pCircleFlatInfo->HorizonAxisName));
      names.append(QStringLiteral("$%1-%2").arg(m_pCircleFlatInfo->SystemNo).arg(m_pCircleFlatInfo->VerticalAxisName));
      return;
    case kNodeMeasureTap: {
      const _stMeasureTapData& t = *m_pMeasureTapData;
      names.append(t.DlgAxisNameFir.isEmpty() ? QStringLiteral("$%1-%2").arg(t.SystemNo1).arg(t.AxisName1)
                                              : t.DlgAxisNameFir);
      names.append(t.AxisName2);
      return;
    }
    case kNodeFreRespond: return;
    default:
      // The types in this range that have a case above have already returned; the rest measure a
      // single axis.
      if (m_nNodeType >= kNodeVGN && m_nNodeType <= kNodeOptionOrg) names.append(GetAxisName(0));
      return;
  }
}

// A non-zero first selects the first axis of a two-axis node; single-axis types ignore it. The
// fields written are those GetAxisInfo reads, so the two switches have to be kept in step.
void CKYR2ViewOneTimeAdjustData::SaveFullAxisName(const QString& text, int first) {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeSPAxisSYN:
    case kNodeOptionOrg: {
      _stMeaDouAxisComInfo* h = m_nNodeType == kNodeMeasureCircle ? (m_pMeasureCircleData ? &m_pMeasureCircleData->Header : nullptr)
                                : m_nNodeType == kNodeSPAxisSYN ? (m_pSPAxisSynInfo ? &m_pSPAxisSynInfo->Header : nullptr)
                                                                : (m_pOptionOrgData ? &m_pOptionOrgData->Header : nullptr);
      if (h) (first ? h->DlgAxisNameFir : h->DlgAxisNameSec) = text;
      return;
    }
    case kNodeForthSpeed:
      // Both fields get the full name, since GetFullAxisNameFromStruct prefers the second one
      // whenever it is filled.
      if (m_pForthSpeedData) m_pForthSpeedData->AxisName1 = m_pForthSpeedData->ForthFullAxisName = text;
      return;
    case kNodeSPMeasurePos:
      if (m_pSPMeasurePosData) m_pSPMeasurePosData->SPAxisName = text;
      return;
    case kNodeSPMeasureSpeed:
      if (m_pSPMeasureSpeedData) m_pSPMeasureSpeedData->SPAxisName = text;
      return;
    case kNodeSPAxisCAxis:
      if (m_pSPAxisCAxisData) m_pSPAxisCAxisData->SPAxisName = text;
      return;
    case kNodePLC:
      if (m_pPLCAxisData) m_pPLCAxisData->AxisName1 = text;
      return;
    case kNodeMeasureTap:
      if (m_pMeasureTapData) (first ? m_pMeasureTapData->DlgAxisNameFir : m_pMeasureTapData->AxisName2) = text;
      return;
    default: return;
  }
}

// Adds one row per list entry, numbered from 1: {0, 2, 1} is the first axis of system 2 and {2,
// -1, 1} the first PLC axis. The whole lists are walked, without the limit of the stored axis
// counts that SystemAxisCount applies.
int CKYR2ViewOneTimeAdjustData::GetNCAxisInfo(QList<_stNCAxisInfo>& rows) const {
  if (!m_pNcSysInfo) return 0;
  for (int s = 0; s < m_pNcSysInfo->NCSysNum && s < m_pNcSysInfo->SysAxisLists.size(); ++s) {
    for (qsizetype a = 0; a < m_pNcSysInfo->SysAxisLists[s].size(); ++a) rows.append({0, s + 1, static_cast<int>(a + 1)});
  }
  for (qsizetype i = 0; i < m_pNcSysInfo->PLCAxisList.size(); ++i) rows.append({2, -1, static_cast<int>(i + 1)});
  return 1;
}

int CKYR2ViewOneTimeAdjustData::GetAxisCommonParam(const QString& text, _stCommonParam& out) const {
  if (text.isEmpty() || !m_pNcSysInfo) return 0;
  int system = -1;
  int axis = -1;
  QString name;
  if (!ParseAxisInfo(text, system, axis, name)) return 0;
  // The parsed system counts from 1, the lookup from 0. Names without "$" leave system at -1, so
  // -2 is passed for them.
  const int index = GetAxisSerialIndex(m_pNcSysInfo, name, system - 1);
  if (index == -1) return 0;
  QList<_stCommonParamInfo> rows;
  GetCommonParamInfo(rows);
  for (const _stCommonParamInfo& row : rows) {
    const QStringList values = row.Value->split(u'&');
    // Each value text holds one entry per axis, separated by "&": index 1 of "5&7&9" is "7". A
    // text that is too short ends the call with 0, though earlier rows may already have filled
    // out, so its contents count only after a result of 1.
    if (index >= values.size()) return 0;
    QString* target = row.ParamNo == 2201 ? &out.Param2201 : row.ParamNo == 2202 ? &out.Param2202 : &out.Param2218;
    *target = values[index];
  }
  return 1;
}
