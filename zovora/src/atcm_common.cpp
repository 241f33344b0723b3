// The atcm* exports: controllers, devices, the command-word dispatch, the log
// switch and the sampling-buffer size.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "ctl_state.h"
#include "device_words.h"
#include "dir_list.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace tunectl {
namespace {

constexpr int kControllerAttempts = 3;
constexpr auto kControllerRetryDelay = std::chrono::milliseconds(500);
constexpr std::int32_t kKibMin = 1024;
constexpr std::int32_t kKibMax = 20480;
// The controller identity fields of a discovery record.
constexpr std::size_t kTypeNameMax = 32;
constexpr std::size_t kVersionMax = 32;
constexpr std::size_t kSerialMax = 16;
constexpr const char* kUnregisteredSerial = "UNREGISTERED SN";
constexpr const char* kRouteTypeName = "YQ40";
// The NC interface's text form: 32 bytes, one more kept for the terminator.
constexpr std::size_t kNcTextSize = 33;

void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

// A record buffer and its size: 4 without a buffer, 6 for a size of 0.
std::int32_t CheckRecordBuffer(const char* buffer, std::int32_t size) {
  if (buffer == nullptr) return ATS_ERR_PARAM;
  if (size <= 0) return ATS_ERR_BUFFER;
  return ATS_OK;
}

// Field n (0-based) of a tab-separated record, at most max characters.
std::string TabField(const char* record, int n, std::size_t max) {
  std::string text(record);
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t tab = text.find('\t', start);
    if (tab == std::string::npos) return {};
    start = tab + 1;
  }
  const std::size_t end = text.find('\t', start);
  return text.substr(start, std::min(max, (end == std::string::npos ? text.size() : end) - start));
}

// One controller by its address: null when it does not answer, with the
// converted status, or 8 when the manager gave none.
std::int32_t AskController(const char* address, char* buffer, std::int32_t size) {
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  std::int32_t status = 0;
  const void* list = dvGetControllerInfo(buffer, size, address, &status);
  atscLog(__FILE__, __LINE__, "dvGetControllerInfo:(%ld)\n", static_cast<long>(status));
  if (list != nullptr) return ATS_OK;
  return status == 0 ? 8 : atscConvertDevErr(status);
}

// The version text of the NC (item 0) or its serial number (item 3).
std::int32_t ReadNcText(ATS_HANDLE device, std::int32_t item, char (&text)[kNcTextSize]) {
  std::memset(text, 0, sizeof(text));
  return atsifGetNcInfo(device, 0, item, text, kAtsifOutText);
}

// Type name, software version and serial number into the device record, and
// the maker code from the version. 0, or the code of the failed step.
std::int32_t ReadControllerIdentity(ATS_HANDLE device) {
  char type_name[kNcTextSize] = {};
  char version[kNcTextSize] = {};
  char serial[kNcTextSize] = {};
  switch (dvGetCommType(device)) {
    case kDvCommEthernet: {
      char name[48] = {};
      dvGetDeviceName(device, name, sizeof(name));
      char record[256] = {};
      std::int32_t status = 0;
      // A controller that does not answer discovery keeps its record as it is.
      if (dvGetControllerInfo(record, sizeof(record), name, &status) == nullptr) return ATS_OK;
      dvSetTypeName(device, TabField(record, 1, kTypeNameMax).c_str());
      dvSetSWVersion(device, TabField(record, 2, kVersionMax).c_str());
      dvSetNCSerialNumber(device, TabField(record, 3, kSerialMax).c_str());
      std::snprintf(version, sizeof(version), "%s", TabField(record, 2, kVersionMax).c_str());
      break;
    }
    case kDvCommBus: {
      char bus_name[256] = {};
      dvGetNcNameFromPciCmd(device, bus_name);
      if (bus_name[0] == '\0') return kDvCommOther;
      std::snprintf(type_name, sizeof(type_name), "%s", bus_name);
      dvSetTypeName(device, type_name);
      if (const std::int32_t code = ReadNcText(device, 0, version); code != 0) return code;
      if (ReadNcText(device, 3, serial) != 0) std::snprintf(serial, sizeof(serial), "%s", kUnregisteredSerial);
      dvSetSWVersion(device, version);
      dvSetNCSerialNumber(device, serial);
      break;
    }
    case kDvCommRoute:
      std::snprintf(type_name, sizeof(type_name), "%s", kRouteTypeName);
      if (ReadNcText(device, 0, version) != 0) version[0] = '\0';
      if (ReadNcText(device, 3, serial) != 0) serial[0] = '\0';
      dvSetTypeName(device, type_name);
      dvSetSWVersion(device, version);
      dvSetNCSerialNumber(device, serial);
      break;
    default:
      return kDvCommOther;
  }
  // Characters 5 to 8 of the version are the model code the maker follows from.
  char model[5] = {};
  if (std::strlen(version) > 4) std::memcpy(model, version + 4, std::min<std::size_t>(4, std::strlen(version) - 4));
  char maker = '\0';
  atscGetNCMakerCode(static_cast<std::int32_t>(std::atol(model)), &maker);
  dvSetNcMakerCode(device, maker);
  return ATS_OK;
}

// Block 0 at the size set for it; 0, or the code of the refusal.
std::int32_t TakeSamplingBuffer() {
  const std::uint32_t size = tmGetSmpBuffSize();
  if (size == 0) return ATS_OK;
  std::int32_t status = kTmStatusOk;
  if (tmAllocBlock(kCtlSmpBufferBlock, size, &status) != nullptr && status == kTmStatusOk) return ATS_OK;
  return status == kTmStatusNoMemory ? ATS_ERR_MEMORY : ATS_ERR_FAILED;
}

// Closes the NC directory cursors whose file belongs to the device.
void CloseCursorsOf(ATS_HANDLE device) {
  CtlSharedState* state = State();
  if (state == nullptr) return;
  for (CtlNcDirCursor& cursor : state->cursors) {
    if (cursor.file != 0 && devGetDeviceHandle(cursor.file) == device) CloseNcDirCursor(cursor);
  }
}

// The next record of a controller or device list: the buffer checks (a
// refusal given before them comes first), the record cleared and filled, the
// converted status into error out, the result logged.
std::int32_t NextRecord(std::int32_t (*next)(void*, char*, std::int32_t, std::int32_t*), std::int32_t refusal,
                        void* list, char* record, std::int32_t size, std::int32_t* error) {
  SetError(error, 0);
  const std::int32_t code = refusal != ATS_OK ? refusal : CheckRecordBuffer(record, size);
  if (code != ATS_OK) {
    SetError(error, code);
    LogReturn("0) lpdwError:(%ld)\n", static_cast<long>(code));
    return 0;
  }
  std::memset(record, 0, static_cast<std::size_t>(size));
  std::int32_t status = 0;
  const std::int32_t more = next(list, record, size, &status);
  SetError(error, atscConvertDevErr(status));
  LogReturn("%ld) lpdwError:(%ld)\n", static_cast<long>(more), static_cast<long>(atscConvertDevErr(status)));
  return more;
}

std::int32_t DispatchDeviceWord(ATS_HANDLE device, const char* command, const char* input, char* output,
                                char* error) {
  const std::int32_t code = LookUpIoctl(command);
  switch (code) {
    case -1:
      return ATS_ERR_PARAM;
    case kMakeNcProgram:
    case kGetNcPrgPiList:
    case kGetSmpSize:
      return ATS_ERR_COMMAND;  // file command words
    default:
      return RunDeviceWord(code, device, input, output, error);
  }
}

}  // namespace
}  // namespace tunectl

using namespace tunectl;

extern "C" void* atcmGetControllerList(char* record, std::int32_t size, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetControllerList lpszControllerInfo:(%p) dwSize:(%ld)\n", static_cast<void*>(record),
          static_cast<long>(size));
  SetError(error, 0);
  if (const std::int32_t code = CheckRecordBuffer(record, size); code != 0) {
    SetError(error, code);
    LogReturn("NULL) lpdwError:(%ld)\n", static_cast<long>(code));
    return nullptr;
  }
  std::memset(record, 0, static_cast<std::size_t>(size));
  std::int32_t status = 0;
  void* list = dvGetControllerInfo(record, size, nullptr, &status);
  SetError(error, atscConvertDevErr(status));
  LogReturn("%p) lpdwError:(%ld)\n", list, static_cast<long>(atscConvertDevErr(status)));
  return list;
}

extern "C" std::int32_t atcmGetNextControllerList(void* list, char* record, std::int32_t size, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetNextControllerList hList:(%p) dwSize:(%ld)\n", list, static_cast<long>(size));
  return NextRecord(dvGetNextControllerInfo, ATS_OK, list, record, size, error);
}

extern "C" std::int32_t atcmGetControllerInfo(const char* address, char* record, std::int32_t size) {
  atscInitialize();
  LogCall("atcmGetControllerInfo lpcszAddress:(%s) dwSize:(%ld)\n", Shown(address), static_cast<long>(size));
  std::int32_t result = ATS_OK;
  if (address == nullptr || record == nullptr) {
    result = ATS_ERR_PARAM;
  } else if (size <= 0) {
    result = ATS_ERR_BUFFER;
  } else if (dvGetCommTypeFromName(address) == kDvCommEthernet) {
    for (int attempt = 0; attempt < kControllerAttempts; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(kControllerRetryDelay);
      result = AskController(address, record, size);
      if (result == ATS_OK) break;
    }
  } else {
    // A bus or route controller answers through its open device.
    ATS_HANDLE opened = 0;
    if (dvIsOpenOnlineDevice() == 0) {
      std::int32_t open_error = 0;
      opened = atcmOpenDevice(address, &open_error);
      if (open_error != 0) {
        if (opened != 0) atcmCloseDevice(opened);
        opened = 0;
        result = 8;
      }
    }
    if (result == ATS_OK) result = AskController(address, record, size);
    if (opened != 0) atcmCloseDevice(opened);
  }
  atscLog(__FILE__, __LINE__, "dwReturn:(%ld)\n", static_cast<long>(result));
  return result;
}

extern "C" void* atcmGetDeviceList(char* record, std::int32_t size, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetDeviceList dwSize:(%ld)\n", static_cast<long>(size));
  SetError(error, 0);
  if (const std::int32_t code = CheckRecordBuffer(record, size); code != 0) {
    SetError(error, code);
    LogReturn("NULL) lpdwError:(%ld)\n", static_cast<long>(code));
    return nullptr;
  }
  std::memset(record, 0, static_cast<std::size_t>(size));
  std::int32_t status = 0;
  void* list = dvGetDeviceList(record, size, &status);
  SetError(error, atscConvertDevErr(status));
  atscLog(__FILE__, __LINE__, "lpszDeviceInfo:(%s)\n", record);
  LogReturn("%p) lpdwError:(%ld)\n", list, static_cast<long>(atscConvertDevErr(status)));
  return list;
}

extern "C" std::int32_t atcmGetNextDeviceList(void* list, char* record, std::int32_t size, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetNextDeviceList hList:(%p) dwSize:(%ld)\n", list, static_cast<long>(size));
  return NextRecord(dvGetNextDeviceList, list == nullptr ? ATS_ERR_HANDLE : ATS_OK, list, record, size, error);
}

extern "C" ATS_HANDLE atcmOpenDevice(const char* name, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmOpenDevice lpcszDeviceName:(%s)\n", Shown(name));
  SetError(error, 0);
  if (LoadResult() != 0) {
    SetError(error, LoadResult());
    LogReturn("%08x) lpdwError:(%ld)\n", 0u, static_cast<long>(LoadResult()));
    return 0;
  }
  std::int32_t status = 0;
  const ATS_HANDLE device = dvOpenDevice(name, &status);
  if (device == 0) {
    SetError(error, atscConvertDevErr(status));
    LogReturn("%08x) lpdwError:(%ld)\n", 0u, static_cast<long>(atscConvertDevErr(status)));
    return 0;
  }
  if (const std::int32_t code = TakeSamplingBuffer(); code != 0) {
    SetError(error, code);
    dvCloseDevice(device);
    LogReturn("%08x) lpdwError:(%ld)\n", 0u, static_cast<long>(code));
    return 0;
  }
  std::int32_t code = atscConvertDevErr(ReadControllerIdentity(device));
  atscInitPluginData();
  if (const std::int32_t nc = atsifNcInit(device); nc != 0) code = atscConvertAtsifErr(nc);
  // What runs killed on this NC left is put right first; one that cannot
  // be settled is reported and keeps its journal, and the run it would
  // start refuses. The device opens either way.
  if (code == ATS_OK) tunecmn::SettleJournalsOfGoneRuns(device);
  SetError(error, code);
  ClearCursors();
  LogReturn("%08x) lpdwError:(%ld)\n", device, static_cast<long>(code));
  return device;
}

extern "C" std::int32_t atcmCloseDevice(ATS_HANDLE device) {
  atscInitialize();
  LogCall("atcmCloseDevice HANDLE:(%08x)\n", device);
  std::int32_t result = ATS_OK;
  if (device != 0) {
    CloseCursorsOf(device);
    if (const std::int32_t nc = atsifNcQuit(device); nc != 0) result = atscConvertAtsifErr(nc);
  }
  if (dvCloseDevice(device) != 0) result = ATS_ERR_HANDLE;
  LogReturn("%ld)\n", static_cast<long>(result));
  return result;
}

extern "C" ATS_HANDLE atcmCreateVirtualDevice(const char* name, const char* comment, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmCreateVirtualDevice lpcszDeviceName:(%s) lpcszComment:(%s)\n", Shown(name), Shown(comment));
  SetError(error, 0);
  std::int32_t status = 0;
  const ATS_HANDLE device = dvCreateVirtualDevice(name, comment, &status);
  ClearCursors();
  SetError(error, atscConvertDevErr(status));
  LogReturn("%08x) lpdwError:(%ld)\n", device, static_cast<long>(atscConvertDevErr(status)));
  return device;
}

extern "C" std::int32_t atcmIoctlDevice(ATS_HANDLE device, const char* command, const char* input, char* output,
                                        char* error) {
  atscInitialize();
  char local_error[kCtlErrorTextSize] = {};
  if (device == 0) return ATS_ERR_HANDLE;
  if (command == nullptr) return ATS_ERR_PARAM;
  LogCall("atcmIoctlDevice HANDLE:(%08x) lpcszCommand:(%s) lpcszInput:(%s)\n", device, command, Shown(input));
  const std::int32_t result = DispatchDeviceWord(device, command, input, output, local_error);
  if (error != nullptr) std::memcpy(error, local_error, sizeof(local_error));
  // The output is not logged: a word that writes none leaves the caller's
  // buffer as it was, which may be uninitialised.
  LogReturn("%ld) lpszError:(%s)\n", static_cast<long>(result), local_error);
  return result;
}

extern "C" std::int32_t atcmSetLogInfo(std::int32_t on, const char* path) {
  atscInitialize();
  LogCall("atcmSetLogInfo bLogOn:(%ld) lpcszPath:(%s)\n", static_cast<long>(on), Shown(path));
  const std::int32_t result = atscSetLogInfo(on, path);
  atscLog(__FILE__, __LINE__, "atcmSetLogInfo return:(%ld)\n", static_cast<long>(result));
  return result;
}

extern "C" std::int32_t atcmGetLogInfo(char* path, std::int32_t size, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetLogInfo dwSize:(%ld)\n", static_cast<long>(size));
  std::int32_t code = 0;
  const std::int32_t result = atscGetLogInfo(path, size, &code);
  SetError(error, code);
  LogReturn("%ld) lpdwError:(%ld)\n", static_cast<long>(result), static_cast<long>(code));
  return result;
}

extern "C" std::int32_t atcmSetSmpDataBuffSize(std::int32_t kib) {
  atscInitialize();
  LogCall("atcmSetSmpDataBuffSize dwSize:(%ld)\n", static_cast<long>(kib));
  std::int32_t result = ATS_OK;
  if (kib < kKibMin || kib > kKibMax) {
    result = ATS_ERR_PARAM;
  } else {
    const std::uint32_t bytes = static_cast<std::uint32_t>(kib) * 1024u;
    const std::uint32_t set = tmGetSmpBuffSize();
    if (set == 0) {
      if (tmSetSmpBuffSize(bytes) != 0) result = ATS_ERR_PARAM;
    } else if (set != bytes) {
      result = 86;  // the sampling buffer keeps the size it was given first
    }
  }
  LogReturn("%ld)\n", static_cast<long>(result));
  return result;
}
