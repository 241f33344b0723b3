// The connection check: TUNEIF32 keeps one NC connection per process, the
// one of the handle's device; a handle of another device sets it up again
// (library, connection target, system layout, ownership marks, drive
// tables). Also the reset of the retry rule, the loaded-file mode of a
// plug-in, the error-check line and the engine's ini paths.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "checked_handles.h"
#include "entries.h"
#include "internal.h"
#include "platform/engine_settings.h"
#include "platform/folders.h"
#include "platform/numbers.h"

namespace atsif {

// Rises at each entry to CheckNcConnection and ResetNcState, before any early return, so nested
// checks such as the one in atsifIsSPCAxis count too.
std::uint64_t g_export_calls = 0;

namespace {

// Control request 4095 takes a record of 36 bytes: the kind (4 Ethernet,
// 11 PLC route) and, by kind, the IP address text at 4 and the port at 20,
// or the route code at 4, network, PC and multi-CPU numbers at 12-14 and
// the IP address text at 20.
constexpr std::uint32_t kConnectRecordSize = 36;

// Copies bytewise, so the offset need not be aligned; the caller keeps offset + 4 within the 36
// bytes.
void Put32(std::uint8_t* record, std::size_t offset, std::int32_t value) {
  std::memcpy(record + offset, &value, sizeof value);
}

void PutText(std::uint8_t* record, std::size_t offset, const char* text, std::size_t width) {
  std::memcpy(record + offset, text, strnlen(text, width - 1));
}

// Route codes of PLC route numbers 1 to 10.
constexpr const char* kRouteCodes[10] = {"RT01", "RT02", "RT03", "RT04", "RT05",
                                         "RT06", "RT07", "RT08", "RT09", "RT10"};

// Does nothing for a handle that has no data record.
void ClearHandleData(ATS_HANDLE handle) {
  if (HandleData* data = DataOf(handle)) std::memset(data, 0, sizeof(HandleData));
}

std::int32_t ReadCount(ATS_HANDLE handle, std::int32_t item, std::int32_t system, std::int32_t* count) {
  return CallNcOpGetData(handle, item, 0, 1, system, 0, count);
}

// The NC's layout as the header keeps it. A layout beyond what the header
// holds (more than 10 systems, 16 axes a system or 7 spindles) is refused:
// every index of the drive tables and axis counts relies on these bounds.
std::int32_t ReadSystemLayout(ATS_HANDLE handle) {
  Header& h = Head();
  // Zeroing the header also erases szConnected, so a layout that fails halfway cannot pass for a
  // finished connection.
  std::memset(&h, 0, sizeof h);
  std::int32_t parts = 0;
  std::int32_t rc = ReadCount(handle, 1, 0, &parts);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // Two places stay free for the PLC axes and the spindles, which are kept as extra systems: 8
  // part systems fill the 10, 9 are refused.
  if (parts < 0 || parts > kMaxSystems - 2) {
    ATSIF_CHECK_LOG(parts);
    return kAtsifNoTarget;
  }
  // With 2 part systems the count is 4: systems 1 and 2 are the parts, 3 the PLC axes, 4 the
  // spindles. The axis counts lie one lower, at indexes 0 to 3.
  h.nSystemCount = static_cast<std::int16_t>(parts + 2);
  for (std::int32_t s = 1; s <= parts; ++s) {
    std::int16_t count = 0;
    rc = ReadSystemAxisCount(handle, &count, s);
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    h.anAxisCount[s - 1] = count;
  }
  std::int32_t plc = 0, spindles = 0;
  rc = ReadCount(handle, 3, 0, &plc);
  // The second read runs only after the first succeeded, so rc names the first failure.
  if (rc == 0) rc = ReadCount(handle, 91, 0, &spindles);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // Checked before the casts below, which would otherwise cut a larger number to 16 bits
  // unnoticed.
  if (plc < 0 || plc > kMaxAxes || spindles < 0 || spindles > kMaxSpindles) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNoTarget;
  }
  h.anAxisCount[parts] = static_cast<std::int16_t>(plc);
  h.anAxisCount[parts + 1] = static_cast<std::int16_t>(spindles);
  h.bApiLog = 0;
  // Leaves the handle's conversion factors at 0; CheckNcConnection sets them to 1.0 once the drive
  // tables stand.
  ClearHandleData(handle);
  return kAtsifOk;
}

// The two availability flags: an axis of an extra system whose ownership
// mark cannot be written makes that system unavailable.
void CheckExtraSystems(ATS_HANDLE handle) {
  // Only ever lowers the flags, so the caller sets both to 1 first. A failed write on a part
  // system's axis changes neither flag, and the walk goes on to the last axis in every case.
  Header& h = Head();
  const std::int32_t count = h.nSystemCount;
  ForEachMarkedAxis(handle, [&](std::int32_t s, std::int32_t a, std::int32_t nc_system) {
    std::int32_t mark = 0;
    if (CallNcOpSetData(handle, 80, 0, nc_system, a, &mark) != 0) {
      if (s == count - 1) h.bPlcAvailable = 0;
      if (s == count) h.bSpindleAvailable = 0;
    }
    return true;
  });
  // The walk leaves the variant of the last visited system behind.
  SetVariant(handle, 0);
}

std::int32_t SetConnectionTarget(ATS_HANDLE handle, const char* name) {
  // Any connection type other than Ethernet and PLC route sends nothing and counts as success.
  const std::int32_t kind = dvGetCommType(handle);
  std::uint8_t record[kConnectRecordSize] = {};
  if (kind == kDvCommEthernet) {
    std::int32_t port = 0;
    if (CallNcOpGetPort(handle, &port) != 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifNoTarget;
    }
    Put32(record, 0, 4);
    PutText(record, 4, name, 16);
    Put32(record, 20, port);
    // The address field ends at byte 19, which PutText never fills, so the text stops before the
    // port at 20 and can be logged from the record itself.
    atscLog(__FILE__, __LINE__, "Connection Attempts IP:(%s), PORT:(%d)\n", reinterpret_cast<char*>(record + 4),
            port);
    if (CallNcOpIoctl(handle, 4095, record, sizeof record) != 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifNoTarget;
    }
  } else if (kind == kDvCommRoute) {
    _stDvKvosecInfo route{};
    if (dvGetKvosecInfo(handle, &route) != 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifBadHandle;
    }
    // Route numbers start at 1 and the table at 0; the range test keeps the index between 0 and 9.
    const char* code = route.bR >= 1 && route.bR <= 10 ? kRouteCodes[route.bR - 1] : "";
    char ip[17] = {};
    std::memcpy(ip, route.szIP, sizeof route.szIP);
    Put32(record, 0, 11);
    PutText(record, 4, code, 8);
    record[12] = route.bN;
    record[13] = route.bP;
    record[14] = route.bM;
    PutText(record, 20, ip, 16);
    atscLog(__FILE__, __LINE__,
            "Connection Attempts RouteName:(%s), NetworkNo:(%d), PcNo:(%d), MultiCpuNo:(%d), IP:(%s)\n", code,
            route.bN, route.bP, route.bM, ip);
    std::int32_t on = 1;
    // Request 384 goes out only after 4095 was accepted; a failure of either one ends the attempt.
    if (CallNcOpIoctl(handle, 4095, record, sizeof record) != 0 ||
        CallNcOpIoctl(handle, 384, &on, sizeof on) != 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifNoTarget;
    }
  }
  return kAtsifOk;
}

}  // namespace

void ForEachMarkedAxis(ATS_HANDLE handle,
                       const std::function<bool(std::int32_t, std::int32_t, std::int32_t)>& visit) {
  // Walks the systems in order and skips axes without a drive and spindle C axes. The visitor gets
  // system, axis and the system number for the NC call, and ends the walk by returning false.
  const Header& h = Head();
  const std::int32_t count = h.nSystemCount;
  for (std::int32_t s = 1; s <= count && s <= kMaxSystems; ++s) {
    for (std::int32_t a = 1; a <= h.anAxisCount[s - 1]; ++a) {
      // A failed drive read counts as a drive.
      std::int32_t without = 0;
      IsAxisWithoutDrive(handle, s, a, &without);
      if (without != 0 || atsifIsSPCAxis(handle, s, a) != 0) continue;
      // Set anew just before the visit, because the two tests above switch variants for their own
      // reads.
      SetVariantForSystem(handle, s);
      // The PLC and spindle systems are addressed as system 1 under their own variant: with a
      // count of 4, systems 3 and 4 both pass 1, while system 2 passes 2.
      if (!visit(s, a, s >= count - 1 ? 1 : s)) return;
    }
  }
}

void LogErrorCheck(const char* file, long line, std::uint32_t code) {
  atscErrorCheckLog(file, static_cast<std::int32_t>(line), code);
}

std::int32_t ExportConnect(ATS_HANDLE handle) {
  // A failure that CheckNcConnection has logged itself gets a second line here; the code is passed
  // on unchanged.
  const std::int32_t rc = CheckNcConnection(handle);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

void ResetNcState(ATS_HANDLE handle) {
  ++g_export_calls;
  SharedState* s = State();
  // The connected device's name goes with the header, so the name comparison in CheckNcConnection
  // cannot match until a new set-up has run.
  std::memset(&s->stHeader, 0, sizeof s->stHeader);
  std::memset(s->abWork, 0, sizeof s->abWork);
  std::memset(s->abSpindleWork, 0, sizeof s->abSpindleWork);
  ClearHandleData(handle);
}

std::int32_t IsLoadedFileMode(std::int32_t* flag, ATS_HANDLE handle) {
  if (handle == 0 || flag == nullptr) return kAtsifNull;
  *flag = 0;
  std::int32_t error = 0;
  const std::int32_t type = dvGetPluginType(handle, &error);
  // kDvErrNotFile is an answer, not a failure: the flag stays 0 and the call succeeds.
  if (error != 0 && error != kDvErrNotFile) {
    ATSIF_CHECK_LOG(error);
    return kAtsifBadHandle;
  }
  // Types without a kind keep -1 and end below with flag 0, without asking for the file flag.
  std::int32_t kind = -1;
  if (type == 0 || type == 3) kind = 1;
  else if (type == 2) kind = 2;
  else if (type == 4) kind = 0;
  if (error != 0 || kind < 0) return kAtsifOk;
  *flag = dvGetAtsSmpFileFlg(handle, kind) ? 1 : 0;
  return kAtsifOk;
}

std::int32_t ReadSystemAxisCount(ATS_HANDLE handle, std::int16_t* count, std::int32_t system) {
  // The count is written only on success; every error leaves the caller's variable alone.
  if (handle == 0 || count == nullptr) return kAtsifNull;
  std::int32_t value = 0;
  const std::int32_t rc = ReadCount(handle, 0, system, &value);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  if (value < 0 || value > kMaxAxes) {
    ATSIF_CHECK_LOG(value);
    return kAtsifNoTarget;
  }
  // Only a count of 1 is asked about again, as the NC may report 1 for a system that has no axis.
  if (value == 1 && CallNcOpHasSystemAxes(handle, system) == 0) {
    value = 0;
    atscLog(__FILE__, __LINE__, "SystemNo%d is without axis.\n", system);
  }
  *count = static_cast<std::int16_t>(value);
  return kAtsifOk;
}

// Tries the cheapest answer first: the kept result, then a comparison of device names, then the
// full set-up. Exports and internal helpers call it again while they run, so it has to return
// quickly once a connection stands.
std::int32_t CheckNcConnection(ATS_HANDLE handle) {
  ++g_export_calls;
  if (AttachResult() != 0) return AttachResult();
  if (handle == 0) return kAtsifNull;
  if (CheckedArea(handle) != nullptr) return kAtsifOk;
  // Read before DEVHUB32 is asked: whatever changes after it makes the
  // kept answer stale.
  const std::uint64_t generation = dvGetConnectionGeneration();
  std::int32_t error = 0;
  const std::int32_t online = dvGetDeviceType(handle, &error);
  if (error != 0) {
    ATSIF_CHECK_LOG(error);
    return kAtsifBadHandle;
  }
  char name[49] = {};
  if (dvGetDeviceName(handle, name, 48) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifBadHandle;
  }
  Header& h = Head();
  // An empty szConnected marks a reset or failed set-up, so an empty name must not count as a
  // match.
  if (std::strncmp(name, h.szConnected, sizeof h.szConnected) == 0 && name[0] != '\0') {
    RememberChecked(handle, generation);
    return kAtsifOk;
  }

  FillNcOpTables(false);
  // This family stands if GetNcFamily fails without writing one, since its result is not looked
  // at.
  std::int32_t family = kFamilyZk5;
  GetNcFamily(handle, &family);
  // CallLoadApi reports success with 1, unlike the calls around it, which use 0.
  if (family < 0 || family > 3 || CallLoadApi(family) != 1) {
    ATSIF_CHECK_LOG(family);
    return kAtsifFailed;
  }
  std::int32_t loaded = 0;
  std::int32_t rc = IsLoadedFileMode(&loaded, handle);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // A loaded file needs no target and no layout. RememberChecked is not reached, so nothing is
  // kept for a later check.
  if (loaded) return kAtsifOk;
  if (online == 1) {
    rc = SetConnectionTarget(handle, name);
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
  }
  rc = ReadSystemLayout(handle);
  if (rc != 0) {
    h.szConnected[0] = '\0';
    ATSIF_CHECK_LOG(rc);
    // Only the offline code is passed through; every other failure becomes kAtsifNoTarget.
    return rc == kAtsifOffline ? kAtsifOffline : kAtsifNoTarget;
  }
  // Must come before CheckExtraSystems: its walk calls atsifIsSPCAxis, which calls this check
  // again. The nested call finds the name equal and returns; without it, the set-up would start
  // over inside itself.
  std::memcpy(h.szConnected, name, sizeof h.szConnected);
  h.bPlcAvailable = 1;
  h.bSpindleAvailable = 1;
  CheckExtraSystems(handle);
  if (SetUpServoDriveTables(handle) != 0 || SetUpSpindleDriveTables(handle) != 0) {
    // With the name cleared, a later comparison fails and the set-up is tried again.
    h.szConnected[0] = '\0';
    ATSIF_CHECK_LOG(1);
    return kAtsifNoTarget;
  }
  if (HandleData* data = DataOf(handle)) {
    for (double& factor : data->adConversion) factor = 1.0;
    data->nUnitCount = 0;
  }
  RememberChecked(handle, generation);
  return kAtsifOk;
}

std::string MakeIniPath(std::int32_t which) {
  // Only 3 and 2 have a path; any other number gives an empty string, which the caller must tell
  // from a path.
  if (which == 3) return platform::EngineSettingsFile().string();
  if (which != 2) return {};
  return (platform::FixedRootFolder() / "KYR2" / "atsifcom.ini").string();
}

std::int32_t ReadItemText(ATS_HANDLE handle, std::int32_t item, std::int32_t system, std::int32_t axis,
                          char (&text)[32]) {
  std::memset(text, 0, sizeof text);
  // The item's type decides which variable receives the value, since the NC call writes through an
  // untyped pointer and the width has to fit. A failed read leaves the text empty.
  const std::int32_t type = CallerItemType(handle, item);
  std::int32_t rc = 0;
  if (type >= 16 && type <= 18) {
    char value[33] = {};
    // The record allows 32 characters and the buffer has 33, so a zero always follows. The
    // caller's text takes 31 of them.
    NcTextRecord record{32, value};
    rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &record);
    if (rc == 0) std::memcpy(text, value, strnlen(value, 31));
  } else if (type == 1) {
    char c = 0;
    rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &c);
    if (rc == 0) text[0] = c;
  } else if (type == 5) {
    double v = 0;
    rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
    if (rc == 0) std::snprintf(text, sizeof text, "%s", platform::FormatC("%lf", v).c_str());
  } else if (type == 2) {
    std::int16_t v = 0;
    rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
    if (rc == 0) std::snprintf(text, sizeof text, "%d", v);
  } else {
    // Every type not named above is read as a 32-bit integer.
    std::int32_t v = 0;
    rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
    if (rc == 0) std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
  }
  return rc;
}

}  // namespace atsif
