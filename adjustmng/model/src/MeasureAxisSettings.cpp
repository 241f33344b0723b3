// The axis choices of the measurement wizard (entry texts, which axes each
// kind offers, the parse back into system and axis numbers, the part
// systems around sub-systems) and the storing of selections and items into
// the kind's parameter object with its checks and messages.

#include "MeasureWizardModel.h"

#include "AdjustPorts.h"
#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureItemTables.h"
#include "MeasureRecords.h"
#include "NcSysRecords.h"
#include "SharedTables.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <utility>

using namespace measurewizard;

namespace {

QString LangText(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

// Separates the values of the spindles within one field, as in "500@@300" for two spindles.
const QString kSeparator = QStringLiteral("@@");

// The number after the leading letters ("S2" 2, "PLC3" 3); -1 for none.
int NumberAfter(const QString& text, const QString& prefix) {
  if (!text.startsWith(prefix) || text.size() == prefix.size()) return -1;
  const QString rest = text.mid(prefix.size());
  for (QChar c : rest) {
    if (c < u'0' || c > u'9') return -1;
  }
  // At most four digits are taken, so the number cannot overflow: "S12" gives 12, "S12345" gives
  // -1.
  return rest.size() <= 4 ? rest.toInt() : -1;
}

// The name after "-" of an axis entry ("$1-XY45" XY45); the text itself
// without one.
QString NameAfterDash(const QString& text) {
  const qsizetype dash = text.indexOf(u'-');
  return text.startsWith(u'$') && dash >= 0 ? text.mid(dash + 1) : text;
}

// Ties an item key to a member pointer, so that the key of a list row can pick the field it is
// stored in.
template <typename Object>
struct KeyField {
  const char* key;
  QString Object::*field;
};

}  // namespace

bool CMeasureWizardModel::IsDravik() const { return m_b.project && m_b.project->IsDravikProject(); }

// --- Axis entries ------------------------------------------------------------

QString CMeasureWizardModel::GetSubSysInfo(int index) const {
  return m_b.nc ? GetSubSystemSuffix(m_b.nc->NcSubSysInfo, index) : QString();
}

// The index counts from 0 and each of the low eight bits stands for one part system. A mask of 2
// makes index 1, shown as system 2, a sub-system.
bool CMeasureWizardModel::IsSubSystem(int index) const {
  return m_b.nc && index >= 0 && index < 8 && (m_b.nc->NcSubSysInfo & (1 << index)) != 0;
}

// Returns an index from 0, not a system number. The -1 for none becomes 0 once GetAxisSystemNo
// adds one.
int CMeasureWizardModel::GetMinMainSysNo() const {
  if (!m_b.nc) return -1;
  for (int s = 0; s < m_b.nc->NCSysNum; ++s) {
    if (!IsSubSystem(s)) return s;
  }
  return -1;
}

// The return value tells whether the NC is known; the answer itself goes to the argument, which
// stays untouched when the NC is not.
int CMeasureWizardModel::IsSingleSystem(int& single) const {
  if (!m_b.nc) return 0;
  single = m_b.nc->NCSysNum == 1 ? 1 : 0;
  return 1;
}

// System and axis both count from 1, matching what ParseAxisInfo returns; a number out of range
// gives an empty name.
QString CMeasureWizardModel::GetNCAxisName(int system, int axis) const {
  if (!m_b.nc || system < 1 || system > m_b.nc->SysAxisLists.size()) return {};
  const AxisBasicInfoList& list = m_b.nc->SysAxisLists[system - 1];
  return axis >= 1 && axis <= list.size() ? list[axis - 1].szAxisName : QString();
}

// Gives the position from 1 of the first axis with exactly this name, or -1, so callers can test
// for a value above zero.
int CMeasureWizardModel::GetAxisNo(const QString& name, int system) const {
  if (!m_b.nc || name.isEmpty() || system < 1 || system > m_b.nc->SysAxisLists.size()) return -1;
  const AxisBasicInfoList& list = m_b.nc->SysAxisLists[system - 1];
  for (int a = 0; a < list.size(); ++a) {
    if (list[a].szAxisName == name) return a + 1;
  }
  return -1;
}

// Appends the NC axes that pass two filters, each switched off by a negative value. As nothing is
// cleared, one combo can be filled by several calls, which kind 111 uses to put NC axes after the
// spindles.
void CMeasureWizardModel::SetShowNCAxisList(Combo& combo, int axisType, int syncTypeOnly) {
  if (!m_b.nc) return;
  // Bounded by both counts, since the lists and the system number need not agree.
  for (int s = 0; s < m_b.nc->SysAxisLists.size() && s < m_b.nc->NCSysNum; ++s) {
    for (const _stAxisBasicInfo& axis : m_b.nc->SysAxisLists[s]) {
      // Axes of this sync type are not offered, even when a caller filters for type 2.
      if (axis.SyncType == 2) continue;
      if (axisType >= 0 && axis.iAxisType != axisType) continue;
      if (syncTypeOnly >= 0 && axis.SyncType != syncTypeOnly) continue;
      QString name = axis.szAxisName;
      // The related axis is added in brackets, as in "$1-Y(X)". ParseAxisInfo cuts the bracket off
      // again before it looks up the name, so the entry still means the axis in front of it.
      if (axis.SyncType == 1) {
        const QString command = m_b.project ? m_b.project->DrivenAxisCommandAxisName(s + 1, axis.SyncName) : QString();
        name = QStringLiteral("%1(%2)").arg(axis.szAxisName, command);
      } else if (axis.SyncType == 3 && !axis.SyncName.isEmpty()) {
        name = QStringLiteral("%1(%2)").arg(axis.szAxisName, axis.SyncName);
      }
      combo.entries.append(QStringLiteral("$%1%2-%3").arg(s + 1).arg(GetSubSysInfo(s), name));
    }
  }
}

// Spindle names go in without the "$" prefix. The parsing and the pair checks tell them from NC
// axes by that.
void CMeasureWizardModel::SetShowSPAxisList(Combo& combo) {
  if (!m_b.nc) return;
  for (const _stAxisBasicInfo& spindle : m_b.nc->MainAxisList) combo.entries.append(spindle.szAxisName);
}

void CMeasureWizardModel::SetShowPLCAxisList(Combo& combo) {
  if (!m_b.nc) return;
  for (const _stAxisBasicInfo& plc : m_b.nc->PLCAxisList) combo.entries.append(plc.szAxisName);
}

// Lists the NC axes with their plain names and, in developer mode, two extra entries for a system
// that has more than two listed axes including an X and a Y.
void CMeasureWizardModel::SetShowRandomNCAxisList(Combo& combo) {
  if (!m_b.nc) return;
  const bool developer = Hooks().ReadConfig(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).trimmed() ==
                         QLatin1String("1");
  for (int s = 0; s < m_b.nc->SysAxisLists.size() && s < m_b.nc->NCSysNum; ++s) {
    // Collects this system alone, so that the tests below do not count axes of the systems before
    // it.
    Combo one;
    for (const _stAxisBasicInfo& axis : m_b.nc->SysAxisLists[s]) {
      if (axis.SyncType == 2) continue;
      one.entries.append(QStringLiteral("$%1%2-%3").arg(s + 1).arg(GetSubSysInfo(s), axis.szAxisName));
    }
    combo.entries.append(one.entries);
    if (!developer || one.entries.size() <= 2) continue;
    bool x = false, y = false;
    for (const QString& e : std::as_const(one.entries)) {
      x = x || NameAfterDash(e).contains(u'X');
      y = y || NameAfterDash(e).contains(u'Y');
    }
    if (!x || !y) continue;
    // The extra entries carry the system number and suffix in their text. ParseAxisInfo reads a
    // name holding both X and Y as a pair of axes.
    const QStringList fields{QString::number(s + 1), GetSubSysInfo(s)};
    combo.entries.append(FillFields(LangText(17680), fields));
    combo.entries.append(FillFields(LangText(17681), fields));
  }
}

void CMeasureWizardModel::SetShowItem() {
  // These kinds work on a single selection, so the second label and combo are hidden.
  const bool one = m_nKind == 106 || m_nKind == 108 || m_nKind == 109 || m_nKind == 110 || m_nKind == 112;
  m_controls[kAxisLabel2].visible = m_controls[kAxisCombo2].visible = !one;
}

// Builds both combos anew for the current kind, then picks default entries, and last lets the axes
// of a resampled measurement override them. That order matters, since the defaults would otherwise
// replace the recorded axes.
void CMeasureWizardModel::ShowAxisNameList() {
  m_combo1 = Combo();
  m_combo2 = Combo();
  SetShowItem();
  switch (m_nKind) {
    case 101:
      SetShowNCAxisList(m_combo1, 0, -1);
      SetShowNCAxisList(m_combo2, 0, -1);
      break;
    case 106: SetShowNCAxisList(m_combo1, -1, -1); break;
    case 117:
      SetShowNCAxisList(m_combo1, 0, -1);
      m_combo1.selected = m_combo1.entries.isEmpty() ? -1 : 0;
      // Outside resampling an axis named exactly Z is preferred, in the first system that has one;
      // without it the first entry stays selected.
      if (m_b.resamplingMode == 0) {
        for (int i = 0; i < m_combo1.entries.size(); ++i) {
          if (NameAfterDash(m_combo1.entries[i]) == QLatin1String("Z")) {
            m_combo1.selected = i;
            break;
          }
        }
      }
      SetShowSPAxisList(m_combo2);
      break;
    case 108:
    case 109: SetShowSPAxisList(m_combo1); break;
    case 111:
      for (Combo* c : {&m_combo1, &m_combo2}) {
        SetShowSPAxisList(*c);
        SetShowNCAxisList(*c, 1, -1);
      }
      break;
    case 110:
      SetShowNCAxisList(m_combo1, -1, 3);
      // Only the first entry is looked at. If it has no S in it, the NC axes found are dropped and
      // the plain spindles are offered instead.
      if (m_combo1.entries.isEmpty() || !m_combo1.entries[0].contains(u'S')) {
        m_combo1.entries.clear();
        SetShowSPAxisList(m_combo1);
      }
      break;
    case 112: SetShowPLCAxisList(m_combo1); break;
    case 118:
      SetShowRandomNCAxisList(m_combo1);
      SetShowRandomNCAxisList(m_combo2);
      break;
    default: break;
  }
  // Kind 117 has made its choice above, and this line must not undo it.
  if (m_nKind != 117) m_combo1.selected = m_combo1.entries.isEmpty() ? -1 : 0;
  // Kinds with two like lists start on the second entry, so that the two selections differ. Kind
  // 117 has spindles in its second list and starts on the first. The size test leaves the
  // selection alone when the list is too short.
  const int second = m_nKind == 117 ? 0 : (m_nKind == 101 || m_nKind == 110 || m_nKind == 111 || m_nKind == 118) ? 1 : -1;
  if (second >= 0 && second < m_combo2.entries.size()) m_combo2.selected = second;
  ShowResamplingAxisName();
}

void CMeasureWizardModel::ShowResamplingAxisName() {
  if (!m_b.resampled || m_b.resamplingMode < 1 || m_b.resamplingMode > 3) return;
  QStringList names;
  m_b.resampled->GetSampleAxisName(names);
  // A measurement with one axis name changes the first combo and leaves the default in the second.
  if (!names.isEmpty()) m_combo1.Select(names[0]);
  if (names.size() >= 2) m_combo2.Select(names[1]);
}

// Splits an entry into its numbers. It returns 1 for an NC axis that was found, 0 for a spindle or
// PLC axis, and -1 for an unusable text. For 0 the system argument is left as the caller set it.
// "$2-Y(X)" gives system 2 and the name Y, with the axis number looked up in the second list.
int CMeasureWizardModel::ParseAxisInfo(const QString& text, int& system, int& axis, QString& name) const {
  if (text.isEmpty()) return -1;
  if (!text.startsWith(u'$')) {
    name = text;
    // Returns 0 even when no number follows the prefix; the axis is then -1.
    axis = text.startsWith(u'S') ? NumberAfter(text, QStringLiteral("S")) : NumberAfter(text, QStringLiteral("PLC"));
    return 0;
  }
  const qsizetype dash = text.indexOf(u'-');
  if (dash < 0 || !m_b.nc) return -1;
  int digits = 1;
  while (digits < dash && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  // A system number without digits or beyond the NC's systems names no axis list.
  if (digits == 1 || digits > 3) return -1;
  // The counter starts behind the "$", so "$12-Y" ends with 3 and two characters are read. A
  // suffix between the digits and the dash is skipped.
  const int number = text.mid(1, digits - 1).toInt();
  if (number < 1 || number > m_b.nc->NCSysNum || number > m_b.nc->SysAxisLists.size()) return -1;
  QString axisName = text.mid(dash + 1);
  if (const qsizetype open = axisName.indexOf(u'('); open >= 0) axisName.truncate(open);
  int found = -1;
  // A name such as XY45 means two axes at once.
  if (axisName.contains(u'X') && axisName.contains(u'Y')) {
    const int x = GetAxisNo(QStringLiteral("X"), number);
    const int y = GetAxisNo(QStringLiteral("Y"), number);
    // Both numbers are packed into one value, Y in the upper 16 bits: X = 1 and Y = 2 give
    // 0x20001. If either axis is missing, the result stays -1.
    if (x > 0 && y > 0) found = (y << 16) | x;
  } else {
    found = GetAxisNo(axisName, number);
  }
  // System and name are handed out even when the axis was not found, and the return value is then
  // -1.
  system = number;
  name = axisName;
  axis = found;
  return found > 0 ? 1 : -1;
}

namespace {

// The system of a selection that can run a program: an NC axis of a part
// system that is not a sub-system; 0 for none.
int SelectionSystem(const CMeasureWizardModel& model, const QString& text) {
  int system = -1, axis = -1;
  QString name;
  // The parse has to come first, because it fills in the system that the second test reads.
  if (model.ParseAxisInfo(text, system, axis, name) != 1 || model.IsSubSystem(system - 1)) return 0;
  return system;
}

}  // namespace

// One selection in a sub-system is enough; spindle and PLC entries have no system and do not
// count.
bool CMeasureWizardModel::IsSelectedSubSystem() const {
  for (const QString& text : {m_combo1.Text(), m_combo2.Text()}) {
    int system = -1, axis = -1;
    QString name;
    if (ParseAxisInfo(text, system, axis, name) == 1 && IsSubSystem(system - 1)) return true;
  }
  return false;
}

// Chooses the part system for the program: that of the first selection if it can run one, else
// that of the second, else the lowest main system. A plain spindle as first selection therefore
// leaves the choice to the second. An empty first selection ends the search at once.
int CMeasureWizardModel::GetAxisSystemNo() const {
  const int main = GetMinMainSysNo() + 1;
  if (m_combo1.Text().isEmpty()) return main;
  if (const int first = SelectionSystem(*this, m_combo1.Text())) return first;
  if (m_combo2.Text().isEmpty()) return main;
  if (const int second = SelectionSystem(*this, m_combo2.Text())) return second;
  return main;
}

// A system number of -1 means the axis lies in the spindle or PLC list, and an S in the name
// decides which. The axis qualifies when its driver name begins with D.
int CMeasureWizardModel::IsDDriverAxis(const _stAdjustingInfo& info) const {
  if (!m_b.nc) return 0;
  const _stAxisBasicInfo* axis = nullptr;
  if (info.nSystemNo == -1) {
    const AxisBasicInfoList& list = info.strName.contains(u'S') ? m_b.nc->MainAxisList : m_b.nc->PLCAxisList;
    if (info.nAxisNo >= 1 && info.nAxisNo <= list.size()) axis = &list[info.nAxisNo - 1];
  } else if (info.nSystemNo >= 1 && info.nSystemNo <= m_b.nc->SysAxisLists.size()) {
    const AxisBasicInfoList& list = m_b.nc->SysAxisLists[info.nSystemNo - 1];
    if (info.nAxisNo >= 1 && info.nAxisNo <= list.size()) axis = &list[info.nAxisNo - 1];
  }
  return axis && axis->szDriver.startsWith(u'D') ? 1 : 0;
}

int CMeasureWizardModel::IsZK5DSeriesAxis() const {
  if (!m_b.nc || !(m_b.nc->NCType.startsWith(QLatin1String("ZK5")) || m_b.nc->NCType == QLatin1String("YL40"))) return 0;
  for (const QString& text : {m_combo1.Text(), m_combo2.Text()}) {
    _stAdjustingInfo info;
    if (ParseAxisInfo(text, info.nSystemNo, info.nAxisNo, info.strName) < 0) continue;
    // The parse leaves the system alone for spindle and PLC entries, so the value IsDDriverAxis
    // looks for is set here.
    if (!text.startsWith(u'$')) info.nSystemNo = -1;
    if (IsDDriverAxis(info)) return 1;
  }
  return 0;
}

// --- Storing -----------------------------------------------------------------

QString CMeasureWizardModel::StoredChoice(int label, const QString& shown) const {
  for (const ItemChoiceSetting* s = ItemChoiceSettingTable; s->nNodeType != -1; ++s) {
    if (s->nNodeType != m_nKind || s->nLabel != label) continue;
    for (const _stSettingChoice* c = SettingChoiceTable; c->iNodeType != -1; ++c) {
      if (c->iNodeType == s->nChoiceNodeType && c->iSettingNo == s->nSettingNo && LangText(c->iStringID) == shown)
        return QString::fromUtf16(c->szStoredValue);
    }
  }
  return shown;
}

QString CMeasureWizardModel::ItemStored(int row) const {
  return StoredChoice(RowLabel(m_itemList, row), m_itemList.GetItemText(row, 1));
}

QString CMeasureWizardModel::CurveStored(int row) const {
  return StoredChoice(RowLabel(m_curveList, row), m_curveList.GetItemText(row, 1));
}

void CMeasureWizardModel::SwapStringData(QString& a, QString& b) { std::swap(a, b); }

// Replaces one spindle's value in a field that holds one per spindle, and brings the field to
// exactly the current number of parts. With three spindles, storing 400 at index 2 of "500@@300"
// gives "500@@300@@400". An index outside the count changes nothing.
void CMeasureWizardModel::SetElement(QString& field, int index, const QString& value, const QString& defaultValue) const {
  const int count = SpindleCount();
  if (index < 0 || index >= count) return;
  // Splitting an empty text would give one empty part; starting from an empty list lets the
  // default fill that place too.
  QStringList parts = field.isEmpty() ? QStringList() : field.split(kSeparator);
  while (parts.size() < count) parts.append(defaultValue);
  while (parts.size() > count) parts.removeLast();
  parts[index] = value;
  field = parts.join(kSeparator);
}

// Finds the place to write from the spindle selection, which is in the second combo for kind 117
// and in the first otherwise. "S2" is read as 2 and becomes index 1. A text of less than two
// characters has no number and stores nothing.
void CMeasureWizardModel::SetSettingDataStr(QString& field, const QString& value, const QString& defaultValue) const {
  const QString text = (m_nKind == 117 ? m_combo2 : m_combo1).Text();
  if (text.size() < 2) return;
  SetElement(field, platform::wtoi(reinterpret_cast<const char16_t*>(text.mid(1).utf16())) - 1, value, defaultValue);
}

// Swaps the caller's copies along with the combos, so that what is stored afterwards agrees with
// what is shown.
void CMeasureWizardModel::SwapSelections(QString& a, QString& b) {
  SwapStringData(a, b);
  m_combo1.Select(a);
  m_combo2.Select(b);
}

// Stores the entry texts as well as the parsed numbers. A plain spindle entry sets name and axis
// number but leaves the system number as it was.
void CMeasureWizardModel::StorePair(_stMeaDouAxisComInfo& header, const QString& a, const QString& b) const {
  header.DlgAxisNameFir = a;
  header.DlgAxisNameSec = b;
  ParseAxisInfo(a, header.SystemNo1, header.AxisNo1, header.AxisName1);
  ParseAxisInfo(b, header.SystemNo2, header.AxisNo2, header.AxisName2);
}

// Hands the input to the method for the current kind and returns 1 when it was stored. Bit 1 of
// checks refuses an unsuitable pair, such as two equal axes; bit 2 allows the pair to be put in
// order. The common data follow only after a success.
int CMeasureWizardModel::SaveSettingData(int common, int checks) {
  if (!KindObject()) return 0;
  int done = 0;
  switch (m_nKind) {
    case 106: done = SaveBackForthData(); break;
    case 101: done = SaveCircleData(checks); break;
    case 117: done = SaveTabData(); break;
    case 108: done = SaveSPAxisPosData(); break;
    case 109: done = SaveSPAxisSpeedData(); break;
    case 112: done = SavePLCAxisData(); break;
    case 110: done = SaveMainCAxisData(); break;
    case 111: done = SaveSPAxisSynData(checks); break;
    case 118: done = SaveArbitraryPrgData(checks); break;
    default: break;
  }
  if (done && common == 1) done = Hooks().SaveCommonData();
  return done;
}

int CMeasureWizardModel::SaveBackForthData() {
  // The cast relies on the kind: SaveSettingData calls this method for 106, and the object must be
  // of the matching type. The same holds for the methods below.
  auto* o = static_cast<_stForthSpeedData*>(KindObject());
  const QString text = m_combo1.Text();
  // The comma shows the message first and then makes the method return 0, so its answer is not
  // used.
  if (text.isEmpty()) return Prompt(20506, LangText(20506), adjustmng::kMbIconError), 0;
  ParseAxisInfo(text, o->SystemNo1, o->AxisNo1, o->AxisName1);
  o->ForthFullAxisName = text;
  if (m_itemList.RowCount() < 5) return 0;
  // Each value only while the one before it was there.
  const std::pair<int, QString*> order[] = {{0, &o->InputType}, {1, &o->CutType},   {2, &o->Distance},
                                            {3, &o->Speed},     {4, &o->PauseTime}, {6, &o->ProgramEnd},
                                            {5, &o->RunDirection}};
  for (const auto& [row, field] : order) {
    const QString value = ItemStored(row);
    if (value.isEmpty()) return 0;
    *field = value;
  }
  return 1;
}

int CMeasureWizardModel::SaveCircleData(int checks) {
  auto* o = static_cast<_stMeasureCircleData*>(KindObject());
  QString a = m_combo1.Text(), b = m_combo2.Text();
  if (a.isEmpty() || b.isEmpty()) return Prompt(20517, LangText(20517), adjustmng::kMbIconInformation), 0;
  if ((checks & 1) && a == b) return Prompt(20520, LangText(20520), adjustmng::kMbIconInformation), 0;
  _stMeasureCircleData fresh;
  // The record is reset so that no setting of an earlier choice remains, but the measured data are
  // carried over.
  fresh.MeasureData = o->MeasureData;
  *o = fresh;
  // Orders by text, so "$1-Y" with "$1-X" becomes X, then Y. The swap must come before StorePair,
  // or the header would keep the old order.
  if ((checks & 2) && a > b) {
    SwapSelections(a, b);
  }
  StorePair(o->Header, a, b);
  if (m_itemList.RowCount() < 5) return 0;
  o->CutType = ItemStored(0);
  o->ArcRadius = ItemStored(1);
  o->Speed = ItemStored(2);
  o->ProgramEnd = ItemStored(5);
  o->WhirlDirection = ItemStored(3);
  o->RepeateTime = ItemStored(4);
  o->CurveArcRadius = CurveStored(0);
  o->CurveSpeed = CurveStored(1);
  // The other values may be empty here; cut type and direction decide whether the data count as
  // complete.
  return !o->CutType.isEmpty() && !o->WhirlDirection.isEmpty() ? 1 : 0;
}

// Stores an NC axis with a spindle. The item values go into the part of that spindle within each
// field, so the other spindles keep theirs.
int CMeasureWizardModel::SaveTabData() {
  auto* o = static_cast<_stMeasureTapData*>(KindObject());
  const QString a = m_combo1.Text(), b = m_combo2.Text();
  if (a.isEmpty()) return Prompt(20513, LangText(20513), adjustmng::kMbIconInformation), 0;
  if (b.isEmpty()) return Prompt(20519, LangText(20519), adjustmng::kMbIconInformation), 0;
  ParseAxisInfo(a, o->SystemNo1, o->AxisNo1, o->AxisName1);
  o->DlgAxisNameFir = a;
  o->AxisName2 = b;
  if (m_itemList.RowCount() >= 5) {
    SetSettingDataStr(o->Pitch, ItemStored(0), QStringLiteral("1.0"));
    SetSettingDataStr(o->Deep, ItemStored(1), QStringLiteral("-100"));
    const QString direction = ItemStored(2);
    SetSettingDataStr(o->TapDirection, direction, QStringLiteral("0"));
    // Without a direction the remaining items are not stored, and their fields keep the earlier
    // values.
    if (!direction.isEmpty()) {
      SetSettingDataStr(o->SPSpeed, ItemStored(3), QStringLiteral("3000"));
      SetSettingDataStr(o->RepeateTime, ItemStored(4), QStringLiteral("1"));
      SetSettingDataStr(o->SPPos, ItemStored(5), QStringLiteral("0.5"));
      SetSettingDataStr(o->ProgramEnd, ItemStored(6), QStringLiteral("30"));
    }
  }
  if (m_curveList.RowCount() < 2) return 0;
  SetSettingDataStr(o->CurvePitch, CurveStored(0), QStringLiteral("1.0"));
  const QString reverse = CurveStored(1);
  SetSettingDataStr(o->CurveReDirection, reverse, QStringLiteral("1"));
  // Success depends on the curve list alone; the items above may be incomplete.
  return reverse.isEmpty() ? 0 : 1;
}

int CMeasureWizardModel::SaveSPAxisPosData() {
  if (!KindObject()) return 0;
  return StoreSPPos(m_controls[kSPWhirl].checked ? 0 : 1);
}

// Stores the rows by their keys rather than by position, because the list shows different items in
// each mode. Fields without a row are then brought up to the current number of spindles.
int CMeasureWizardModel::StoreSPPos(int mode) {
  auto* o = static_cast<_stSPMeasurePosData*>(KindObject());
  const QString spindle = m_combo1.Text();
  if (spindle.isEmpty()) return Prompt(20519, LangText(20519), adjustmng::kMbIconInformation), 0;
  static constexpr KeyField<_stSPMeasurePosData> kFields[] = {
      {"SPSpeed", &_stSPMeasurePosData::SPSpeed},
      {"SPDirection", &_stSPMeasurePosData::SPDirection},
      {"RepeateTime", &_stSPMeasurePosData::RepeateTime},
      {"STOPSpeed", &_stSPMeasurePosData::STOPSpeed},
      {"SPRotateCommandM", &_stSPMeasurePosData::SPRotateCommandM},
      {"StopSPRotateCommandM", &_stSPMeasurePosData::StopSPRotateCommandM},
      {"SPPositionCommandM", &_stSPMeasurePosData::SPPositionCommandM},
      {"StopSPPositionCommandM", &_stSPMeasurePosData::StopSPPositionCommandM},
      {"SPStopCommandM", &_stSPMeasurePosData::SPStopCommandM},
      {"ProgramEnd", &_stSPMeasurePosData::ProgramEnd},
      {"Stop_ProgramEnd", &_stSPMeasurePosData::Stop_ProgramEnd},
  };
  const auto field = [&](const QString& key) -> QString* {
    for (const auto& f : kFields) {
      if (key == QLatin1String(f.key)) return &(o->*(f.field));
    }
    // A row whose key is not in the table is left out of the storing.
    return nullptr;
  };
  o->SPPosType = mode;
  o->SPAxisName = spindle;
  QStringList written;
  for (int n = 0; n < m_itemList.RowCount(); ++n) {
    const stInitWizardType* r = ListRow(m_itemList, n);
    if (!r) continue;
    const QString key = CellKey(*r);
    if (QString* f = field(key)) {
      // The default does not replace an empty input; it fills the places of spindles that have no
      // value yet.
      SetSettingDataStr(*f, ItemStored(n), GetDefaultValueInList(ItemTable(), 108, QLatin1String(r->szKey)));
      written << key;
    }
  }
  // The items of the mode not shown keep this spindle's stored values.
  const std::pair<const char*, const char*> kept[] = {
      {"SPSpeed", "500"}, {"RepeateTime", "3"}, {"ProgramEnd", "30"}, {"STOPSpeed", "30"}, {"Stop_ProgramEnd", "30"}};
  // With no spindle index the first part is read.
  const int part = std::max(SpindleIndex(), 0);
  for (const auto& [key, fallback] : kept) {
    QString* f = field(QLatin1String(key));
    if (!f || written.contains(QLatin1String(key))) continue;
    // Reading the value and writing it back looks idle, but it stretches the field to one part per
    // spindle and puts the fallback in place of an empty part. With two spindles, an empty SPSpeed
    // becomes "500@@500".
    QString value = GetSplitItem(*f, kSeparator, part);
    if (value.isEmpty()) value = QLatin1String(fallback);
    SetSettingDataStr(*f, value, QLatin1String(fallback));
  }
  return 1;
}

int CMeasureWizardModel::SaveSPAxisSpeedData() {
  auto* o = static_cast<_stSPMeasureSpeedData*>(KindObject());
  const QString spindle = m_combo1.Text();
  if (spindle.isEmpty()) return Prompt(20519, LangText(20519), adjustmng::kMbIconInformation), 0;
  o->SPAxisName = spindle;
  SetSettingDataStr(o->SPSpeed, ItemStored(0), QStringLiteral("500"));
  SetSettingDataStr(o->RunTime, ItemStored(1), QStringLiteral("3"));
  const bool multi = SpindleCount() > 1;
  // Rows 2 and 3 are read as commands only with more than one spindle; with a single one the
  // commands are stored empty.
  SetSettingDataStr(o->SPRotateCommandM, multi ? ItemStored(2) : QString(), QString());
  SetSettingDataStr(o->SPStopCommandM, multi ? ItemStored(3) : QString(), QString());
  // Taken from the last row instead of a fixed one, so it is found with or without the command
  // rows.
  SetSettingDataStr(o->ProgramEnd, ItemStored(m_itemList.RowCount() - 1), QStringLiteral("30"));
  return 1;
}

int CMeasureWizardModel::SavePLCAxisData() {
  auto* o = static_cast<_stPLCAxisData*>(KindObject());
  const QString text = m_combo1.Text();
  if (text.isEmpty()) return Prompt(20518, LangText(20518), adjustmng::kMbIconInformation), 0;
  o->AxisName1 = text;
  // PLC axes belong to no part system and get the number after the last one: 4 on an NC with three
  // systems. Without an NC it is -1.
  o->SystemNo1 = m_b.nc ? m_b.nc->NCSysNum + 1 : -1;
  o->AxisNo1 = NumberAfter(text, QStringLiteral("PLC"));
  return 1;
}

int CMeasureWizardModel::SaveMainCAxisData() {
  auto* o = static_cast<_stSPAxisCAxisData*>(KindObject());
  const QString text = m_combo1.Text();
  if (text.isEmpty()) return Prompt(20519, LangText(20519), adjustmng::kMbIconInformation), 0;
  o->SPAxisName = text;
  // For a plain spindle this sets the axis number and name, while the first number stays as it
  // was.
  ParseAxisInfo(text, o->CAxisExtra1, o->CAxisExtra2, o->CAxisExtraText);
  if (m_itemList.RowCount() > 5) {
    QString* fields[] = {&o->InputType, &o->CutType, &o->AngleDegree, &o->Speed, &o->PauseTime, &o->ProgramEnd};
    // The order of the fields has to match that of the list rows, since the row number is the only
    // link between them.
    for (int n = 0; n < 6; ++n) *fields[n] = ItemStored(n);
  }
  return 1;
}

int CMeasureWizardModel::SaveSPAxisSynData(int checks) {
  auto* o = static_cast<_stSPAxisSynInfo*>(KindObject());
  QString a = m_combo1.Text(), b = m_combo2.Text();
  // At least one of the two must be an NC entry, recognised by its "$"; two plain spindles are
  // refused.
  if ((checks & 1) && (a.isEmpty() || b.isEmpty() || (!a.contains(u'$') && !b.contains(u'$'))))
    return Prompt(20514, LangText(20514), adjustmng::kMbIconError), 0;
  if ((checks & 1) && a == b) return Prompt(20520, LangText(20520), adjustmng::kMbIconInformation), 0;
  _stSPAxisSynInfo fresh;
  // As for the circle, the settings start afresh and the measured data stay.
  fresh.MeasureData = o->MeasureData;
  *o = fresh;
  if (checks & 2) {
    const auto ncSpindle = [](const QString& t) { return t.contains(u'S') && t.contains(u'$'); };
    bool swap = false;
    if (a >= b) {
      // Two plain spindles are put in ascending order, S2 with S1 becoming S1 with S2. A plain
      // spindle together with an NC axis stays in the order chosen.
      swap = (!a.contains(u'$') && !b.contains(u'$')) || (ncSpindle(a) && ncSpindle(b));
    } else if (a.contains(u'$')) {
      swap = ncSpindle(b);
    }
    if (swap) {
      SwapStringData(a, b);
      m_combo1.Select(a);
      m_combo2.Select(b);
    }
  }
  StorePair(o->Header, a, b);
  o->SPWhileRateFir = CurveStored(0);
  o->SPWhileRateSec = CurveStored(1);
  return 1;
}

int CMeasureWizardModel::SaveArbitraryPrgData(int checks) {
  auto* o = static_cast<_stOptionOrgData*>(KindObject());
  QString a = m_combo1.Text(), b = m_combo2.Text();
  if (a.isEmpty() || b.isEmpty()) return Prompt(20516, LangText(20516), adjustmng::kMbIconInformation), 0;
  if ((checks & 1) && a == b) return Prompt(20520, LangText(20520), adjustmng::kMbIconInformation), 0;
  // Old parameters are cleared before the list is read, so with a short list the defaults remain.
  o->ArbitraryParam = _stArbitraryPrgParams();
  const QString path = NameAfterDash(a);
  // "$1-XY45" sorts after "$1-XY135" because 4 is greater than 1. A first selection of either kind
  // is therefore exempt from the ordering and stays first.
  if ((checks & 2) && a > b && !path.startsWith(QLatin1String("XY45")) && !path.startsWith(QLatin1String("XY135"))) {
    SwapSelections(a, b);
  }
  StorePair(o->Header, a, b);
  if (m_itemList.RowCount() < 8) return 1;
  QString* fields[] = {&o->InputType, &o->CutType,      &o->Speed,       &o->SideLength, &o->Radius,
                       &o->PauseTime, &o->RunDirection, &o->RepeateTime, &o->ProgramEnd};
  for (int n = 0; n < 9; ++n) *fields[n] = ItemStored(n);
  return 1;
}

void CMeasureWizardModel::SPSpeedPosTapSaveSetting() {
  // These are the kinds that keep values per spindle. Both arguments are 0, so the common data are
  // left alone.
  if (m_nKind == 108 || m_nKind == 109 || m_nKind == 117) SaveSettingData(0, 0);
}

// --- Channels and watched data -----------------------------------------------

int CMeasureWizardModel::GetTapErrorSamplingCH() const {
  const auto* tap = static_cast<const _stMeasureTapData*>(m_nKind == 117 ? KindObject() : nullptr);
  const _stMeasurementCommonData* common = Common();
  if (!tap || !common || tap->TapType == 0) return 0;
  for (int i = 0; i < common->ChannelSettings.size(); ++i) {
    const _stChannelSetting& c = common->ChannelSettings[i];
    // A system number of -1 marks a channel outside the part systems, and the S narrows it to
    // spindles.
    if (c.Check == 1 && c.SysNo == -1 && c.AxisName.contains(u'S') && (c.CuverType == 13496 || c.CuverType == 13497))
      return i + 1;
  }
  return 0;
}

// Copies number and scale of a channel into one of two pairs of fields, chosen by curve type:
// 13511 has its own pair, another type uses the second.
void CMeasureWizardModel::SetWatchDataParams(_stWatchOutData& watch, const _stChannelSetting& channel) {
  QString& number = channel.CuverType == 13511 ? watch.WatchValues2.UICreateVersion : watch.WatchValues2.CoreCreateVersion;
  QString& scale = channel.CuverType == 13511 ? watch.WatchValues2.UIChangeVersion : watch.WatchValues2.CoreChangeVersion;
  // The comparison must come before the assignment. The flag is raised on a difference and not
  // lowered here, so one change among several channels is remembered.
  if (number != channel.MONType || scale != channel.MONRate) m_nWatchChanged = 1;
  number = channel.MONType;
  scale = channel.MONRate;
}

void CMeasureWizardModel::SetResamplingWatchDataParams() {
  _stMeasurementCommonData* common = Common();
  if (!common) return;
  for (const _stChannelSetting& c : std::as_const(common->ChannelSettings)) {
    // Just these two curve types carry watched data; the type also decides which pair is written.
    if (c.CuverType != 13511 && c.CuverType != 13512) continue;
    // The search does not stop at the first match, so several entries for the same system and axis
    // are updated alike.
    for (_stWatchOutData& watch : common->WatchList) {
      if (watch.WatchSysNo == c.SysNo && watch.WatchAxisName == c.AxisName) SetWatchDataParams(watch, c);
    }
  }
}

int CMeasureWizardModel::GetValidChannelNum(const QList<_stChannelSetting>& channels) {
  int count = 0;
  // Only a check value of exactly 1 counts, as in GetTapErrorSamplingCH.
  for (const _stChannelSetting& c : channels) count += c.Check == 1 ? 1 : 0;
  return count;
}
