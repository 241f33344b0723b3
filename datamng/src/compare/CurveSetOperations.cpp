// Operations between curve-setting lists, position by position: scale
// values, the error curves that follow the path curves, the display part;
// gathering the compared nodes' curves into a compare node; taking over an
// edited main set.

#include "KYR2ViewOneTimeAdjustData.h"

namespace {

// Curve i of the list, or a reset curve when the list is shorter.
_stSingleCurveSetting CurveOrReset(const QList<_stSingleCurveSetting>& list, qsizetype i) {
  if (i < list.size()) return list[i];
  _stSingleCurveSetting curve;
  curve.Reset();
  return curve;
}

// Overwrites position i or appends at the end. An i beyond the end would land at the end rather
// than at i, so the loops below count up from a position that already exists or directly follows
// the last one.
void PutBack(QList<_stSingleCurveSetting>& list, qsizetype i, const _stSingleCurveSetting& curve) {
  if (i < list.size()) {
    list[i] = curve;
  } else {
    list.append(curve);
  }
}

}  // namespace

// Copies only the rates, offsets and divisions. Look, channels and the other fields of a dest
// curve stay, and a dest longer than source keeps its extra curves untouched. Positions that dest
// lacks start from a reset curve.
void CKYR2ViewOneTimeAdjustData::BackCurveOperationSetting(QList<_stSingleCurveSetting>& dest,
                                                           const QList<_stSingleCurveSetting>& source) {
  for (qsizetype i = 0; i < source.size(); ++i) {
    _stSingleCurveSetting curve = CurveOrReset(dest, i);
    const _stSingleCurveSetting& s = source[i];
    curve.XRate = s.XRate;
    curve.YRate = s.YRate;
    curve.XOffRate = s.XOffRate;
    curve.YOffRate = s.YOffRate;
    curve.Xdiv = s.Xdiv;
    curve.Ydiv = s.Ydiv;
    PutBack(dest, i, curve);
  }
}

// Rebuilds the channel and category part of dest and makes it exactly as long as source. Scale
// values of dest curves that already exist survive, because each curve is read, changed in part
// and put back.
void CKYR2ViewOneTimeAdjustData::BackCurveSetting(QList<_stSingleCurveSetting>& dest,
                                                  const QList<_stSingleCurveSetting>& source) {
  for (qsizetype i = 0; i < source.size(); ++i) {
    _stSingleCurveSetting curve = CurveOrReset(dest, i);
    const _stSingleCurveSetting& s = source[i];
    curve.No = s.No;
    curve.ChannelNo1 = s.ChannelNo1;
    curve.ChannelNo2 = s.ChannelNo2;
    // The position alone decides the category: the curve at 0 gets 18996 with CurveAux2 0, later
    // ones 18997 with CurveAux2 1. IsHadErrCurve looks for that 1, so the two places must stay in
    // step.
    curve.DealType = i == 0 ? 18996 : 18997;
    curve.CurveAux2 = i == 0 ? 0 : 1;
    // The first curve is shown whatever the source says; later ones follow their source curve.
    curve.CurveIsShow = i == 0 ? 1 : s.CurveIsShow;
    PutBack(dest, i, curve);
  }
  while (dest.size() > source.size()) dest.removeLast();
}

void CKYR2ViewOneTimeAdjustData::BackCurveColour(QList<_stSingleCurveSetting>& dest,
                                                 const QList<_stSingleCurveSetting>& source, int first, int last) {
  // first and last are both included. A range that doesn't fit into source is refused as a whole,
  // not clipped.
  if (first < 0 || first > last || last >= source.size()) return;
  for (int i = first; i <= last; ++i) {
    _stSingleCurveSetting curve = CurveOrReset(dest, i);
    curve.Look = source[i].Look;
    PutBack(dest, i, curve);
  }
}

int CKYR2ViewOneTimeAdjustData::SaveRandomCuverData(const QList<_stSingleCurveSetting>& curves, const QString& title) {
  // Taken before BackCurveSetting brings the error list to the length of the path list, since the
  // old length sets where the colour copy starts. With 3 error curves and 5 new path curves,
  // positions 2 to 4 take over Look; with fewer path curves than before the range is reversed and
  // nothing is copied.
  const int errorCount = static_cast<int>(m_RandomErrorCurveSettings.Curves.size());
  m_RandomTrackCurveSettings.Curves = curves;
  SetCurveTitle(title);
  if (!m_RandomTrackCurveSettings.Curves.isEmpty()) {
    BackCurveSetting(m_RandomErrorCurveSettings.Curves, m_RandomTrackCurveSettings.Curves);
    BackCurveColour(m_RandomErrorCurveSettings.Curves, m_RandomTrackCurveSettings.Curves, errorCount - 1,
                    static_cast<int>(m_RandomTrackCurveSettings.Curves.size()) - 1);
  }
  SetDataStatus(kStatusCurveSettings, 1, 1);
  return SaveAdjustData(nullptr, 1, 0);
}

void CKYR2ViewOneTimeAdjustData::CopyCurveSetting(const CKYR2ViewOneTimeAdjustData* other) {
  if (!other) return;
  m_TimeCurveSettings = other->m_TimeCurveSettings;
  m_RandomTrackCurveSettings = other->m_RandomTrackCurveSettings;
  m_RandomErrorCurveSettings = other->m_RandomErrorCurveSettings;
  SetDataStatus(kStatusCurveSettings, 1, 1);
}

// Hands out pointers, not copies: dest is this object's own set and source the set inside the
// compare record, so writes through them change the stored data. On 0 both pointers are left as
// they were. A key of -1 is a place in the list without a node.
int CKYR2ViewOneTimeAdjustData::GetCompareNodeCurveSetting(_stAllChCurveSettings*& dest,
                                                          _stAllChCurveSettings*& source, int compareType,
                                                          int index) {
  if (index < 0 || index >= m_arrCompareKeyList.size() || m_arrCompareKeyList[index] == -1) return 0;
  if (compareType != kNodeCompareRandomPath && compareType != kNodeCompareTime) return 0;
  _stCompareNodeData& record = m_mapCompare[m_arrCompareKeyList[index]];
  if (compareType == kNodeCompareRandomPath) {
    dest = &m_RandomTrackCurveSettings;
    source = &record.RandomTrackSettings;
  } else {
    dest = &m_TimeCurveSettings;
    source = &record.TimeSettings;
  }
  return 1;
}

// Appends one compared node's curves to the main set. count is a running total over successive
// calls and isn't changed when the node has no usable record.
void CKYR2ViewOneTimeAdjustData::SetCompareNodeCurveSetting(int index, int& count, int compareType, int flag) {
  _stAllChCurveSettings* dest = nullptr;
  _stAllChCurveSettings* source = nullptr;
  if (!GetCompareNodeCurveSetting(dest, source, compareType, index)) return;
  const int m = static_cast<int>(source->Curves.size());
  count += m;
  // A lone compared node also passes on its grid colour, colour set and selected area. With
  // several nodes the main set keeps its own values.
  if (m_arrCompareKeyList.size() == 1 && flag == 1) {
    dest->GridColor = source->GridColor;
    dest->ColorSetIndex = source->ColorSetIndex;
    dest->AreaSelStart = source->AreaSelStart;
    dest->AreaSelEnd = source->AreaSelEnd;
  }
  // Only the last of two or more nodes is recoloured; the curves of earlier nodes keep their
  // colours.
  const bool recolour = flag == 1 && m_arrCompareKeyList.size() >= 2 && index == m_arrCompareKeyList.size() - 1;
  for (int k = 0; k < m; ++k) {
    _stSingleCurveSetting& curve = source->Curves[k];
    // count already includes this node's m curves, so count - m + k is the curve's position over
    // all nodes: with 3 curves before and m = 2, count is 5 and the positions are 3 and 4. The
    // record's curve is changed in place, so the record and the appended copy match. PtStyle is
    // put back and so survives GiveDefaultColours.
    if (recolour) {
      const int pointStyle = curve.Look.PtStyle;
      GiveDefaultColours(curve, count - m + k);
      curve.Look.PtStyle = pointStyle;
    }
    dest->Curves.append(curve);
  }
}

void CKYR2ViewOneTimeAdjustData::UpdateComposeCurveSetting(const _stAllChCurveSettings& edited, const QList<int>& marks) {
  _stAllChCurveSettings* main = nullptr;
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeLMC:
    case kNodeOptionOrg:
    case kNodeCompareRandomPath:
    case kNodeCompareCircle: main = &m_RandomTrackCurveSettings; break;
    default:
      // Relies on the numeric order of the node kinds: a kind placed between kNodeForthSpeed and
      // kNodeMeasureTap is treated as a time node. Kinds that match neither branch leave the
      // object untouched.
      if ((m_nNodeType >= kNodeForthSpeed && m_nNodeType <= kNodeMeasureTap) || m_nNodeType == kNodeCompareTime) {
        main = &m_TimeCurveSettings;
      }
      break;
  }
  if (!main) return;
  main->Curves = edited.Curves;
  const bool removed = marks.contains(1);
  if (removed) ResetGraphSetting(-1);
  QList<_stSingleCurveSetting>& errors = m_RandomErrorCurveSettings.Curves;
  // Only kNodeOptionOrg carries its error curves along, and only when there is one mark for each
  // error curve.
  if (m_nNodeType != kNodeOptionOrg || errors.size() != marks.size()) return;
  _stSingleCurveSetting lastRemoved;
  lastRemoved.Reset();
  int j = 0;
  // j is the position in the shrinking error list. It stays put after a removal, because the next
  // curve moves into that place. With marks 0, 1, 2 the curve at 0 is kept, the one at 1 is
  // removed, and the former third curve, now at 1, takes the channels of edited curve 1 and No 1.
  for (int mark : marks) {
    if (mark == 0) {
      ++j;
    } else if (mark == 1) {
      if (j < errors.size()) {
        lastRemoved = errors[j];
        errors.removeAt(j);
      }
    } else if (j < errors.size()) {
      _stSingleCurveSetting& curve = errors[j];
      if (j < edited.Curves.size()) {
        curve.ChannelNo1 = edited.Curves[j].ChannelNo1;
        curve.ChannelNo2 = edited.Curves[j].ChannelNo2;
      }
      // With marks 1, 2 the second curve moves to the front and takes over the scale of the
      // removed one, as the scale of the error graph is read from the first curve.
      if (j == 0 && removed) {
        curve.Xdiv = lastRemoved.Xdiv;
        curve.Ydiv = lastRemoved.Ydiv;
        curve.AutoScaling = lastRemoved.AutoScaling;
      }
      curve.No = j;
      ++j;
    }
  }
  if (removed) ResetGraphSetting(CURVE_RANDOM_ERROR);
  SetRandomPrgCurveCategory();
}
