// The exports of TUNEIF32 for the connection and the NC lock, the API-log
// switch, the communication settings, NC ownership of the axes and the
// measurement request for an NC function.

#include "atsif/atsif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "entries.h"
#include "internal.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/engine_settings.h"
#include "platform/profile.h"

using namespace atsif;

namespace {

// The ownership walk: mark 1 takes the axes, 0 gives them back. It goes on
// after a failed mark, so that as many axes as possible carry it, except
// for the two NC answers that end it.
std::int32_t OwnershipWalk(ATS_HANDLE handle, std::int32_t mark) {
  // The null test comes before the connection check, so a zero handle never causes a call to the
  // NC.
  if (handle == 0) return kAtsifNull;
  const std::int32_t rc = CheckNcConnection(handle);
  if (rc != 0) return rc;
  std::int32_t result = kAtsifOk;
  const Header& h = Head();
  // The last two systems are special: with a count of 10, system 9 holds the PLC axes and system
  // 10 the spindles.
  const std::int32_t count = h.nSystemCount;
  ForEachMarkedAxis(handle, [&](std::int32_t s, std::int32_t a, std::int32_t nc_system) {
    // Returning true goes on to the next axis, so an absent PLC or spindle system is passed over
    // without counting as a failure. The test uses the walk's own system number s, while the write
    // below addresses the NC by nc_system.
    if ((s == count - 1 && h.bPlcAvailable == 0) || (s == count && h.bSpindleAvailable == 0)) return true;
    std::int32_t value = mark;
    const std::int32_t written = CallNcOpSetData(handle, 80, 0, nc_system, a, &value);
    if (written == 0) return true;
    // One failed mark decides the result of the whole walk, even when later axes are written
    // without error.
    result = kAtsifFailed;
    // False ends the walk. The casts are needed because these answers have the top bit set and are
    // negative as 32-bit signed numbers.
    return static_cast<std::uint32_t>(written) != 0x8202000Au && static_cast<std::uint32_t>(written) != 0x82020014u;
  });
  return result;
}

// The connection check every export begins with; its failure is returned
// with an error-check line.
// "COM" and a digit: a serial device, whose baud rate atsifcom.ini keeps.
bool IsSerialDevice(const std::string& device) {
  // The length test guards the read of device[3]. "COM1" and "COM12" pass, "COM" and "COMX" do
  // not.
  return device.size() >= 4 && device.compare(0, 3, "COM") == 0 && device[3] >= '0' && device[3] <= '9';
}

bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// An ini value of the engine's file, else of the shipped ROZ.ini beside the
// programs, else the default.
std::string ReadSetting(std::int32_t which, const char* section, const char* key, const char* fallback) {
  char value[64] = {};
  // Setting file 3 is read through the engine settings, which take no path; other numbers are
  // turned into a path by MakeIniPath.
  if (which == 3) {
    platform::GetEngineSetting(section, key, fallback, value, sizeof value);
    return value;
  }
  platform::GetPrivateProfileString(section, key, fallback, value, sizeof value, MakeIniPath(which).c_str());
  return value;
}

bool WriteSetting(std::int32_t which, const char* section, const char* key, const char* value) {
  const std::filesystem::path path = MakeIniPath(which);
  // With an error code passed in, a directory that cannot be made does not throw here; the result
  // of the write below is what the caller sees.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return platform::WritePrivateProfileString(section, key, value, path.c_str());
}

// The caller's buffer must hold 33 bytes: up to 32 characters, with the rest zeroed so that the
// text is always terminated.
void CopyOut(const std::string& value, char* out) {
  std::memset(out, 0, 33);
  std::memcpy(out, value.data(), std::min<std::size_t>(value.size(), 32));
}

}  // namespace

// Hands a value text out in the caller's output form.
std::int32_t atsif::HandOutValue(const char (&text)[32], void* out, std::int32_t form) {
  // The form fixes how many bytes are written to out: 1, 2, 4, 8 or 32. An unknown form writes
  // nothing.
  switch (form) {
    case kAtsifOutChar: *static_cast<char*>(out) = text[0]; return kAtsifOk;
    case kAtsifOutShort: {
      // The text is parsed as a 32-bit number and then narrowed, so "40000" comes out as -25536.
      // The memcpy lets out have any alignment.
      const auto v = static_cast<std::int16_t>(platform::MsvcAtol(text));
      std::memcpy(out, &v, sizeof v);
      return kAtsifOk;
    }
    case kAtsifOutLong: {
      const std::int32_t v = platform::MsvcAtol(text);
      std::memcpy(out, &v, sizeof v);
      return kAtsifOk;
    }
    case kAtsifOutDouble: {
      const double v = platform::AtofC(text);
      std::memcpy(out, &v, sizeof v);
      return kAtsifOk;
    }
    case kAtsifOutText: {
      // The search for the end is bounded because a text may fill all 32 bytes. Only blanks are
      // trimmed, at both ends: "  1 2 " becomes "1 2".
      std::string_view view(text, strnlen(text, sizeof text));
      const auto first = view.find_first_not_of(' ');
      view = first == std::string_view::npos ? std::string_view() : view.substr(first);
      const auto last = view.find_last_not_of(' ');
      view = last == std::string_view::npos ? std::string_view() : view.substr(0, last + 1);
      char* dest = static_cast<char*>(out);
      std::memset(dest, 0, 32);
      // A text of blanks leaves an empty view without data: nothing to copy.
      if (!view.empty()) std::memcpy(dest, view.data(), view.size());
      return kAtsifOk;
    }
    default: return kAtsifBadSysAx;
  }
}


extern "C" {

std::int32_t atsifNcInit(ATS_HANDLE handle) {
  ResetNcState(handle);
  const std::int32_t rc = CheckNcConnection(handle);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifNcQuit(ATS_HANDLE handle) {
  ResetNcState(handle);
  FillNcOpTables(false);
  // The start value serves when the family query fails without setting one; CallFreeApi below
  // needs a family in any case.
  std::int32_t family = kFamilyZk5;
  GetNcFamily(handle, &family);
  if (dvGetCommType(handle) == kDvCommRoute && family >= 0 && family <= 3) {
    std::int32_t off = 0;
    CallNcOpIoctl(handle, 384, &off, sizeof off);
  }
  CallFreeApi(family);
  return kAtsifOk;
}

std::int32_t atsifMutexLock(ATS_HANDLE handle) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  // The lock does not nest: a second lock by the handle that already holds it is also answered
  // busy.
  if (Head().dwLockHolder != 0) return kAtsifBusy;
  std::int32_t loaded = 0;
  rc = IsLoadedFileMode(&loaded, handle);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // In loaded-file mode no axes are taken and no request is sent; the lock is then just the holder
  // entry.
  if (!loaded) {
    std::int32_t error = 0;
    const std::int32_t type = dvGetPluginType(handle, &error);
    // The cast also catches negative types: -1 becomes a huge unsigned number, so only 0 to 4 go
    // on.
    if (static_cast<std::uint32_t>(type) > 4) return kAtsifBusy;
    bool owned = false;
    if (type == 1 || type == 2 || type == 4) {
      if (atsifOccupancyTran(handle) != 0) {
        // Marks written before the failure are taken back.
        atsifReleaseTran(handle);
        ATSIF_CHECK_LOG(1);
        return kAtsifFailed;
      }
      // Remembers that the axes are marked, so that a failed family query below gives them back.
      owned = true;
    } else {
      // Types 0 and 3 take no axes. The text read is not used; only the return code matters, as a
      // sign that the NC answers.
      char text[32] = {};
      rc = atsifGetNcInfo(handle, 0, 4, text, kAtsifOutText);
      if (rc != 0) {
        ATSIF_CHECK_LOG(rc);
        return rc;
      }
    }
    std::int32_t family = kFamilyZk5;
    if (GetNcFamily(handle, &family) != 0) {
      if (owned) atsifReleaseTran(handle);
      ATSIF_CHECK_LOG(1);
      return kAtsifFailed;
    }
    const bool request = type == 4 || (type == 2 && family == kFamilyZk5);
    atsifSetATSReqCNCFunc(handle, request ? 3 : 0);
  }
  // The holder is entered last, so none of the failure returns above leaves the lock taken.
  Head().dwLockHolder = handle;
  return kAtsifOk;
}

std::int32_t atsifMutexUnlock(ATS_HANDLE handle) {
  Header& h = Head();
  std::int32_t rc = CheckNcConnection(handle);
  // Without a connection the axes cannot be given back, so just the holder entry is cleared and
  // the failure passed on.
  if (rc != 0) {
    h.dwLockHolder = 0;
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  if (handle == 0) {
    h.dwLockHolder = 0;
    return kAtsifNull;
  }
  // Only the holder gives the NC back: another plug-in's unlock must not end
  // a measurement that is running.
  if (h.dwLockHolder != 0 && h.dwLockHolder != handle) return kAtsifOk;
  std::int32_t loaded = 0;
  rc = IsLoadedFileMode(&loaded, handle);
  // This failure keeps the holder entry, so the same handle can call unlock again.
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  if (loaded) {
    h.dwLockHolder = 0;
    return kAtsifOk;
  }
  std::int32_t one = 1;
  // The steps run in this order and stop at the first failure: axes given back, request cleared,
  // then item 38, which a program start sets to its target axis, put to 1. The lock is freed on
  // either outcome.
  if (atsifReleaseTran(handle) != 0 || CallNcOpSetAtsRequest(handle, 0, 0) != 0 ||
      CallNcOpSetData(handle, 38, 0, 0, 0, &one) != 0) {
    Head().dwLockHolder = 0;
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  atsifSetATSReqCNCFunc(handle, 2);
  Head().dwLockHolder = 0;
  return kAtsifOk;
}

std::int32_t atsifLogSetting(ATS_HANDLE handle, std::int32_t on) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  // The switch lies in the shared header, so it is not kept per handle. Any value other than 1
  // turns the log off.
  Head().bApiLog = on == 1 ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atsifCommSetParam(ATS_HANDLE handle, std::int32_t type, const char* text) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  // A line break would end the ini line and let the text add keys.
  if (handle == 0 || text == nullptr || HasLineBreak(text)) return kAtsifNull;
  // Types 1 and 2 depend on the stored Device, so type 0 has to be set first when the device
  // changes.
  switch (type) {
    case 0: return WriteSetting(3, "KvoIoSetting", "Device", text) ? kAtsifOk : kAtsifFailed;
    case 1: {
      // With no Device stored, COM1 is assumed here, so the baud rate goes to section COM1; type 2
      // assumes TCP instead.
      const std::string device = ReadSetting(3, "KvoIoSetting", "Device", "COM1");
      if (!IsSerialDevice(device)) return kAtsifFailed;
      return WriteSetting(2, device.c_str(), "Baudrate", text) ? kAtsifOk : kAtsifFailed;
    }
    case 2: {
      const std::string device = ReadSetting(3, "KvoIoSetting", "Device", "TCP");
      if (device.compare(0, 3, "TCP") != 0) return kAtsifFailed;
      // The device name is itself the key: with Device "TCP1" the text is stored under TCP1, so
      // each device keeps its own entry.
      return WriteSetting(3, "KvoIoSetting", device.c_str(), text) ? kAtsifOk : kAtsifFailed;
    }
    case 3: return WriteSetting(3, "KvoIoSetting", "Controller", text) ? kAtsifOk : kAtsifFailed;
    default: return kAtsifBadSysAx;
  }
}

std::int32_t atsifCommGetParam(ATS_HANDLE handle, std::int32_t type, char* text) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || text == nullptr) return kAtsifNull;
  switch (type) {
    case 0: {
      const std::string device = ReadSetting(3, "KvoIoSetting", "Device", "TCP");
      const bool known = device.compare(0, 3, "COM") == 0 || device.compare(0, 3, "TCP") == 0 ||
                         device.compare(0, 3, "PCI") == 0;
      // A stored name with any other prefix is reported as plain "TCP"; the setting itself stays
      // unchanged.
      CopyOut(known ? device : "TCP", text);
      return kAtsifOk;
    }
    case 1: {
      const std::string device = ReadSetting(3, "KvoIoSetting", "Device", "COM1");
      if (!IsSerialDevice(device)) return kAtsifFailed;
      CopyOut(ReadSetting(2, device.c_str(), "Baudrate", "9600"), text);
      return kAtsifOk;
    }
    case 2: {
      const std::string device = ReadSetting(3, "KvoIoSetting", "Device", "TCP");
      // Reading also accepts a PCI device, whereas type 2 of atsifCommSetParam writes for TCP
      // devices only.
      if (device.compare(0, 3, "TCP") != 0 && device.compare(0, 3, "PCI") != 0) return kAtsifFailed;
      CopyOut(ReadSetting(3, "KvoIoSetting", device.c_str(), "127.0.0.1,683"), text);
      return kAtsifOk;
    }
    case 3: CopyOut(ReadSetting(3, "KvoIoSetting", "Controller", "ZK3QJX"), text); return kAtsifOk;
    default: return kAtsifBadSysAx;
  }
}

std::int32_t atsifOccupancyTran(ATS_HANDLE handle) { return OwnershipWalk(handle, 1); }

std::int32_t atsifReleaseTran(ATS_HANDLE handle) { return OwnershipWalk(handle, 0); }

// The request number is passed on unchecked. The lock sends 3 or 0 and the unlock sends 2.
std::int32_t atsifSetATSReqCNCFunc(ATS_HANDLE handle, std::int32_t request) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  rc = CallNcOpSetAtsReqCncFunc(handle, request);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

}  // extern "C"
