#pragma once
// printf of a caller's format and va_list in the C locale, for log entries.

#include <cstdarg>
#include <string>

namespace tunecmn {

// Texts longer than this are cut: one entry never grows the log without bound.
inline constexpr std::size_t kMaxEntryText = 64 * 1024;

std::string FormatCV(const char* format, va_list args);

}  // namespace tunecmn
