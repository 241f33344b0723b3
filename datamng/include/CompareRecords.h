#pragma once
// Records the data node exchanges with the graph view about compared nodes
// and the sampling of a node: time offsets and the scale of the random-error
// graph (the pre-trigger bands are _stPretriggerDelayInfo of CurveRecords.h).

#include <QString>

// The time offset of a compared node or of one of its imported data sets.
struct _stNodeTimeDataOffsetInfo {
  QString Text;            // the record's text (the compared node's project)
  QString Name;            // the record's name
  double TimeOffset = 0.0;  // s
  QString SamplingTime;    // the record's "InSamplingTime"
  double SamplingPeriod = 0.0;  // s
};

// The scale of the random-error graph.
struct _stErrCurveScaleSetting {
  int AutoScaling = 1;
  double Division = 0.0;
};

// Most nodes one compare node holds.
inline constexpr int kMaxComparedNodes = 8;
// Growth step of the joined sampled data of a compare node.
inline constexpr int kSamplingBufferStep = 5 * 1024 * 1024;
