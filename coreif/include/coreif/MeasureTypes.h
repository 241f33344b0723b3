#pragma once
// The core interface's own records of the measurement operations: the
// sampling configuration of the setting dialog and the program lists of
// the cutting (G01) and travel-all adjustments; and the fields of the
// measurement record that hold the NC's trigger values 6 and 7.

#include <QList>

#include "AdjustRecords.h"
#include "MeasureRecords.h"

// The sampling configuration the setting dialog fills and
// GetMeasureMaxSmpTime sends: the channels (those in use numbered by
// NCChannelNo), the interval less one and the high-cycle flag.
struct stSampConfigInfo {
  QList<_stChannelSetting> ChannelSettings;
  int MCPInterval = 0;
  int ModeType = 0;
};

// The cutting (G01) entries: the data nodes' records, borrowed from the
// wizard (their G01AxisKind 2 marks the program to make).
struct _stG01Setting {
  QList<_stCuttingG01Info*> AxisList;
};

// The travel-all entries (their ALLTAxisKind 2 marks the program to make).
struct _stALLTData {
  QList<_stALLTAxisInfo*> AxisList;
};

namespace coreif {

// Trigger values 6 and 7 as "GET_NCS_TRIGGER" reads them back; not stored.
inline int& TriggerValue6(_stMeasurementCommonData& data) { return data.SamplingOption1; }
inline int& TriggerValue7(_stMeasurementCommonData& data) { return data.SamplingOption2; }

}  // namespace coreif
