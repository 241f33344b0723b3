#pragma once
// Sample contents of the data nodes projtool addnode writes: the
// adjustment object of each stored node type filled as a run of that kind
// would leave it, and sampled data of the kind's form.

#include <QByteArray>
#include <QString>

class CKYR2ViewOneTimeAdjustData;

namespace projtool {

struct SampleOptions {
  int type = 0;
  QString axis;   // the (first) axis of the node
  int system = 1; // its part system
  int points = 20;
};

// The node types addnode makes (every stored type).
bool IsSampleNodeType(int type);
// Fills the node's adjustment object (and, for 102, its test programs).
void FillSampleObject(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o);
// A frequency response for 103 and 104, a time series for the other kinds.
QByteArray SampleData(const SampleOptions& o);
// One checked channel per column of the text's unit line (NC channel =
// column, name and unit from lines 3 and 4, at most 32), then the node's
// default curves of its type, as a sampling run leaves a node.
void AddTextChannels(CKYR2ViewOneTimeAdjustData& node, const QByteArray& text, const SampleOptions& o);

}  // namespace projtool
