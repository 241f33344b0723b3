#pragma once
// projtool's data-node commands: `addnode` writes one velocity-loop-gain
// (104) or frequency-response (103) node with sample parameters and sampled
// data into a project file; the node part of `dump` prints every node of a
// project as the data model reads it back.

#include <QString>

#include <functional>
#include <string>

class CKYR2ViewDataMng;
namespace cli {
class CommandLine;
}

namespace projtool {

struct NodeCommandResult {
  enum Kind { kDone, kUsage, kFailed } kind = kDone;  // kUsage: already reported
  std::string message;  // for kFailed: what went wrong, naming the file
};

// projtool addnode FILE --type 103|104 [--axis NAME] [--system N] [--serial TEXT]
//   [--time YYMMDDhhmmss] [--points N] [--data FILE] [--comment TEXT],
// the options read from the tool's parsed command line.
NodeCommandResult AddNode(const QString& file, const cli::CommandLine& line);

// One "[kind/time]" block per node storage of the open project, in the
// container's order: identity, axis, the kind's settings and parameters,
// sampling facts, comment and units.
void DumpNodes(CKYR2ViewDataMng& mng, int projectId, const std::function<void(const QString&)>& print);

}  // namespace projtool
