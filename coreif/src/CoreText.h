#pragma once
// Text helpers of the core interface's sources: engine texts are UTF-8,
// the caller's texts UTF-16.

#include <QString>

#include <cstring>
#include <string>
#include <vector>

namespace coreif {

inline std::string Narrow(const QString& text) { return text.toStdString(); }
inline QString Wide(const std::string& text) { return QString::fromStdString(text); }

// A record the engine left in a buffer of `size` bytes, read within it.
inline std::string BufferText(const char* buffer, std::size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

// The value of an answer item as a decimal integer; a text that is not a
// number reads as 0.
int AnswerNumber(const std::string& value);

}  // namespace coreif
