// The curve-information items a graph shows and their lines: the kinds of
// a graph, the condition word of a curve, and the lines of a curve's block
// or of the common items with their row flags.

#include "graph/CurveInfoTable.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include "Curve.h"
#include "CurveCtrlModel.h"
#include "lang/language_resource.h"

namespace curveinfo {

// A time graph adds one kind that depends on the node: 111 and 117 have their own, the rest use
// 106. The compare graph shows the kinds of the random graph plus two more. An unknown graph has
// no kinds, so IsCurveType rejects every item.
QList<int> KindsOfGraph(int graphType, int nodeType) {
  switch (graphType) {
    case kGraphTypeTime: return {4, nodeType == 111 ? 111 : nodeType == 117 ? 117 : 106};
    case kGraphTypeFrequency: return {3};
    case kGraphTypeCircle: return {5};
    case kGraphTypeRandom: return {7, 118};
    case kGraphTypeFFT: return {8};
    case kGraphTypeRandomCompare: return {7, 118, 9, 119};
    case kGraphTypeTorque: return {12};
    default: return {};
  }
}

}  // namespace curveinfo

using curveinfo::CurveInfoItemTable;
using L = CGraphContainerLogic;

namespace {

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// Pointers to members can be compared for equality but not ordered or hashed, hence the plain
// scan.
bool IsTextMember(curveinfo::TextMember member, std::initializer_list<curveinfo::TextMember> members) {
  for (curveinfo::TextMember m : members)
    if (m == member) return true;
  return false;
}

}  // namespace

// Without a node the result is -1, which matches none of the node types tested here.
int CGraphContainerLogic::GetNodeType() const { return m_pNode ? m_pNode->GetNodeType() : -1; }

CCurveCtrlModel* CGraphContainerLogic::FirstModel() const {
  IGraphWindow* window = GetFirstGraphWindow();
  return window ? window->CurveModel() : nullptr;
}

// 0 and 1 pick one window, 2 gives the sum of both, and other values give 0. A missing window
// counts as 0, so one window with three curves gives 3 for the sum.
int CGraphContainerLogic::GetCurveCount(int which) const {
  auto count = [this](std::size_t i) { return i < m_GraphWindows.size() && m_GraphWindows[i] ? m_GraphWindows[i]->GetCurveCount() : 0; };
  if (which == 0 || which == 1) return count(static_cast<std::size_t>(which));
  return which == 2 ? count(0) + count(1) : 0;
}

int CGraphContainerLogic::GetCurCurveNo() const {
  const CCurveCtrlModel* model = FirstModel();
  return model ? model->m_nCurCurve : 0;
}

int CGraphContainerLogic::GetChannelDealStyle(int curve) const {
  if (!m_pNode || (m_nGraphType != kGraphTypeTime && m_nGraphType != kGraphTypeFFT)) return 0;
  if (curve < 0 || curve >= GetInfoCount()) return 0;
  return m_pNode->GetDealType(curve, m_nCurveChangeType);
}

int CGraphContainerLogic::IsCurveType(int item) const {
  if (item < 0 || item >= curveinfo::kItemCount) return 0;
  return curveinfo::KindsOfGraph(m_nGraphType, GetNodeType()).contains(CurveInfoItemTable[item].nKind) ? 1 : 0;
}

// Collects the present state as bits, which the item table's nCondition is matched against. It is
// rebuilt on each call, so it follows changes in selection and measuring. Without a node or for a
// curve out of range, no bit is set.
int CGraphContainerLogic::GetCondition(int curve) const {
  if (!m_pNode || curve < 0 || curve >= GetInfoCount()) return 0;
  using namespace curveinfo;
  std::uint32_t word = 0;
  if (m_pDataMng && m_pDataMng->IsDispCurveDetailInfo(0) == 1) word |= kDetailInfo;
  IGraphWindow* window = GetFirstGraphWindow();
  if (window && (window->IsAeraSelected() || window->IsShowFFTArea())) word |= kAreaSelected;
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeFFT) {
    const int deal = m_pNode->GetDealType(curve, m_nCurveChangeType);
    // The deal type also serves as a text number. Two types are excluded, and one whose text is
    // empty does not set the bit.
    if (deal != 18952 && deal != 18990 && !Text(static_cast<unsigned int>(deal)).isEmpty()) word |= kConverted;
  }
  const int measure = GetMeasureState();
  if (measure == 2 || measure == 3) word |= kMeasuring;
  if ((m_nGraphType == kGraphTypeFFT || m_nGraphType == kGraphTypeTorque) && IsShowCross()) word |= kSearchCross;
  if (IsRadiusMeasureCompleted()) word |= kRadiusMeasured;
  if (IsShowNodeMsg(curve)) word |= kNodeMsg;
  const int nodeType = GetNodeType();
  if (m_nGraphType == kGraphTypeCircle && (nodeType == 101 || nodeType == 121)) word |= kCircleMeasurement;
  if (IsShowPreTriggerDelayAera()) word |= kPretriggerShown;
  if (m_nGraphType == kGraphTypeTorque && curve == 2) word |= kTorqueThirdCurve;
  if (IsSatisfySpecialCondition1(curve)) word |= kSpecialChannel;
  return static_cast<int>(word);
}

int CGraphContainerLogic::IsSatisfyCondition(int curve, int item) const {
  if (item < 0 || item >= curveinfo::kItemCount) return 0;
  return SatisfiesCondition(CurveInfoItemTable[item].nCondition, static_cast<std::uint32_t>(GetCondition(curve)));
}

// The low half of need must be present in full, or else a single shared bit in the high half is
// enough. For need 0x00010003, word 0x3 or 0x10000 satisfies it, but 0x1 does not. A need of 0 is
// always satisfied.
int CGraphContainerLogic::SatisfiesCondition(std::uint32_t need, std::uint32_t word) {
  const std::uint32_t low = need & 0xFFFFu, high = need & 0xFFFF0000u;
  return (word & low) == low || (word & high) != 0 ? 1 : 0;
}

int CGraphContainerLogic::IsShowChannelInfo(int, int item) const {
  return item >= 0 && item < curveinfo::kItemCount && CurveInfoItemTable[item].bPerCurve == 1 ? 1 : 0;
}

// Stricter than SatisfiesCondition: every bit asked for must be set, in both halves.
int CGraphContainerLogic::IsShowDataByCondition(int bits, int curve) const {
  const auto b = static_cast<std::uint32_t>(bits);
  return (static_cast<std::uint32_t>(GetCondition(curve)) & b) == b ? 1 : 0;
}

// An item is shown when its kind belongs to the graph, its condition holds for the curve, and it
// is of the requested sort. perCurve 1 asks for the items of a single curve, 0 for the common
// ones.
int CGraphContainerLogic::IsShowData(int curve, int item, int perCurve) const {
  if (!m_pNode || curve < 0 || curve >= GetInfoCount() || item < 0 || item > curveinfo::kItemCount) return 0;
  if (CurveInfoItemTable[item].nKind < 0) return 0;
  return IsCurveType(item) && IsSatisfyCondition(curve, item) && CurveInfoItemTable[item].bPerCurve == perCurve ? 1 : 0;
}

QString CGraphContainerLogic::CellText(const QString& text) {
  QString out = text;
  // The order matters: control characters already in the text become blanks first, and only then
  // does "@" become 0x0006. The other way round, the replaced "@" would be lost as a blank.
  // CellTextOf turns it back.
  out.replace(QChar(0x0001), u' ').replace(QChar(0x0006), u' ').replace(u'@', QChar(0x0006));
  return out;
}

// Appends to lines and m_arrRowFlags without clearing either, which lets ReCalcCurveInfoContent
// gather several curves in one table. A curve out of range adds nothing and returns 0.
int CGraphContainerLogic::GetCurveInfo(QStringList& lines, int curve, int perCurve) {
  if (curve < 0 || curve >= GetInfoCount()) return 0;
  bool started = false;
  for (int item = 0; item < curveinfo::kItemCount; ++item) {
    if (!IsShowData(curve, item, perCurve)) continue;
    const curveinfo::_stCurveInfoItem& row = CurveInfoItemTable[item];
    const QString label = row.nTextID ? Text(row.nTextID) : QString();
    // An item that passes IsShowData must have a text function, since it is called here.
    const QString text = (this->*row.pfnGetText)(curve);
    // The text "ERROR" means the item has nothing to show; it adds neither a line nor a flag.
    if (text == QLatin1String("ERROR")) continue;
    const bool opens = IsTextMember(row.pfnGetText, {&L::GetDealModeOrCurveStyle, &L::GetArbitraryPrgCurveNo,
                                                     &L::GetInfoNodeInfoTorque});
    // Node information turns flagging on without opening a block, so its own lines get flag 0.
    if (row.pfnGetText == &L::GetNodeInfo) started = true;
    const QString s = label + text;
    const QString colour = QString::number(GetCurveInfoColor(curve, item));
    // One line per CR LF part; one row flag per line, so that an item of
    // several lines keeps the flags in step with the grid rows.
    qsizetype from = 0;
    bool first = true;
    while (true) {
      const qsizetype cr = s.indexOf(u'\r', from);
      // Without a further CR the length is -1, which takes the rest. An empty text still gives one
      // line, and a text ending in CR LF gives a blank last line.
      const QString part = s.mid(from, cr < 0 ? -1 : cr - from);
      lines.append(part + u'@' + colour + QChar(0x0001));
      // Only the first line of an opening item is flagged 1, the mark GetCurveStartRow looks for.
      // An opening item "A", CR LF, "B" adds flags 1 and 0. Lines before flagging starts get no
      // flag.
      if (opens && first) {
        m_arrRowFlags.append(1);
        started = true;
      } else if (started) {
        m_arrRowFlags.append(0);
      }
      first = false;
      if (cr < 0) break;
      // Steps over both CR and LF.
      from = cr + 2;
    }
  }
  return 1;
}

std::uint32_t CGraphContainerLogic::GetCurveColor(int curve) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model || curve < 0 || curve >= model->GetCurveCount()) return 0;
  return model->GetCurveColor(static_cast<unsigned>(curve));
}

// The tests run in order of priority: the background setting, then the item's own curve colour,
// then the time texts. What none of them covers gets 0.
std::uint32_t CGraphContainerLogic::GetCurveInfoColor(int curve, int item) const {
  if (curve < 0 || curve >= GetInfoCount() || item < 0 || item > curveinfo::kItemCount) return 0;
  const curveinfo::_stCurveInfoItem& row = CurveInfoItemTable[item];
  if (!row.pfnGetText) return 0;
  const bool timeText = IsTextMember(row.pfnGetText, {&L::GetTimeB_A, &L::GetTime1_B_A});
  // With the first background value 1, these items get colour 0 even if the table asks for the
  // curve colour.
  if (m_stBkColorInfo.values[0] == 1 &&
      (timeText || IsTextMember(row.pfnGetText, {&L::GetDataValA, &L::GetDataValB, &L::GetInfoFFTStartTime,
                                                 &L::GetInfoFFTEndTime, &L::GetInfoSamplePeriod,
                                                 &L::GetInfoFFTPointCount})))
    return 0;
  // A common item has no curve of its own, so it takes the colour of the current curve.
  if (row.bCurveColour == 1) return GetCurveColor(row.bPerCurve == 1 ? curve : GetCurCurveNo());
  const IGraphWindow* window = GetFirstGraphWindow();
  // While the FFT area is shown, the time texts take the current curve's colour.
  if (timeText && window && window->IsShowFFTArea()) return GetCurveColor(GetCurCurveNo());
  return 0;
}
