#pragma once
// kyr2-shell's `ncsamp` without a file: the background NC sampling of the
// open project, through the frame's command (the project's NC made current
// first), printing the opened graph as "graph ID KIND NAME"; its boxes are
// the frame's ("message: TEXT").

namespace kyrshell {

// Runs the NC sampling of the project (StartNcSampling of the frame's
// command); 1 when a node was stored.
int RunNcSampling(int projectId);

}  // namespace kyrshell
