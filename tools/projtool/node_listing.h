#pragma once
// projtool's node listing: the nodes of a project as the project navigator
// shows them.

#include <QString>

#include <functional>

namespace projtool {

// Opens the project and prints "Nodes:" and one line per node in data-ID
// order: "<ID> <kind storage> <display text>". ALL.PRM nodes are listed
// only when the configuration shows them (PARAM_DISP). Prints nothing for
// a file that does not open as a project.
void ListNodes(const QString& file, const std::function<void(const QString&)>& print);

}  // namespace projtool
