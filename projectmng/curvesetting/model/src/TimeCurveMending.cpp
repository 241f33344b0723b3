/*
 * Runs MendCurveSelection over the time curves of a node and writes the mended values back into
 * the set. NodeCurveChannels answers its questions about channels from the node, and
 * GetNodeLinkageOptions collects the inputs that are the same for all curves.
 * ModifyTimeCurveSetting joins these for a live node, while ModifyTimeCurveSet works with any
 * implementation of ICurveChannels.
 */
#include "curvesetting/TimeCurveMending.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "lang/language_resource.h"

namespace curvesetting {
namespace {

constexpr int kSampleImported = 2;
constexpr int kBitTextA = 16615;
constexpr int kBitTextB = 16616;

QString LangText(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

}  // namespace

NodeCurveChannels::NodeCurveChannels(CKYR2ViewOneTimeAdjustData& node) : node_(node) {
  while (node_.GetChannelSetting(count_)) ++count_;
}

QString NodeCurveChannels::DisplayText(int channel) const {
  return IsKnown(channel) ? node_.GetChannelDispStr(channel, 1) : QString();
}
int NodeCurveChannels::CurveType(int channel) const { return IsKnown(channel) ? node_.GetCurveType(channel) : -1; }
QString NodeCurveChannels::Unit(int channel) const { return IsKnown(channel) ? node_.GetCureveUnit(channel) : QString(); }
bool NodeCurveChannels::IsChecked(int channel) const { return IsKnown(channel) && node_.IsChannelChecked(channel) == 1; }
bool NodeCurveChannels::IsImported(int channel) const {
  return IsKnown(channel) && node_.GetSamplingType(channel, static_cast<const _stNodeMsg*>(nullptr)) == kSampleImported;
}
int NodeCurveChannels::ImportIndex(int channel) const {
  return IsKnown(channel) ? node_.GetImportIndex(channel, static_cast<const _stNodeMsg*>(nullptr)) : -1;
}

double NodeCurveChannels::SamplingPeriod(int channel) const {
  // Asked by import index with -1 in place of the channel, so channels of one import share a
  // period.
  return IsKnown(channel) ? node_.GetSamplingPriodS(nullptr, -1, ImportIndex(channel)) : 0.0;
}
bool NodeCurveChannels::IsPosition(int channel) const { return IsKnown(channel) && node_.IsPositionCurve(channel) == 1; }

bool ReadDeveloperModeSetting() {
  // Text that is no number converts to 0 and leaves the mode off; " 1 " turns it on.
  return mainframe::ReadConfig(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).trimmed().toInt() == 1;
}

LinkageOptions GetNodeLinkageOptions(CKYR2ViewOneTimeAdjustData& node, bool developerMode) {
  LinkageOptions options;
  options.developerMode = developerMode;
  options.ncsampImport = node.IsNCSAMPImportData() == 1;
  options.bitTextA = LangText(kBitTextA);
  options.bitTextB = LangText(kBitTextB);
  options.rate.nodeType = node.GetNodeType();
  // Other node types keep the pitch that LinkageOptions starts with.
  if (options.rate.nodeType == kTapNodeType) options.rate.curvePitch = node.GetCurCurvePitchValue();
  // The lambda captures nothing, so the options don't depend on the node's lifetime.
  options.rate.defaultScale = [](int dealType) { return CKYR2ViewOneTimeAdjustData::GetDefaultScale(dealType); };
  return options;
}

int ModifyTimeCurveSet(_stAllChCurveSettings& set, const ICurveChannels& channels, const LinkageOptions& options) {
  int mended = 0;
  for (_stSingleCurveSetting& curve : set.Curves) {
    // The values are matched to the fields of _stCurveSelection by order, so a change of that
    // struct's layout must be repeated here. Mending works on this copy; the name, formula and
    // number are input only and aren't copied back.
    _stCurveSelection row{curve.No,       curve.CurveName,  curve.ChannelNo1, curve.DealType, curve.Formula,
                          curve.ChannelNo2, curve.ChannelNo3, curve.Scale,      curve.IsCurveNameEdit};
    if (!MendCurveSelection(row, channels, options)) continue;
    ++mended;
    curve.ChannelNo1 = row.ChannelNo1;
    curve.DealType = row.DealType;
    curve.ChannelNo2 = row.ChannelNo2;
    curve.ChannelNo3 = row.ChannelNo3;
    curve.Scale = row.Scale;
  }
  return mended;
}

int ModifyTimeCurveSetting(CKYR2ViewOneTimeAdjustData* node, bool developerMode) {
  // A missing node or set gives 0, the same result as a set in which nothing needed mending.
  if (!node) return 0;
  _stAllChCurveSettings* set = node->GetAllCurveSettingData(0);
  if (!set) return 0;
  const NodeCurveChannels channels(*node);
  return ModifyTimeCurveSet(*set, channels, GetNodeLinkageOptions(*node, developerMode));
}

}  // namespace curvesetting
