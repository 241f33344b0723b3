// Entries every family shares, or that answer from what the engine knows:
// the display axis number (slot 28), the NC information item of a system
// (slot 55) and the support flag of the controller software (slot 43).

#include <cstring>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"

namespace atsif {

std::int32_t SharedCnvDispAxEntry(ATS_HANDLE, std::int32_t axis, std::int32_t* out) {
  if (out == nullptr) return kAtsifNull;
  *out = axis;
  return kAtsifOk;
}

std::int32_t ZkGetNcInfoItemEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* out) {
  if (h == 0 || out == nullptr) return kAtsifNull;
  return CallNcOpGetData(h, 88, 0, 1, system, 0, out);
}

std::int32_t Yq30GetNcInfoItemEntry(ATS_HANDLE h, std::int32_t, std::int32_t* out) {
  // The family keeps the item for the NC as a whole: the system is not used.
  if (h == 0 || out == nullptr) return kAtsifNull;
  return CallNcOpGetData(h, 88, 0, 1, 0, 0, out);
}

std::int32_t Zk3GetSupportFlagEntry(ATS_HANDLE h, const char* version, std::int16_t* out) {
  if (out == nullptr || version == nullptr) return kAtsifNull;
  std::int32_t type = -1;
  GetNcSysVerType(h, &type);
  *out = 1;
  // Software of types 10-14 supports it from version "F6" on (the
  // version text's 14th and 15th characters).
  if (type >= 10 && type <= 14 && std::strlen(version) >= 15)
    *out = std::strncmp(version + 13, "F6", 2) < 0 ? 0 : 1;
  return kAtsifOk;
}

std::int32_t OutOneSupportFlagEntry(ATS_HANDLE, const char*, std::int16_t* out) {
  if (out == nullptr) return kAtsifNull;
  *out = 1;
  return kAtsifOk;
}

std::int32_t OfflineSupportFlagEntry(ATS_HANDLE, const char*, std::int16_t* out) {
  if (out == nullptr) return kAtsifNull;
  *out = 0;
  return kAtsifOk;
}

}  // namespace atsif
