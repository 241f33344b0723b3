/*
 * Works out which deal types and channels a curve row may use, and mends rows that no longer fit.
 * Everything hangs on data 1: its curve type and limit type give the deal types, the deal type
 * gives a function number each for data 2 and data 3, and that number picks the filter that lists
 * the channels. Mending checks a row against these same lists. No state is kept here; the answers
 * come from the channels and options passed in.
 */
#include "curvesetting/CurveLinkage.h"

#include <algorithm>
#include <cmath>

namespace curvesetting {
namespace {

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A stored 18998 was chosen as 18954 on a position channel; the offer
// lists name 18954, so it is checked as that.
int OfferedFormOf(int dealType) {
  return dealType == kDealResultantVelocityFromPositions ? kDealResultantVelocity : dealType;
}

}  // namespace

int GetChannelLimitType(const ICurveChannels& channels, int channel, const LinkageOptions& options) {
  if (!channels.IsKnown(channel)) return -1;
  return GetData1LimitType(channels.DisplayText(channel), channels.IsImported(channel), options.bitTextA,
                           options.bitTextB);
}

// An unknown data 1 is not refused here but asked with curve type and limit type -1. The formula
// flag comes from the row's present deal type.
std::vector<int> GetRowDealTypeEntries(const _stCurveSelection& row, const ICurveChannels& channels,
                                       const LinkageOptions& options) {
  const bool known = channels.IsKnown(row.ChannelNo1);
  DealTypeQuery query;
  query.curveType = known ? channels.CurveType(row.ChannelNo1) : -1;
  query.limitType = GetChannelLimitType(channels, row.ChannelNo1, options);
  query.developerMode = options.developerMode;
  query.ncsampImport = options.ncsampImport;
  query.importedChannel = known && channels.IsImported(row.ChannelNo1);
  query.hasFormula = row.DealType == kDealTypeFormula;
  return GetDealTypeEntries(query);
}

// Channels come in ascending order and those without a display text are left out. Data 1 itself is
// not excluded, and a function number without a branch here gives an empty list.
std::vector<int> GetData2Channels(int function, int data1, const ICurveChannels& channels) {
  std::vector<int> list;
  if (!channels.IsKnown(data1)) return list;
  const int type = channels.CurveType(data1);
  for (int i = 0; i < channels.Count(); ++i) {
    const QString text = channels.DisplayText(i);
    if (text.isEmpty()) continue;
    bool fits = false;
    if (function == 1) {
      // Units are compared without regard to case, so "mm" and "MM" fit each other.
      fits = channels.IsChecked(i) && channels.ImportIndex(i) == channels.ImportIndex(data1) &&
             channels.Unit(i).compare(channels.Unit(data1), Qt::CaseInsensitive) == 0;
    } else if (function == 2) {
      fits = channels.IsChecked(i) && text.startsWith(u'S') && !channels.IsImported(i) && channels.CurveType(i) == type;
    } else if (function == 3 || (function >= 12 && function <= 15)) {
      fits = channels.ImportIndex(i) == channels.ImportIndex(data1) &&
             (text.startsWith(u'$') || channels.IsImported(i)) && channels.CurveType(i) == type;
    }
    if (fits) list.push_back(i);
  }
  return list;
}

// Only functions 4 and 16 take a third channel, and they use the filter of data 2's function 3.
std::vector<int> GetData3Channels(int function, int data1, const ICurveChannels& channels) {
  if (function != 4 && function != 16) return {};
  return GetData2Channels(3, data1, channels);
}

std::vector<int> GetArbitraryDataChannels(int data1, const ICurveChannels& channels) {
  std::vector<int> list;
  if (!channels.IsKnown(data1)) return list;
  const double period = channels.SamplingPeriod(data1);
  for (int i = 0; i < channels.Count(); ++i) {
    if (channels.DisplayText(i).isEmpty()) continue;
    // Periods of one data set are the same stored number; a relative margin
    // keeps two sets written from the same rate together.
    const double other = channels.SamplingPeriod(i);
    // The comparison includes equality, so two periods of 0 still match. For 0.001 against 0.002
    // the margin is 2e-15 and the difference 0.001, so they stay apart.
    if (std::fabs(other - period) <= 1e-12 * std::max(std::fabs(period), std::fabs(other))) list.push_back(i);
  }
  return list;
}

void SetNoProcessLinkage(_stCurveSelection& row) {
  row.DealType = kDealNone;
  row.ChannelNo2 = -1;
  row.ChannelNo3 = -1;
  row.Scale.clear();
}

// Returns whether the row was changed. The deal type is checked first because the channel lists
// and the rate depend on it; if it is not offered, the whole row falls back to no processing. A
// formula row that passes this check keeps its channels and rate as they are.
bool MendCurveSelection(_stCurveSelection& row, const ICurveChannels& channels, const LinkageOptions& options) {
  const auto entries = GetRowDealTypeEntries(row, channels, options);
  if (!Contains(entries, OfferedFormOf(row.DealType))) {
    SetNoProcessLinkage(row);
    return true;
  }
  if (row.DealType == kDealTypeFormula) return false;

  bool mended = false;
  const int curveType = channels.CurveType(row.ChannelNo1);
  const DataFunctions functions = GetDataFunctions(curveType, row.DealType, options.ncsampImport);
  // An unset channel or one without a name passes; any other must be in its list.
  const auto outside = [&](int channel, const std::vector<int>& list) {
    // A number other than -1 that the node does not know counts as outside, whatever the list
    // holds.
    if (channel == -1) return false;
    if (!channels.IsKnown(channel)) return true;
    return !channels.DisplayText(channel).isEmpty() && !Contains(list, channel);
  };
  if (outside(row.ChannelNo2, GetData2Channels(functions.data2, row.ChannelNo1, channels))) {
    row.ChannelNo2 = -1;
    mended = true;
  }
  if (outside(row.ChannelNo3, GetData3Channels(functions.data3, row.ChannelNo1, channels))) {
    row.ChannelNo3 = -1;
    mended = true;
  }
  if (row.DealType != kDealDifference && !IsLegalRate(row.DealType, row.Scale)) {
    row.Scale = GetRateForDealType(row.DealType, options.rate);
    mended = true;
  }
  // This must follow the check of data 2, which may just have set the channel to -1. A difference
  // or tap error cannot stand without data 2, so the row then loses its deal type as well.
  const bool noData2 = !channels.IsKnown(row.ChannelNo2) || channels.DisplayText(row.ChannelNo2).isEmpty();
  if ((row.DealType == kDealDifference || row.DealType == kDealTapError) && noData2) {
    SetNoProcessLinkage(row);
    mended = true;
  }
  return mended;
}

// Counts rows, not fields: a row with two mended fields adds 1.
int MendCurveSelections(QList<_stCurveSelection>& rows, const ICurveChannels& channels,
                        const LinkageOptions& options) {
  int mended = 0;
  for (auto& row : rows) mended += MendCurveSelection(row, channels, options) ? 1 : 0;
  return mended;
}

}  // namespace curvesetting
