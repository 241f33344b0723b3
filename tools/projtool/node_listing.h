#pragma once
// projtool's node listing: the nodes of a project as the project navigator
// shows them.

#include <QString>

#include <functional>

class CKYR2ViewProjectData;

namespace projtool {

// Prints "Nodes:" and one line per node of the open project in data-ID
// order: "<ID> <kind storage> <display text>". ALL.PRM nodes are listed
// only when the configuration shows them (PARAM_DISP).
void ListNodes(const CKYR2ViewProjectData& project, const std::function<void(const QString&)>& print);

}  // namespace projtool
