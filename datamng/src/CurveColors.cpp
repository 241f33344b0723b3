// Graph settings of a node's curves, grid colours, the default colours by
// position and the two colour themes.

#include "KYR2ViewOneTimeAdjustData.h"

#include "CurveColors.h"

namespace {

// Only ever lengthens the list, so colours already stored are kept.
void GrowColours(_stGraphSetting& look, int count) {
  while (look.ColorList.size() < count) look.ColorList.append(_stCurveColorInfo{});
}

}  // namespace

// The pointer leads into the curve's own settings, so writing through it changes the curve.
_stGraphSetting* CKYR2ViewOneTimeAdjustData::GetGraphSetting(int index, int curveType) {
  _stSingleCurveSetting* curve = GetCurveSetting(index, curveType);
  return curve ? &curve->Look : nullptr;
}

int CKYR2ViewOneTimeAdjustData::SetGraphSetting(int index, int curveType, const _stGraphSetting* setting) {
  _stSingleCurveSetting* curve = GetCurveSetting(index, curveType);
  if (!curve || !setting) return 0;
  curve->Look = *setting;
  return 1;
}

std::uint32_t CKYR2ViewOneTimeAdjustData::GetGridColor(int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set) return 0xFFFFFF;
  return *GetCurveColorEntry(*set, -1);
}

// A theme of -1 is passed through and addresses the same entry that GetGridColor reads. Without a
// curve set nothing is written and the result is 0.
int CKYR2ViewOneTimeAdjustData::SetGridColor(int curveType, std::uint32_t colour, int theme) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set) return 0;
  // An index below -1 is taken as entry 0, as one beyond the list is.
  *GetCurveColorEntry(*set, theme < -1 ? 0 : theme) = colour;
  return 1;
}

// Theme -1 fills both colour entries, while 0 or 1 fills just that one. Another value leaves the
// colours alone but still sets GraphIndex and returns 1. A nonzero reset also puts the pen and
// point styles back to 0.
int CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(int colourNo, _stGraphSetting* setting, int theme,
                                                           int reset) {
  if (!setting) return 0;
  setting->GraphIndex = colourNo;
  const CurveDefaultColor& row = CurveDefaultColorOf(colourNo);
  if (theme == -1 || theme == 0) {
    GrowColours(*setting, 1);
    setting->ColorList[0] = {static_cast<int>(row.Theme0), static_cast<int>(row.Theme0)};
  }
  if (theme == -1 || theme == 1) {
    // Theme 1 needs two entries to reach index 1. On an empty list, entry 0 is then created with
    // its initial values and gets no default colour unless theme is -1.
    GrowColours(*setting, 2);
    setting->ColorList[1] = {static_cast<int>(row.Theme1), static_cast<int>(row.Theme1)};
  }
  if (reset) {
    setting->PenStyle = 0;
    setting->PtStyle = 0;
  }
  return 1;
}

void CKYR2ViewOneTimeAdjustData::SetThemeColor(int theme) {
  for (_stAllChCurveSettings* set :
       {&m_TimeCurveSettings, &m_RandomTrackCurveSettings, &m_RandomErrorCurveSettings, &m_TorqueCurveSettings}) {
    set->SelectColorSet(theme);
  }
}

namespace {

// Colours follow a curve's place in its list, not its stored number. Each list is grown to two
// entries first, so apply may index 0 and 1 freely.
template <typename Apply>
void ForPositionedCurves(std::initializer_list<_stAllChCurveSettings*> sets, Apply apply) {
  for (_stAllChCurveSettings* set : sets) {
    for (qsizetype i = 0; i < set->Curves.size(); ++i) {
      _stGraphSetting& look = set->Curves[i].Look;
      GrowColours(look, 2);
      apply(look, CurveDefaultColorOf(static_cast<int>(i)));
    }
  }
}

}  // namespace

// Replaces the line colours of both themes and leaves the point colours as they were;
// SetPtDefaultColor does the reverse. Neither touches the torque set.
void CKYR2ViewOneTimeAdjustData::SetCurveDefaultColor() {
  ForPositionedCurves({&m_TimeCurveSettings, &m_RandomTrackCurveSettings, &m_RandomErrorCurveSettings},
                      [](_stGraphSetting& look, const CurveDefaultColor& row) {
                        look.ColorList[0].CurveColor = static_cast<int>(row.Theme0);
                        look.ColorList[1].CurveColor = static_cast<int>(row.Theme1);
                      });
}

void CKYR2ViewOneTimeAdjustData::SetPtDefaultColor() {
  ForPositionedCurves({&m_TimeCurveSettings, &m_RandomTrackCurveSettings, &m_RandomErrorCurveSettings},
                      [](_stGraphSetting& look, const CurveDefaultColor& row) {
                        look.ColorList[0].PtColor = static_cast<int>(row.Theme0);
                        look.ColorList[1].PtColor = static_cast<int>(row.Theme1);
                      });
}

// Gives settings with fewer than two colour entries their second theme. A single existing entry
// keeps its colours, and so do the pen and point styles, since reset is 0. Running it again
// changes nothing, because every list then has two entries.
void CKYR2ViewOneTimeAdjustData::ComPatiThemeColor() {
  for (_stAllChCurveSettings* set :
       {&m_TimeCurveSettings, &m_RandomTrackCurveSettings, &m_RandomErrorCurveSettings, &m_TorqueCurveSettings}) {
    for (qsizetype i = 0; i < set->Curves.size(); ++i) {
      _stGraphSetting& look = set->Curves[i].Look;
      if (look.ColorList.size() > 1) continue;
      GetGraphSettingDefaultValue(static_cast<int>(i), &look, 1, 0);
    }
  }
}

// A negative type takes the set from the overload without an argument. If there is no set, the
// function returns before it reaches the compared records too.
void CKYR2ViewOneTimeAdjustData::ResetGraphSetting(int curveType) {
  _stAllChCurveSettings* set = curveType < 0 ? GetAllCurveSettingData() : GetAllCurveSettingData(curveType);
  if (!set) return;
  for (qsizetype i = 0; i < set->Curves.size(); ++i) {
    GetGraphSettingDefaultValue(static_cast<int>(i), &set->Curves[i].Look, -1, 1);
  }
  if (m_nNodeType != kNodeCompareRandomPath && m_nNodeType != kNodeCompareTime) return;
  // Numbering runs on across the compared records so that their curves get successive default
  // rows: with two curves in the first record and three in the second, they get 0, 1 and then 2,
  // 3, 4. A key missing from the map uses up no numbers.
  int running = 0;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end()) continue;
    _stAllChCurveSettings& records =
        m_nNodeType == kNodeCompareRandomPath ? it->RandomTrackSettings : it->TimeSettings;
    for (qsizetype k = 0; k < records.Curves.size(); ++k) {
      GetGraphSettingDefaultValue(running + static_cast<int>(k), &records.Curves[k].Look, -1, 1);
    }
    running += static_cast<int>(records.Curves.size());
  }
}
