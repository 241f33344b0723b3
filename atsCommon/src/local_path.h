#pragma once
// A PC path handed to the engine: POSIX paths as they stand, a Windows path
// below "\KVOCNC\" at its place under the fixed root.

#include <optional>
#include <string>

namespace tunecmn {

// Nothing for a null text or a Windows path with no place here.
std::optional<std::string> LocalFilePath(const char* text);

}  // namespace tunecmn
