// The ZK5 family's NC files: the sampling file is opened with bit 0 of data
// item 103 set, so that the NC holds a finished run's file back while the
// engine reads it, and the bit is cleared again at its close. The ZK5Y
// variant checks the system of a per-system name without sending it, and
// answers the parameter file "NCPRM/ALL.PRM" itself, as an empty file.

#include <cstring>
#include <string>

#include "entries.h"
#include "internal.h"
#include "nc_names.h"

namespace atsif {
namespace {

constexpr const char* kSamplingFile = "M01:\\LOG\\NCSAMP.BIN";
constexpr const char* kParameterFile = "NCPRM/ALL.PRM";
constexpr std::int32_t kSwitchRefused = 48;

std::int32_t ReadSwitch(ATS_HANDLE h, std::int32_t* value) { return atsifGetNcInfo(h, 0, 6, value, kAtsifOutLong); }

}  // namespace

std::int32_t atszk5OpenFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  HandleData* data = DataOf(h);
  const bool sampling_file = name != nullptr && std::strcmp(name, kSamplingFile) == 0;
  bool bit_set = false;
  if (sampling_file) {
    std::int32_t value = 0;
    if (ReadSwitch(h, &value) == 0 && (value & 1) == 0) {
      value |= 1;
      if (CallNcOpSetData(h, 103, 0, 0, 0, &value) != 0) {
        ATSIF_CHECK_LOG(1);
        return kSwitchRefused;
      }
      bit_set = true;
    }
  }
  const std::int32_t rc = atszk3OpenFile(h, name, file);
  // Only the sampling file's own open rewrites what is kept: another file
  // opened meanwhile must not make its close forget the switch.
  if (data != nullptr && sampling_file) {
    data->bSmpFileBitSet = rc == 0 && bit_set ? 1 : 0;
    data->nSmpFileHandle = rc == 0 && bit_set ? *file : -1;
  }
  if (rc != 0 && bit_set) {
    // The file did not open: the NC may write its next file again.
    std::int32_t value = 0;
    if (ReadSwitch(h, &value) == 0) {
      value &= ~1;
      CallNcOpSetData(h, 103, 0, 0, 0, &value);
    }
  }
  return rc;
}

std::int32_t atszk5CloseFile(ATS_HANDLE h, std::int32_t file) {
  const HandleData* data = DataOf(h);
  if (data != nullptr && data->bSmpFileBitSet == 1 && data->nSmpFileHandle == file) {
    std::int32_t value = 0;
    if (ReadSwitch(h, &value) == 0) {
      value &= ~1;
      CallNcOpSetData(h, 103, 0, 0, 0, &value);
    }
  }
  return atszk3CloseFile(h, file);
}

std::int32_t CheckSystemSuffix(ATS_HANDLE h, const NcName& parts) {
  if (!parts.has_system) return kAtsifOk;
  std::int32_t count = 0;
  if (CallNcOpGetData(h, 1, 0, 1, 0, 0, &count) != 0 || parts.system < 1 || parts.system > count) {
    ATSIF_CHECK_LOG(parts.system);
    return kAtsifNull;
  }
  return kAtsifOk;
}

std::int32_t atszk5yCheckSystem(ATS_HANDLE h, const char* name, std::string* rest) {
  NcName parts;
  if (name == nullptr || SplitNcName(name, &parts) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  if (const std::int32_t rc = CheckSystemSuffix(h, parts); rc != 0) return rc;
  *rest = WithoutSystem(parts);
  return kAtsifOk;
}

namespace {

// The common first steps of the ZK5Y open and create: 0 and the name to
// send, or 1 for a refused name; *answered when the parameter file was
// opened without the NC.
std::int32_t Zk5yFileName(ATS_HANDLE h, const char* name, std::int32_t* file, std::string* rest, bool* answered) {
  *answered = false;
  if (const std::int32_t rc = atszk5yCheckSystem(h, name, rest); rc != 0) return rc;
  HandleData* data = DataOf(h);
  if (data != nullptr) data->bParamFile = 0;
  if (rest->compare(0, std::strlen(kParameterFile), kParameterFile) == 0) {
    if (data != nullptr) data->bParamFile = 1;
    if (file != nullptr) *file = -1;
    *answered = true;
  }
  return kAtsifOk;
}

}  // namespace

std::int32_t atszk5yOpenFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  std::string rest;
  bool answered = false;
  if (const std::int32_t rc = Zk5yFileName(h, name, file, &rest, &answered); rc != 0 || answered) return rc;
  return atszk5OpenFile(h, rest.c_str(), file);
}

std::int32_t atszk5yCreateFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  std::string rest;
  bool answered = false;
  if (const std::int32_t rc = Zk5yFileName(h, name, file, &rest, &answered); rc != 0 || answered) return rc;
  return atszk3CreateFile(h, rest.c_str(), file);
}

}  // namespace atsif
