// VLAOPT32's entry points: the velocity loop gain adjustment behind the
// "VelocityLoopAdjust" function file. Their work is in vla_entry.cpp.

#include "plugin_export.h"
#include "vla_words.h"

KYR_PLUGIN_EXPORT std::int32_t vlapnInit(ATS_HANDLE file) { return vlaopt::PluginInit(file); }

KYR_PLUGIN_EXPORT std::int32_t vlapnIoctl(ATS_HANDLE file, const char* command, const char* input, char* output,
                                          char* error) {
  return vlaopt::PluginIoctl(file, command, input, output, error);
}

KYR_PLUGIN_EXPORT std::int32_t vlapnRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  return vlaopt::PluginRead(file, buffer, size, count);
}

KYR_PLUGIN_EXPORT std::int32_t vlapnClose(ATS_HANDLE file) { return vlaopt::PluginClose(file); }
