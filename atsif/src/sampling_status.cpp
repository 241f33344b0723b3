// The sampling status, the modal G-code text and the sampling request taken
// away while the sampling file is read, as the ZK3 family and the YQ30
// family do them (each through its own rows of the same items); the ZK5
// family's status counts its raw status 4 like 2 and has its own G-code
// rule.

#include <cstdio>
#include <cstring>

#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"

namespace atsif {
namespace {

// The status of the raw status s: 3 once a run has ended (s back at 0 after
// it ran, or the NC's record count above 0), 1 armed, 2 running.
std::int32_t SmpStatus(ATS_HANDLE h, std::int32_t* status, bool four_is_running) {
  HandleData* data = DataOf(h);
  if (status == nullptr || data == nullptr) return kAtsifNull;
  std::int32_t s = 0, records = 0;
  if (CallNcOpGetData(h, 110, 0, 1, 0, 0, &s) != 0 || CallNcOpGetData(h, 36, 0, 1, 0, 0, &records) != 0)
    return kAtsifFailed;
  const bool was_running = data->bKeptSmpStatus == 2 || (four_is_running && data->bKeptSmpStatus == 4);
  if (s == 0) {
    *status = records > 0 || was_running ? 3 : 0;
  } else if (s == 1) {
    *status = 1;
  } else if (s == 2 || (four_is_running && s == 4)) {
    *status = 2;
  } else if (s == 3) {
    CallNcOpSmpManualEnd(h);
    *status = 3;
  } else {
    *status = 2;
    return kAtsifOk;
  }
  data->bKeptSmpStatus = static_cast<std::uint8_t>(s);
  return kAtsifOk;
}

}  // namespace

std::int32_t Zk3GetSmpStatusEntry(ATS_HANDLE h, std::int32_t* status) { return ATSIF_R2(SmpStatus(h, status, false)); }
std::int32_t Zk5GetSmpStatusEntry(ATS_HANDLE h, std::int32_t* status) { return ATSIF_R2(SmpStatus(h, status, true)); }

std::int32_t ZkGetGcodeEntry(ATS_HANDLE h, std::int32_t system, char* code) {
  if (code == nullptr) return kAtsifNull;
  std::int8_t type = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 87, 0, 1, system, 0, &type); rc != 0) return rc;
  if (type == 1 || type == 2) {
    PutGcode(code, "G91");
    return kAtsifOk;
  }
  if (type == 3 || type == 5 || type == 7) {
    PutGcode(code, "G98G97");
    return kAtsifOk;
  }
  std::int32_t absolute = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 88, 0, 1, system, 0, &absolute); rc != 0) return rc;
  PutGcode(code, absolute == 1 ? "G94G97" : "G94G97G91");
  return kAtsifOk;
}

std::int32_t Zk5GetGcodeEntry(ATS_HANDLE h, std::int32_t system, char* code) {
  if (code == nullptr) return kAtsifNull;
  std::int8_t type = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 87, 0, 1, system, 0, &type); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "atszk5GetGcode CMDTYPE:%d\n", type);
  if (type == 1 || type == 2) {
    PutGcode(code, "G91");
    return kAtsifOk;
  }
  const bool milling = type == 3 || type == 5 || type == 7 || type == 11;
  const bool turning = type == 4 || type == 6 || type == 8;
  if (!milling && !turning) return 52;
  std::int32_t absolute = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 88, 0, 1, system, 0, &absolute); rc != 0) return rc;
  if (milling) PutGcode(code, absolute == 1 ? "G98G97" : "G98G97G191");
  else PutGcode(code, absolute == 1 ? "G94G97" : "G94G97G91");
  return kAtsifOk;
}

std::int32_t ZkOpenSmpFileEntry(ATS_HANDLE h) {
  HandleData* data = DataOf(h);
  if (data == nullptr) return kAtsifNull;
  data->bSavedSmpRequest = 0;
  std::int32_t request = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 23, 0, 1, 0, 0, &request); rc != 0) return rc;
  if (request == 0) return kAtsifOk;
  // The NC does not start another run while the file is read.
  data->bSavedSmpRequest = static_cast<std::uint8_t>(request & 0xFF);
  std::int32_t zero = 0;
  return CallNcOpSetData(h, 23, 0, 0, 0, &zero);
}

std::int32_t ZkCloseSmpFileEntry(ATS_HANDLE h) {
  const HandleData* data = DataOf(h);
  if (data == nullptr) return kAtsifNull;
  if (data->bSavedSmpRequest == 0) return kAtsifOk;
  std::int32_t request = data->bSavedSmpRequest;
  return CallNcOpSetData(h, 23, 0, 0, 0, &request);
}

}  // namespace atsif
