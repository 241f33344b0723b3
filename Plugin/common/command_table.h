#pragma once
// The command-table dispatch of the engine plug-ins: a word is looked up in
// table order by exact, case-sensitive comparison of the whole word, and
// the first equal row's handler runs.

#include <cstddef>
#include <cstdint>

#include "atsCommon/ats_types.h"

namespace kyrplugin {

// A handler takes the file, the input text (may be null), the output text
// and the error text (256 bytes each, may be null) and returns an engine
// result code.
using Handler = std::int32_t (*)(ATS_HANDLE file, const char* input, char* output, char* error);

struct CommandRow {
  char name[32];
  Handler handler;
};

// The longest input a handler takes: it copies the input into a buffer of
// 264 bytes.
inline constexpr std::size_t kMaxInputLength = 263;

// 3 when no row equals the word; 4 with the sub-error ER1=1 when the input
// is longer than a handler takes (never cut); else the handler's result.
std::int32_t Dispatch(const CommandRow* rows, std::size_t count, ATS_HANDLE file, const char* command,
                      const char* input, char* output, char* error);

}  // namespace kyrplugin
