#pragma once
// Engine result codes in words, as enginetool reports a failed command:
// "engine result 79: the excitation response is too small" and exit 1.

#include <cstdint>
#include <string>

namespace enginetool {

std::string EngineCodeText(std::int32_t code);
// Prints "engine result N: TEXT" on standard output and returns exit 1.
int EngineFailure(std::int32_t code);

}  // namespace enginetool
