// The overshoot box of the time graph: each checked position droop channel
// is evaluated against its axis's speed command by CURVCALC32 (run and
// dwell times and overshoot amounts of both movements), the results kept
// as texts per channel and handed to the first graph window per curve.

#include "graph/GraphContainerLogic.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

#include <CURVCALC32/curvcalc.h>
#include <platform/numbers.h>

#include <algorithm>
#include <cmath>

namespace {

// GetCurveOvershootInfo accepts these two deal types and ignores a curve of any other type.
constexpr int kDealPlainCurve = 18952;
constexpr int kDealPlainCurveAlt = 18990;
constexpr int kCompareTimeNode = 120;
constexpr int kCompareRandomNode = 119;
// The one code that makes CalculateOvershootData drop a channel; with other codes the result is
// still saved, so its error markers can appear as texts.
constexpr int kCallBadArgument = 2;

// A configuration value that must be a number above `floor`; anything
// else, unreadable texts and NaN included, gives the floor.
double ValueAbove(const CKYR2IniDataFile* ini, const char* key, double floor) {
  // A number equal to the floor gives the same result as one below it: with a floor of 0.3, both
  // 0.2 and 0.3 give 0.3, while 0.4 is kept.
  const std::optional<double> value =
      platform::ParseDouble(ini->GetValue(QStringLiteral("ADVANCE"), QString::fromLatin1(key)).toStdString());
  return value && *value > floor ? *value : floor;
}

// All three fields must agree, because compared nodes may use the same channel numbers and the
// channel alone would not tell their results apart.
bool SameNode(const _stNodeMsg& a, const _stNodeMsg& b) {
  return a.DataID == b.DataID && a.FunctionKind == b.FunctionKind && a.ProjectID == b.ProjectID;
}

}  // namespace

const CKYR2ViewProjectData* CGraphContainerLogic::GetNodeProject() const {
  return m_pDataMng ? m_pDataMng->GetProjectDataPointer(m_nodeMsg.ProjectID) : nullptr;
}

// Returns 0 before writing to param when there is no ini file, and CalculateOvershootData then
// stops. Otherwise the tolerance is at least 0, the hold time at least 0.3 and the settle time at
// least 0.5.
int CGraphContainerLogic::GetOvershootDefaultSetting(_stOvershootParam* param) const {
  if (!param || !m_pDataMng || !m_pDataMng->GetIniDataFile()) return 0;
  const CKYR2IniDataFile* ini = m_pDataMng->GetIniDataFile();
  param->undershootAllowance = ValueAbove(ini, "OVST_OvershootTolerance", 0.0);
  param->holdTime = ValueAbove(ini, "OVST_ConstantSpeedTime", 0.3);
  param->settleTime = ValueAbove(ini, "OVST_DecisionDwellTime", 0.5);
  return 1;
}

// Turns one result into a padded text of at least ten characters. A value of -2 is the marker for
// "no result" and is replaced by errorText without a unit. For example, 1.5 with "sec" and 3
// decimals gives "1.500sec" plus two spaces.
QString CGraphContainerLogic::TransferOvershootData(double value, const QString& errorText, const QString& unit,
                                                   int decimals) {
  // An amount that rounds to zero shows without a sign ("-0.000" is no figure).
  const double shown = std::fabs(value) < (decimals == 4 ? 0.00005 : 0.0005) ? 0.0 : value;
  QString text = std::fabs(value + 2.0) <= 1e-8
                     ? errorText
                     : QString::fromStdString(platform::FormatC(decimals == 4 ? "%.4f" : "%.3f", shown)) + unit;
  // This space is added whatever the length, so a long text still ends in a gap: "RunTime Err" has
  // 11 characters and becomes 12.
  text += u' ';
  while (text.size() < 10) text += u' ';
  return text;
}

// Appends one entry with eight texts for a channel: 0 to 3 from the positive half, 4 to 7 from the
// negative half. Within each four the order is peak time, overshoot, undershoot time, undershoot.
void CGraphContainerLogic::SaveOvershootInfoToMap(const _stOvershootInfo* info, const _stNodeMsg& identity,
                                                  int channel, double periodMs, QString unit) {
  if (!info || !m_pNode || !m_pDataMng) return;
  const CKYR2ViewProjectData* project = GetNodeProject();
  if (!project) return;
  // The unit arrives as a column name such as "[mm]" and is shown as "mm". It was passed by value,
  // so the column keeps its brackets.
  unit.remove(u'[').remove(u']');
  // The fourth decimal applies to the amounts alone; the times below are written with 3 decimals
  // whatever the model.
  const int decimals = project->GetNCModel() == 1 ? 4 : 3;
  const QString sec = QStringLiteral("sec");
  const QString runError = QStringLiteral("RunTime Err");
  const QString dwellError = QStringLiteral("Dwell Err");
  const QString noAmount = QStringLiteral("0.000");
  _stOvershootCurveInfo entry;
  entry.nChannelNo = channel;
  entry.identity = identity;
  entry.data.dSamplingPeriod = periodMs;
  const _stOvershootHalf* halves[2] = {&info->positive, &info->negative};
  for (int m = 0; m < 2; ++m) {
    const _stOvershootHalf& h = *halves[m];
    QString* t = &entry.data.texts[static_cast<std::size_t>(4 * m)];
    t[0] = TransferOvershootData(h.peakTime, runError, sec, 3);
    // The time text must be made first, since an error there leaves the amount empty. The test
    // uses startsWith because the padding added by TransferOvershootData would make an equality
    // test fail.
    t[1] = t[0].startsWith(runError) ? QString() : TransferOvershootData(h.overshoot, noAmount, unit, decimals);
    t[2] = TransferOvershootData(h.undershootTime, dwellError, sec, 3);
    t[3] = t[2].startsWith(dwellError) ? QString() : TransferOvershootData(h.undershoot, noAmount, unit, decimals);
  }
  m_arrOvershootCurveInfo.append(entry);
}

// The map's key is the feedback channel and its value the command channel. An unset identity means
// the container's own node, for which the lookups get a null source and node index -1; otherwise
// the compared node is addressed.
void CGraphContainerLogic::CalculateOvershootData(const QMap<int, int>& channels, const _stNodeMsg& identity) {
  _stOvershootParam param{};
  if (!m_pNode || !m_pDataMng || !GetOvershootDefaultSetting(&param)) return;
  const bool own = IsUnsetNodeMsg(identity);
  const _stNodeMsg* source = own ? nullptr : &identity;
  // A compared node's cycle in a copy: the container's tick count stays.
  long cycle = m_nSamplingCycle;
  if (!own) m_pNode->SetNodeSamplingCycle(identity, cycle);
  const int nodeIndex = own ? -1 : m_pNode->GetCompareNodeIndex(identity);
  for (auto it = channels.begin(); it != channels.end(); ++it) {
    const int feedbackChannel = it.key();
    const _stCurveSrcData* feedback = GetCurveSrcData(GetCurveSrcDataIndex(feedbackChannel, nullptr, source));
    const _stCurveSrcData* command = GetCurveSrcData(GetCurveSrcDataIndex(it.value(), nullptr, source));
    if (!feedback || !command || !feedback->pValue || !command->pValue) continue;
    // The library reads both columns in step, so the shorter one sets the length: 5000 and 4800
    // samples give 4800. A negative count becomes 0.
    const int n = std::max(std::min(feedback->nCount, command->nCount), 0);
    _stOvershootInfo result[2] = {};
    int code = 0;
    double periodMs = 0.0;
    // Sampling type 2 carries its own period in milliseconds, so the whole column is evaluated
    // without trigger limits or the tick count.
    if (m_pNode->GetSamplingType(feedbackChannel, source) == 2) {
      periodMs = m_pNode->GetImportPeriodms(feedbackChannel, source);
      code = grphGetExtDataOvershootInfo(command->pValue, feedback->pValue, n, result, 2, &param, periodMs);
    } else {
      // The whole column is used unless the pre-trigger and delay area is shown; then only the
      // samples from start up to, but not including, end count. With n = 1000, trigger 200 and
      // delay 1500, the range is 200 to 1000, which is 800 samples.
      int start = 0, end = n;
      if (m_pNode->IsShowPreTriggerDelayAera(2, nodeIndex)) {
        int trigger = 0, delay = 0, count = 0;
        m_pNode->GetTriggerInfo(trigger, delay, count, nodeIndex);
        // A trigger record beyond the columns never reads past them.
        start = std::clamp(trigger, 0, n);
        end = std::clamp(delay, 0, n);
      }
      // An empty or inverted range is skipped here, so the call below gets a positive sample
      // count.
      if (end <= start) continue;
      // Nine ticks make one millisecond: a cycle of 36 gives 4.0 ms. The library call takes the
      // ticks, the saved entry the milliseconds.
      periodMs = static_cast<double>(cycle) / 9.0;
      code = grphGetOvershootInfo(command->pValue + start, feedback->pValue + start, end - start,
                                  static_cast<int>(cycle), result, 2, &param);
    }
    if (code == kCallBadArgument) continue;
    SaveOvershootInfoToMap(&result[0], identity, feedbackChannel, periodMs, feedback->strName);
  }
}

// Rebuilds the list from scratch, so old results never mix with new ones. An ordinary node is
// evaluated once with its own channel settings; a comparison node is evaluated once per key, with
// that record's settings and identity.
void CGraphContainerLogic::GetOvershootData() {
  m_arrOvershootCurveInfo.clear();
  if (!m_pNode) return;
  const int type = m_pNode->GetNodeType();
  if (type != kCompareRandomNode && type != kCompareTimeNode) {
    const _stMeasurementCommonData* common = m_pNode->GetAdjMeasureCommonInfoPtr();
    if (!common) return;
    QMap<int, int> channels;
    CKYR2ViewOneTimeAdjustData::GetOvershootChannelInfo(&channels, common->ChannelSettings);
    CalculateOvershootData(channels, _stNodeMsg{-1, -1, -1});
    return;
  }
  for (int i = 0; i < m_pNode->GetKeyCount(); ++i) {
    _stCompareNodeData record;
    m_pNode->GetCompareNodeData(&record, i);
    QMap<int, int> channels;
    CKYR2ViewOneTimeAdjustData::GetOvershootChannelInfo(&channels, record.ChannelSettings);
    _stNodeMsg identity{-1, -1, -1};
    m_pNode->GetChannelNodeInfo(identity, i);
    CalculateOvershootData(channels, identity);
  }
}

// Reads the list filled by GetOvershootData, which must have run before. The first entry with the
// same channel and node is stored under the curve number; without a match the map is left as it
// was.
void CGraphContainerLogic::GetCurveOvershootInfo(QMap<int, stOvershootData>& map, const _stSingleCurveSetting* setting,
                                                 int curve) const {
  if (!setting || (setting->DealType != kDealPlainCurve && setting->DealType != kDealPlainCurveAlt)) return;
  for (const _stOvershootCurveInfo& info : m_arrOvershootCurveInfo) {
    if (info.nChannelNo != setting->ChannelNo1 || !SameNode(info.identity, setting->SrcNodeMsg)) continue;
    map.insert(curve, info.data);
    return;
  }
}

// Enabled as soon as one curve with overshoot data is visible. The key is checked against the
// current number of time curves before the window is asked, so entries for curves that no longer
// exist do not count.
int CGraphContainerLogic::IsOverShootBtnEnable() const {
  const IGraphWindow* window = GetFirstGraphWindow();
  if (!m_pNode || !window) return 0;
  const int curves = std::max(m_pNode->GetCurveCount(kCurveTypeTime), 0);
  for (auto it = m_mapOvershoot.begin(); it != m_mapOvershoot.end(); ++it)
    if (it.key() >= 0 && it.key() < curves && window->IsVisible(it.key())) return 1;
  return 0;
}

int CGraphContainerLogic::IsShowOvershootData() const {
  const IGraphWindow* window = GetFirstGraphWindow();
  return window ? window->IsShowOvershootData() : 0;
}

int CGraphContainerLogic::IsShowLoadInertiaData() const {
  const IGraphWindow* window = GetFirstGraphWindow();
  return window ? window->IsShowLoadInertiaData() : 0;
}

// Both flags must be set for the selection to be 1; show = 1 with inertiaChecked = 0 sends 0. The
// inertia text is passed on in either case.
void CGraphContainerLogic::UpdateGraphInfoStatus(int show, int inertiaChecked) {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!window || m_nGraphType != kGraphTypeTime) return;
  window->SetLoadInertiaDataSlect(show && inertiaChecked ? 1 : 0, m_strLoadInertia);
}

// A block is dealt with when its hidden flag is set, its data exist and the curve area is large
// enough. Any answer other than 1 from the size test counts as large enough.
void CGraphContainerLogic::RefreshGraphInfo(int inertiaHidden, int overshootHidden) {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!window) return;
  const bool roomy = window->IsCurveRectTooSmall(190, 380) != 1;
  if (inertiaHidden && !m_strLoadInertia.isEmpty() && roomy) window->CurveDeal(20, 0);
  if (overshootHidden && !m_mapOvershoot.isEmpty() && roomy) window->CurveDeal(21, 0);
}

// Slots are negative and those from -6 up stay put. A lower slot moves up by one for the inertia
// condition and by one for the overshoot condition: -8 with both becomes -6. A time comparison
// node meets the inertia condition by itself.
int CGraphContainerLogic::AdjustStandardBtnPos(int slot, int nodeType, int inertiaHidden, int overshootHidden) {
  if (slot >= -6) return slot;
  if (nodeType == kCompareTimeNode || inertiaHidden) ++slot;
  if (overshootHidden) ++slot;
  return slot;
}
