#pragma once
// The windowless road of the linkage check: the main frame asks it to mend
// a node's stored time curves (WM_MODIFY_TIME_CURVE_SETTING). It writes the
// mended fields into the node's time set and changes neither the node's
// data status nor its project.

#include "MeasureRecords.h"
#include "curvesetting/CurveChannels.h"
#include "curvesetting/CurveLinkage.h"

class CKYR2ViewOneTimeAdjustData;

namespace curvesetting {

// ICurveChannels over a node's sampling channels.
class NodeCurveChannels : public ICurveChannels {
 public:
  explicit NodeCurveChannels(CKYR2ViewOneTimeAdjustData& node);
  int Count() const override { return count_; }
  QString DisplayText(int channel) const override;
  int CurveType(int channel) const override;
  QString Unit(int channel) const override;
  bool IsChecked(int channel) const override;
  bool IsImported(int channel) const override;
  int ImportIndex(int channel) const override;
  double SamplingPeriod(int channel) const override;
  bool IsPosition(int channel) const override;

 private:
  CKYR2ViewOneTimeAdjustData& node_;
  int count_ = 0;
};

// [ADVANCE] DEVELOPER_MODE of the configuration, asked of the main window.
bool ReadDeveloperModeSetting();
// The node's options: developer mode as given, its NC sampling import, the
// bit texts 16615 and 16616, its tap pitch and default scales.
LinkageOptions GetNodeLinkageOptions(CKYR2ViewOneTimeAdjustData& node, bool developerMode);

// Mends the curves of a time set in place: data 1, deal type, data 2,
// data 3 and rate. The number of curves mended.
int ModifyTimeCurveSet(_stAllChCurveSettings& set, const ICurveChannels& channels, const LinkageOptions& options);
// The same on a node's time set (curve type 0); 0 without a node or set.
int ModifyTimeCurveSetting(CKYR2ViewOneTimeAdjustData* node, bool developerMode);

}  // namespace curvesetting
