// Finding controllers, opening and testing an NC, making it current, the
// virtual NC and the one function file.
#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <functional>

#include "CoreText.h"
#include "coreif/CoreEngine.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/numbers.h"

using coreif::Engine;
using coreif::Narrow;
using coreif::WriteLogLine;

namespace {

constexpr const char* kDeviceTestFile = "DeviceTest";
constexpr const char* kVirtualComment = "Ostrane AtsFile Load";

// An engine open that gives no handle has failed, whatever it reports.
std::uint32_t OpenFailure(std::int32_t error) { return error != 0 ? static_cast<std::uint32_t>(error) : 1; }

// Closes and logs only. The caller must reset whichever variable held the handle, or it would be
// closed again later.
std::int32_t CloseDevice(ATS_HANDLE device) {
  const std::int32_t code = Engine().atcmCloseDevice(device);
  WriteLogLine("atcmCloseDevice: Error:%d", code);
  return code;
}

}  // namespace

namespace coreif {

int AnswerNumber(const std::string& value) { return platform::MsvcAtoi(value.c_str()); }

}  // namespace coreif

// The result of one walk through the engine's device list. The outcome starts as kFailed, so a
// return that sets nothing counts as a failure.
struct CKYR2ViewCoreIF::DeviceLookup {
  // kNoList: no list handle or an error of the list call (list_error);
  // kFailed: a record that does not split or an error fetching the next.
  enum Outcome { kFound, kEnd, kNoList, kFailed } outcome = kFailed;
  // Filled only for kFound, and then with at least 4 entries, which is why callers index up to the
  // serial at 3 without checking.
  std::vector<std::string> fields;
  // Holds the error of the first list call only. A failure while fetching a later record shows in
  // the outcome and leaves this at 0.
  std::int32_t list_error = 0;
};

// Adds to the caller's list without clearing it, so a repeated search keeps earlier entries and
// appends only new controllers. The first record comes with the list handle, the others one by one
// from the next call.
std::uint32_t CKYR2ViewCoreIF::GetOnlineNCList(QList<_stControllerInfo>& list) {
  if (m_pTempBuffer == nullptr) return kCoreNoDevice;
  std::memset(m_pTempBuffer, 0, kCoreTempBufferSize);
  std::int32_t error = 0;
  void* handle = Engine().atcmGetControllerList(m_pTempBuffer, kCoreTempBufferSize, &error);
  // The record is copied out of the shared buffer, because the next engine call overwrites that
  // buffer.
  std::string record = coreif::BufferText(m_pTempBuffer, kCoreTempBufferSize);
  WriteLogLine("atcmGetControllerList:%s Error:%d", record.c_str(), error);
  if (handle == nullptr || error != 0) return static_cast<std::uint32_t>(error);
  for (;;) {
    std::vector<std::string> fields;
    // A record that does not split or has fewer than 4 fields is passed over, and the walk goes
    // on.
    if (ParseVariable(record.c_str(), fields, "\t", 0, nullptr) == 1 && fields.size() >= 4) {
      _stControllerInfo info;
      info.szAddress = coreif::Wide(fields[0]);
      info.szTypeName = coreif::Wide(fields[1]);
      info.szSoftVersion = coreif::Wide(fields[2]);
      info.szSerialNo = coreif::Wide(fields[3]);
      // The state is the optional fifth field; when it is missing or empty the controller counts
      // as NORMAL.
      info.szState = fields.size() > 4 && !fields[4].empty() ? coreif::Wide(fields[4]) : QStringLiteral("NORMAL");
      // Address and serial together identify a controller, so the same address with another serial
      // is a separate entry.
      const bool known = std::any_of(list.cbegin(), list.cend(), [&info](const _stControllerInfo& entry) {
        return entry.szAddress == info.szAddress && entry.szSerialNo == info.szSerialNo;
      });
      if (!known) list.append(info);
    }
    std::memset(m_pTempBuffer, 0, kCoreTempBufferSize);
    const std::int32_t more = Engine().atcmGetNextControllerList(handle, m_pTempBuffer, kCoreTempBufferSize, &error);
    record = coreif::BufferText(m_pTempBuffer, kCoreTempBufferSize);
    WriteLogLine("atcmGetNextControllerList:%s Error:%d", record.c_str(), error);
    // Any answer other than 1 ends the walk. An error at this point is only logged, and the
    // controllers gathered so far count as a success.
    if (more != 1) return 0;
  }
}

// Opens the device and proves it usable by running a test word in a function file on it. The
// handle stays open only if 0 is returned, and the caller then owns it; on each failure it is
// closed and set to 0.
std::uint32_t CKYR2ViewCoreIF::TestDevice(const QString& name, ATS_HANDLE& handle) {
  const std::string narrow = Narrow(name);
  std::int32_t error = 0;
  handle = Engine().atcmOpenDevice(narrow.c_str(), &error);
  WriteLogLine("atcmOpenDevice:%s Error:%d", narrow.c_str(), error);
  if (handle == 0 || error != 0) {
    // The engine may deliver a handle together with an error; such a handle has to be closed as
    // well.
    if (handle != 0) CloseDevice(handle);
    handle = 0;
    return OpenFailure(error);
  }
  std::int32_t open_error = 0;
  const ATS_HANDLE test = Engine().atpnOpenFile(handle, kDeviceTestFile, nullptr, &open_error);
  WriteLogLine("atpnOpenFile:DeviceTest, Error:%d", open_error);
  if (test == 0 || open_error != 0) {
    // The test file was opened on the device, so it is closed before the device.
    if (test != 0) WriteLogLine("atpnCloseFile:close plugin  Error:%d", Engine().atpnCloseFile(test));
    CloseDevice(handle);
    handle = 0;
    return OpenFailure(open_error);
  }
  const coreif::WordResult result = coreif::CallFileWord(test, "EXEC_DEVT_TEST", nullptr, coreif::LogForm::kFileBare);
  // Closed before the result is examined, so that success and failure both release the test file.
  WriteLogLine("atpnCloseFile:close plugin  Error:%d", Engine().atpnCloseFile(test));
  if (result.code != 0) {
    CloseDevice(handle);
    handle = 0;
  }
  return result.code;
}

// Same order as CloseNCHandle, file before device, but without log lines or a return code, and the
// current axis number is kept.
void CKYR2ViewCoreIF::CloseDeviceQuietly() {
  if (m_hFile != 0) {
    Engine().atpnCloseFile(m_hFile);
    m_hFile = 0;
  }
  if (m_hDevice != 0) Engine().atcmCloseDevice(m_hDevice);
  m_hDevice = 0;
  m_strNCName.clear();
  m_strNCSerial.clear();
}

// Replaces the current device: the old one is closed before the new one is tried, so after a
// failure no device is open. Name and serial stay empty here; GetOpenNCInfo or SetCurrentNC fills
// them.
std::uint32_t CKYR2ViewCoreIF::OpenNC(const QString& name) {
  if (m_hDevice != 0) {
    // The function file belongs to the device: it goes first.
    FinishAdjust();
    CloseDevice(m_hDevice);
    m_hDevice = 0;
    m_strNCName.clear();
    m_strNCSerial.clear();
  }
  ATS_HANDLE handle = 0;
  const std::uint32_t code = TestDevice(name, handle);
  if (code == 0 && handle != 0) m_hDevice = handle;
  return code;
}

// Closes the current device like the other overload but hands the new handle to the caller.
// m_hDevice stays 0 until the caller stores the handle, as SetCurrentNC does after checking the
// serial.
std::uint32_t CKYR2ViewCoreIF::OpenNC(const QString& name, ATS_HANDLE& handle) {
  if (m_hDevice != 0) {
    FinishAdjust();
    CloseDevice(m_hDevice);
    m_hDevice = 0;
  }
  m_strNCName.clear();
  m_strNCSerial.clear();
  return TestDevice(name, handle);
}

// Walks the device list until the match function accepts a record. It shares m_pTempBuffer with
// the other list and info calls, so the match function must not call any of them.
CKYR2ViewCoreIF::DeviceLookup CKYR2ViewCoreIF::FindDevice(
    const std::function<bool(const std::vector<std::string>&)>& match) {
  DeviceLookup found;
  if (m_pTempBuffer == nullptr) return found;
  std::memset(m_pTempBuffer, 0, kCoreTempBufferSize);
  std::int32_t error = 0;
  void* handle = Engine().atcmGetDeviceList(m_pTempBuffer, kCoreTempBufferSize, &error);
  std::string record = coreif::BufferText(m_pTempBuffer, kCoreTempBufferSize);
  WriteLogLine("atcmGetDeviceList:%s Error:%d", record.c_str(), error);
  found.list_error = error;
  if (handle == nullptr || error != 0) {
    found.outcome = DeviceLookup::kNoList;
    return found;
  }
  for (;;) {
    std::vector<std::string> fields;
    // A record that cannot be split ends the search as kFailed, whereas one with too few fields is
    // merely skipped below.
    if (ParseVariable(record.c_str(), fields, "\t", 0, nullptr) != 1) return found;
    // The size test comes first, so a match function may read f[0] to f[3] without checks of its
    // own.
    if (fields.size() >= 4 && match(fields)) {
      found.outcome = DeviceLookup::kFound;
      found.fields = std::move(fields);
      return found;
    }
    std::memset(m_pTempBuffer, 0, kCoreTempBufferSize);
    const std::int32_t more = Engine().atcmGetNextDeviceList(handle, m_pTempBuffer, kCoreTempBufferSize, &error);
    record = coreif::BufferText(m_pTempBuffer, kCoreTempBufferSize);
    WriteLogLine("atcmGetNextDeviceList:%s Error:%d", record.c_str(), error);
    if (more != 1) {
      // Separates a list read to its end from a broken one; GetNCOpenStatus reports different
      // codes for the two.
      found.outcome = error == 0 ? DeviceLookup::kEnd : DeviceLookup::kFailed;
      return found;
    }
  }
}

// Besides filling the record, a success also sets the object's current name and serial. The caller
// must have set iRouteKind in the record, since it decides how the address is taken from the name.
std::uint32_t CKYR2ViewCoreIF::GetOpenNCInfo(const QString& name, _stControllerInfo* info) {
  if (info == nullptr || name.isEmpty()) return kCoreBadArgument;
  const std::string narrow = Narrow(name);
  const DeviceLookup found = FindDevice([&narrow](const std::vector<std::string>& f) { return f[0] == narrow; });
  // No open device at all is "not in the list", never a success.
  if (found.list_error != 0) return static_cast<std::uint32_t>(found.list_error);
  if (found.outcome != DeviceLookup::kFound) return kCoreNotInDeviceList;
  const std::vector<std::string>& f = found.fields;
  info->szDeviceName = coreif::Wide(f[0]);
  // The address is that of the device's own name (the whole name, or what
  // follows "/I" in a PLC route's name), never what the record held before:
  // the connection dialog fills no address into it.
  info->szAddress = info->szDeviceName;
  // ParseDeviceName reads szAddress, so the device name has to be copied there first.
  info->szAddress = ParseDeviceName(info);
  info->szTypeName = coreif::Wide(f[1]);
  info->szSoftVersion = coreif::Wide(f[2]);
  info->szSerialNo = coreif::Wide(f[3]);
  // The state is the optional sixth field; without it the record keeps the state it came with.
  if (f.size() > 5 && !f[5].empty()) info->szState = coreif::Wide(f[5]);
  m_strNCName = info->szDeviceName;
  m_strNCSerial = info->szSerialNo;
  return 0;
}

// Route kind 0 returns the address text whole. Kind 1 returns what stands between "/I" and the
// next slash, or the end of the text: in "A/Iabc/2" the part starts at 3, ends at 6 and is "abc".
// Other kinds, or a missing mark, give an empty text.
QString CKYR2ViewCoreIF::ParseDeviceName(const _stControllerInfo* info) {
  if (info == nullptr) return {};
  if (info->iRouteKind == 0) return info->szAddress;
  if (info->iRouteKind != 1) return {};
  const qsizetype mark = info->szAddress.indexOf(QStringLiteral("/I"));
  if (mark < 0) return {};
  const qsizetype start = mark + 2;
  const qsizetype end = info->szAddress.indexOf(u'/', start);
  return info->szAddress.mid(start, end < 0 ? -1 : end - start);
}

// There is one function file at a time, so an open one is closed before the next is opened.
std::uint32_t CKYR2ViewCoreIF::OpenFileHandle(const std::string& name) {
  if (name.empty() || m_hDevice == 0) return kCoreNoDevice;
  if (m_hFile != 0) FinishAdjust();
  std::int32_t error = 0;
  m_hFile = Engine().atpnOpenFile(m_hDevice, name.c_str(), nullptr, &error);
  WriteLogLine("atpnOpenFile:%s Error:%d", name.c_str(), error);
  if (error != 0 || m_hFile == 0) {
    // Does nothing for a zero handle and closes one that came together with an error, so m_hFile
    // is 0 after any failure.
    FinishAdjust();
    return OpenFailure(error);
  }
  return 0;
}

// May be called at any time; with no file open it returns 0. The handle is forgotten even if
// closing reports an error, so it is not closed a second time.
std::uint32_t CKYR2ViewCoreIF::FinishAdjust() {
  if (m_hFile == 0) return 0;
  const std::int32_t code = Engine().atpnCloseFile(m_hFile);
  WriteLogLine("atpnCloseFile:close plugin  Error:%d", code);
  m_hFile = 0;
  return static_cast<std::uint32_t>(code);
}

// Returns the code of closing the device; that of the function file is only logged. With nothing
// open the result is 0, and the axis, name and serial are reset all the same.
std::uint32_t CKYR2ViewCoreIF::CloseNCHandle() {
  FinishAdjust();
  std::int32_t code = 0;
  if (m_hDevice != 0) {
    code = CloseDevice(m_hDevice);
    m_hDevice = 0;
  }
  m_nCurAxis = -1;
  m_strNCName.clear();
  m_strNCSerial.clear();
  return static_cast<std::uint32_t>(code);
}

// Makes the named NC current, keeping the open device if it already is. Otherwise the new device
// is adopted only after its serial has been confirmed, because a name alone does not show which
// controller answers to it.
std::uint32_t CKYR2ViewCoreIF::SetCurrentNC(const QString& name, const QString& serial) {
  if (name.isEmpty() || serial.isEmpty()) return kNcNameMissing;
  if (IsCurrentNC(name, serial) == 1) {
    // The controller itself is asked again, except when the communication type is PCI0, where the
    // device list entry is enough.
    if (GetIniValue(QStringLiteral("CommSetting"), QStringLiteral("Type")) != QStringLiteral("PCI0")) {
      if (const std::uint32_t status = GetNCOpenStatusByIP(name, serial); status != 0) return status;
    }
    return 0;
  }
  ATS_HANDLE handle = 0;
  // OpenNC has already closed the previous device at this point, so a failed switch leaves no NC
  // current.
  if (const std::uint32_t code = OpenNC(name, handle); code != 0) return code;
  const std::uint32_t status = GetNCOpenStatus(name, serial);
  if (status == 0) {
    m_hDevice = handle;
    m_strNCName = name;
    m_strNCSerial = serial;
    return 0;
  }
  // The serial was not confirmed: the handle is still held only here, so it must be closed before
  // returning.
  if (handle != 0) CloseDevice(handle);
  m_strNCName.clear();
  m_strNCSerial.clear();
  return status;
}

int CKYR2ViewCoreIF::IsCurrentNC(const QString& name, const QString& serial) {
  _stControllerInfo info;
  // A success has just written the listed name and serial into the members, so the comparison
  // below is against the fresh list entry.
  if (GetOpenNCInfo(name, &info) != 0) return 0;
  return name == m_strNCName && serial == m_strNCSerial ? 1 : 0;
}

// Compares name and serial inside the search itself and leaves the current name and serial alone,
// unlike IsCurrentNC.
int CKYR2ViewCoreIF::IsNCOpening(const QString& name, const QString& serial) {
  const std::string n = Narrow(name), s = Narrow(serial);
  const DeviceLookup found =
      FindDevice([&n, &s](const std::vector<std::string>& f) { return f[0] == n && f[3] == s; });
  return found.outcome == DeviceLookup::kFound ? 1 : 0;
}

// Checks the serial against the device list. A list read to its end without the name gives
// kNcNotListed; a missing or broken list gives kNcNameMissing.
std::uint32_t CKYR2ViewCoreIF::GetNCOpenStatus(const QString& name, const QString& serial) {
  const std::string n = Narrow(name);
  const DeviceLookup found = FindDevice([&n](const std::vector<std::string>& f) { return f[0] == n; });
  if (found.outcome == DeviceLookup::kEnd) return kNcNotListed;
  if (found.outcome != DeviceLookup::kFound) return kNcNameMissing;
  if (found.fields[3].empty()) return kNcNoSerial;
  return found.fields[3] == Narrow(serial) ? 0 : kNcSerialDiffers;
}

// Asks the engine for the controller's own record rather than searching the device list, then
// compares the serial in the same field 3.
std::uint32_t CKYR2ViewCoreIF::GetNCOpenStatusByIP(const QString& name, const QString& serial) {
  if (m_pTempBuffer == nullptr) return kCoreNoDevice;
  std::memset(m_pTempBuffer, 0, kCoreTempBufferSize);
  const std::string narrow = Narrow(name);
  const std::int32_t code = Engine().atcmGetControllerInfo(narrow.c_str(), m_pTempBuffer, kCoreTempBufferSize);
  const std::string record = coreif::BufferText(m_pTempBuffer, kCoreTempBufferSize);
  WriteLogLine("atcmGetControllerInfo:%s %s Error:%d", narrow.c_str(), record.c_str(), code);
  if (code != 0) return static_cast<std::uint32_t>(code);
  std::vector<std::string> fields;
  if (ParseVariable(record.c_str(), fields, "\t", 0, nullptr) != 1) return 0;
  // A record without its serial field has no serial.
  if (fields.size() < 4 || fields[3].empty()) return kNcNoSerial;
  return fields[3] == Narrow(serial) ? 0 : kNcSerialDiffers;
}

// Closes the current file and device before the virtual one is created, so a failure leaves
// nothing open. The DeviceTest check of TestDevice is not run, and name and serial stay empty.
std::uint32_t CKYR2ViewCoreIF::OpenVirtualNC(const QString& name) {
  CloseDeviceQuietly();
  const std::string narrow = Narrow(name);
  std::int32_t error = 0;
  const ATS_HANDLE handle = Engine().atcmCreateVirtualDevice(narrow.c_str(), kVirtualComment, &error);
  WriteLogLine("atcmCreateVirtualDevice:%s Error:%d", narrow.c_str(), error);
  if (handle == 0 || error != 0) {
    if (handle != 0) CloseDevice(handle);
    return OpenFailure(error);
  }
  m_hDevice = handle;
  return 0;
}

// Describes the virtual NC without asking the engine: one system with one axis, whose names and
// hardware texts are all dashes.
std::uint32_t CKYR2ViewCoreIF::GetAtsSysInfo(_stNcSysInfo* info) {
  if (info == nullptr || m_hDevice == 0) return kCoreNoDevice;
  info->NCSysNum = 1;
  info->NCModel = 0;
  _stAxisBasicInfo axis;
  const QString dash = QStringLiteral("-");
  axis.szAxisName = axis.ExpressAxis = axis.IncreaseAxis = dash;
  axis.szDriver = axis.szDriverSWVer = axis.szMotor = axis.szCoder = dash;
  info->SysAxisLists = {AxisBasicInfoList{axis}};
  info->NCAxisNum.append(1);
  return 0;
}

// Every failure reads as 0, just like a plain "no": no device, an engine error, an answer that
// does not split, or a value other than 1.
int CKYR2ViewCoreIF::IsMulSys() {
  if (m_hDevice == 0) return 0;
  coreif::WordInput input;
  input.Text("MULTPRG");
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_FUNCTION_STATUS", &input, coreif::LogForm::kFunctionStatus);
  if (r.code != 0) return 0;
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return 0;
  return coreif::AnswerNumber(values[0]) == 1 ? 1 : 0;
}
