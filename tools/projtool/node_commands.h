#pragma once
// projtool's data-node commands: `addnode` writes one node of a stored type
// (101-104, 106-113, 117, 118) with sample settings, parameters and sampled
// data into a project file (node_samples.*); the node part of `dump` prints
// every node of a project as the data model reads it back.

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

// projtool addnode FILE --type TYPE [--axis NAME] [--system N] [--serial TEXT]
//   [--time YYMMDDhhmmss] [--points N] [--data FILE] [--import FILE] [--comment TEXT] [--param KEY=VALUE]...,
// the options read from the tool's parsed command line.
NodeCommandResult AddNode(const QString& file, const cli::CommandLine& line);

// One "[kind/time]" block per node storage of the open project, in the
// container's order: identity, axis, the kind's settings and parameters,
// sampling facts, comment and units.
void DumpNodes(CKYR2ViewDataMng& mng, int projectId, const std::function<void(const QString&)>& print);

}  // namespace projtool
