#pragma once
// Sample contents of the data nodes projtool addnode writes: the
// adjustment object of each stored node type filled as a run of that kind
// would leave it, and sampled data of the kind's form.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>

class CKYR2ViewOneTimeAdjustData;

namespace projtool {

// One channel of --channels SYS:AXIS:TYPE: its part system (-1 for a
// spindle), axis name and signal (the curve type's string number).
struct ChannelSpec {
  int system = 1;
  QString axis;
  int type = -1;
};

struct SampleOptions {
  int type = 0;
  QString axis;   // the (first) axis of the node
  int system = 1; // its part system
  int points = 20;
  QList<ChannelSpec> channels;  // --channels: the channel of each data column
};

// The node types addnode makes (every stored type).
bool IsSampleNodeType(int type);
// Fills the node's adjustment object (and, for 102, its test programs).
void FillSampleObject(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o);
// A frequency response for 103 and 104, a time series for the other kinds.
QByteArray SampleData(const SampleOptions& o);
// One checked channel per column of the text's unit line (NC channel =
// column, name and unit from lines 3 and 4, at most 32; system, axis and
// signal from o.channels when given), then the node's default curves of
// its type, as a sampling run leaves a node. The reason when o.channels
// does not name one channel per column; empty when done.
std::string AddTextChannels(CKYR2ViewOneTimeAdjustData& node, const QByteArray& text, const SampleOptions& o);
// The channels of --channels "SYS:AXIS:TYPE,..."; nothing for a bad text.
std::optional<QList<ChannelSpec>> ParseChannelSpecs(const QString& text);

}  // namespace projtool
