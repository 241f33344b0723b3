#pragma once
// What the curve setting logic asks of a node's sampling channels, so the
// rules run on a node and on a table in the tests alike. Every lookup of a
// channel outside 0..Count()-1 answers as for no channel.

#include <QString>

namespace curvesetting {

class ICurveChannels {
 public:
  virtual ~ICurveChannels() = default;
  virtual int Count() const = 0;
  // The display text ("$1-X Feed speed (mm/min)"); empty for an unused channel.
  virtual QString DisplayText(int channel) const = 0;
  virtual int CurveType(int channel) const = 0;
  virtual QString Unit(int channel) const = 0;
  virtual bool IsChecked(int channel) const = 0;
  // Imported from a file (sampling type 2).
  virtual bool IsImported(int channel) const = 0;
  // The import data set the channel belongs to; -1 for sampled channels.
  virtual int ImportIndex(int channel) const = 0;
  // The sampling period of the channel's data set, in seconds; 0 for none.
  virtual double SamplingPeriod(int channel) const = 0;
  // The channel holds a position signal.
  virtual bool IsPosition(int channel) const = 0;

  bool IsKnown(int channel) const { return channel >= 0 && channel < Count(); }
};

}  // namespace curvesetting
