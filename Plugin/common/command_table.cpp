/*
 * Finds a command word in a table and runs its handler, after checking the input length.
 */
#include "command_table.h"

#include <cstring>

#include "atsCommon/atsc_param.h"

namespace kyrplugin {

namespace {

constexpr std::int32_t kUnknownWord = 3;
constexpr std::int32_t kBadInput = 4;

}  // namespace

std::int32_t Dispatch(const CommandRow* rows, std::size_t count, ATS_HANDLE file, const char* command,
                      const char* input, char* output, char* error) {
  if (command == nullptr) return kUnknownWord;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::strcmp(rows[i].name, command) != 0) continue;
    // Checked only after a word matched, so an unknown word yields 3 even with overlong input. A
    // null input passes to the handler.
    if (input != nullptr && std::strlen(input) > kMaxInputLength) {
      atscCreateSubErrorStr(1, 1, error);
      return kBadInput;
    }
    return rows[i].handler(file, input, output, error);
  }
  return kUnknownWord;
}

}  // namespace kyrplugin
