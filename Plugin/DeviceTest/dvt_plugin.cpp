// DVTOPT32's entry points: the device test behind the "DeviceTest"
// function file. EXEC_DEVT_TEST asks the engine NC interface for the NC's
// software version and its number of part systems; the plug-in holds no
// state and takes no NC lock (the NC interface refuses it for this file).

#include <cstring>

#include "atsCommon/ats_codes.h"
#include "atsif/atsif.h"
#include "plugin_export.h"
#include "plugin_frame.h"

namespace dvtopt {

namespace {

constexpr std::int32_t kNcInfoVersion = 0;
constexpr std::int32_t kNcInfoSystems = 2;
constexpr std::int32_t kMaxSystems = 8;

// 0 when both reads answer and are sound; a failed read's converted code
// (1 when that code converts to 0); 1 for an empty version or a number of
// part systems outside 1..8.
std::int32_t ExecDeviceTest(ATS_HANDLE file) {
  char version[32] = {};
  if (const std::int32_t code = atsifGetNcInfo(file, 0, kNcInfoVersion, version, kAtsifOutText); code != 0) {
    const std::int32_t converted = atscConvertAtsifErr(code);
    return converted != 0 ? converted : 1;
  }
  if (version[0] == '\0') return 1;
  std::int32_t systems = 0;
  if (const std::int32_t code = atsifGetNcInfo(file, 0, kNcInfoSystems, &systems, kAtsifOutLong); code != 0) {
    const std::int32_t converted = atscConvertAtsifErr(code);
    return converted != 0 ? converted : 1;
  }
  return systems >= 1 && systems <= kMaxSystems ? 0 : 1;
}

}  // namespace

}  // namespace dvtopt

KYR_PLUGIN_EXPORT std::int32_t dvtpnInit(ATS_HANDLE /*file*/) { return 0; }

KYR_PLUGIN_EXPORT std::int32_t dvtpnIoctl(ATS_HANDLE file, const char* command, const char* /*input*/,
                                          char* output, char* error) {
  if (file == 0) return 2;
  kyrplugin::ClearTexts(output, error);
  if (command == nullptr || std::strcmp(command, "EXEC_DEVT_TEST") != 0) return 3;
  return dvtopt::ExecDeviceTest(file);
}

// The device test hands out no data: 0 bytes, the end of the data.
KYR_PLUGIN_EXPORT std::int32_t dvtpnRead(ATS_HANDLE /*file*/, void* /*buffer*/, std::int32_t /*size*/,
                                         std::int32_t* count) {
  if (count != nullptr) *count = 0;
  return 1;
}

KYR_PLUGIN_EXPORT std::int32_t dvtpnClose(ATS_HANDLE /*file*/) { return 0; }
