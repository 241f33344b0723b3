#pragma once
// Pictures of the controls by class name, drawn offscreen with fixed data.

#include <string>

namespace kyr2controls {

// Writes a PNG of the class; false with a message for an unknown class or a
// file that cannot be written.
bool RenderControl(const std::string& className, const std::string& file, int argc, char** argv,
                   std::string& error);

}  // namespace kyr2controls
