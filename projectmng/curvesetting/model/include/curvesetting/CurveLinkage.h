#pragma once
// The linkage check of a node's time curves: a deal type the data-1
// channel may not take becomes "no processing", a data-2 or data-3 channel
// outside its list is dropped, and a rate that does not fit is set anew.

#include "MeasureRecords.h"
#include "curvesetting/CurveChannels.h"
#include "curvesetting/CurveDealTypes.h"

#include <QList>

#include <vector>

namespace curvesetting {

struct LinkageOptions {
  bool developerMode = false;
  bool ncsampImport = false;
  // Strings 16615 and 16616, which mark the bit channels.
  QString bitTextA;
  QString bitTextB;
  RateSources rate;
};

// The data-1 limit type of a channel (-1 for an unknown one).
int GetChannelLimitType(const ICurveChannels& channels, int channel, const LinkageOptions& options);
// The deal combo's entries of a row (see GetDealTypeEntries).
std::vector<int> GetRowDealTypeEntries(const _stCurveSelection& row, const ICurveChannels& channels,
                                       const LinkageOptions& options);
// The channels a data-2 or data-3 function type offers for data 1.
std::vector<int> GetData2Channels(int function, int data1, const ICurveChannels& channels);
std::vector<int> GetData3Channels(int function, int data1, const ICurveChannels& channels);
// The channels a formula row offers as data 2 and data 3: those whose data
// set has data 1's sampling period.
std::vector<int> GetArbitraryDataChannels(int data1, const ICurveChannels& channels);

// Deal type 18952 without data 2, data 3 and rate.
void SetNoProcessLinkage(_stCurveSelection& row);
// Mends one row; true when something changed.
bool MendCurveSelection(_stCurveSelection& row, const ICurveChannels& channels, const LinkageOptions& options);
// Mends every row; the number of rows mended (0: everything was legal).
int MendCurveSelections(QList<_stCurveSelection>& rows, const ICurveChannels& channels,
                        const LinkageOptions& options);

}  // namespace curvesetting
