// The tandem partner of an axis, asked of the engine NC interface.
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_settings.h"
#include "atsif_calls.h"

namespace {

// Tests both entry points up front, since a tandem axis needs the second call as well.
bool NcInterfaceLoaded() { return atsifGetTandemInfo != nullptr && atsifGetSysAxFromDispAxName != nullptr; }

}  // namespace

// Once the arguments pass, the outputs are set to -1, -1 and 0, so a caller that meets a missing
// interface reads no partner.
extern "C" int atscGetSyncroAxisInfo(ATS_HANDLE device, std::int32_t system, std::int32_t axis,
                                     std::int32_t* partnerSystem, std::int32_t* partnerAxis, char* isTandem) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (partnerSystem == nullptr || partnerAxis == nullptr || isTandem == nullptr) return ATS_ERR_PARAM;
  *partnerSystem = -1;
  *partnerAxis = -1;
  *isTandem = 0;
  if (!NcInterfaceLoaded()) return ATS_ERR_FAILED;
  std::int32_t flag = 0;
  char name[32] = {};
  std::int32_t code = atsifGetTandemInfo(device, system, axis, &flag, name);
  if (code != 0) return atscConvertAtsifErr(code);
  // Cuts the name at 31 characters, so the lookup below finds an end inside the array.
  name[sizeof name - 1] = '\0';
  // A flag of 0 is a success too: the partner stays -1, -1.
  if (flag != 0) {
    code = atsifGetSysAxFromDispAxName(device, name, partnerSystem, partnerAxis);
    if (code != 0) return atscConvertAtsifErr(code);
  }
  *isTandem = static_cast<char>(flag);
  return ATS_OK;
}
