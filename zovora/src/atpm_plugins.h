#pragma once
// The plug-ins of the file API: a library loaded per opened file from the
// program folder, its entry points looked up by the row's prefix each time
// they are needed, and freed when the file closes.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunectl {

// The entry points of a plug-in ("<prefix>pnInit", ...).
using PnInit = std::int32_t (*)(ATS_HANDLE file);
using PnIoctl = std::int32_t (*)(ATS_HANDLE file, const char* command, const char* input, char* output,
                                 char* error);
using PnRead = std::int32_t (*)(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count);
using PnWrite = std::int32_t (*)(ATS_HANDLE file, const void* data, std::int32_t size, std::int32_t* count);
using PnClose = std::int32_t (*)(ATS_HANDLE file);
using PnSeek = std::int32_t (*)(ATS_HANDLE file, std::int32_t line_offset, std::int32_t origin);
using PnGetSmpDataInfo = std::int32_t (*)(ATS_HANDLE file, std::int32_t start_line, std::int32_t end_line,
                                          void* info, std::int32_t info_size);

// The entry point "<prefix>pn<suffix>" of the file's plug-in; null when the
// file record holds no prefix or library, or the library does not export it.
void* PluginEntry(ATS_HANDLE file, const char* suffix);
template <class Entry>
Entry PluginEntryOf(ATS_HANDLE file, const char* suffix) {
  return reinterpret_cast<Entry>(PluginEntry(file, suffix));
}

// Loads the library of the plug-in row for the open file record, keeps it
// and the prefix in the record and runs pnInit (none exported: success).
// 0; 5 when the row has no library or it does not load; 1 when the record
// does not give prefix and library back; else pnInit's code. On a failure
// the plug-in is closed (pnClose after a failed pnInit) and freed again; the
// caller closes the record.
std::int32_t OpenPlugin(ATS_HANDLE file, std::int32_t row);

// Calls pnClose when exported and frees the library. 2 without a prefix or
// when the library cannot be freed; 0, also when no library is held.
std::int32_t ClosePlugin(ATS_HANDLE file);

}  // namespace tunectl
