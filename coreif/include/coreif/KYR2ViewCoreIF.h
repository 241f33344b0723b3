#pragma once
// CKYR2ViewCoreIF, the one class through which the GUI reaches the tuning
// engine: it holds the open NC device and the open function file, turns the
// caller's records into the engine's key=value inputs, calls TUNECTL32
// (coreif/CoreEngine.h), splits the answers and fills the caller's records.
// Every engine call writes one line to the application log.
//
// The object is not re-entrant: it shares the data manager's temporary
// buffer and keeps no lock, so one operation runs at a time in the process
// (the callers keep to one worker behind a waiting dialog). It owns its
// device and file handles and is therefore not copyable.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MeasureRecords.h"
#include "NcSysRecords.h"
#include "atsCommon/ats_types.h"

// One controller found on the network, or one open device.
struct _stControllerInfo {
  QString szAddress;     // IPv4 address; for an open device the address part of its name
  QString szTypeName;
  QString szSoftVersion;
  QString szSerialNo;
  QString szState;       // "NORMAL" or the engine's maker code
  QString szDeviceName;  // open devices only
  QString szSpare;       // always empty
  int iRouteKind = 0;    // 0 network, 1 PLC route; set by the caller
};

// Progress of a run as the pollers report it; -1 before the first poll.
struct _stVGNAdjustProgress {
  int iPercent = -1;  // 100 means finished
  int iStage = -1;
};

// Codes the class itself produces besides the engine's.
inline constexpr std::uint32_t kCoreNoDevice = 2;
inline constexpr std::uint32_t kCoreBadAnswer = 4;
inline constexpr std::uint32_t kCoreNotInDeviceList = 1001;
inline constexpr std::uint32_t kCoreNoAdjustedData = 4082;
inline constexpr std::uint32_t kCoreBadArgument = 4083;
inline constexpr std::uint32_t kCoreReadFailed = 4084;
inline constexpr std::uint32_t kCoreBadStage = 0xFFFF;
inline constexpr std::uint32_t kNcNotListed = 0x10000;
inline constexpr std::uint32_t kNcSerialDiffers = 0x20000;
inline constexpr std::uint32_t kNcNoSerial = 0x30000;
inline constexpr std::uint32_t kNcNameMissing = 0x40000;

// Message-box styles of the message operations.
inline constexpr std::uint32_t kStyleInformation = 64;
inline constexpr std::uint32_t kStyleError = 16;

// Size of the data manager's shared buffer, zeroed and passed whole to
// every list call.
inline constexpr std::int32_t kCoreTempBufferSize = 0x1400000;

class CKYR2ViewCoreIF {
 public:
  CKYR2ViewCoreIF();
  // Closes the function file and the device.
  ~CKYR2ViewCoreIF();
  CKYR2ViewCoreIF(const CKYR2ViewCoreIF&) = delete;
  CKYR2ViewCoreIF& operator=(const CKYR2ViewCoreIF&) = delete;

  // The data manager's shared buffer: the place that holds its pointer.
  void SetTempBuffer(char** pp);
  void SetNCType(const QString& type);
  void SetSelectSysNo(int sys);
  QString GetLogPath() const { return m_strLogPath; }
  int GetLogOutPutEnable() const { return m_nLogOutput; }

  // The engine log on or off with its path (240 characters at most, else
  // none); one retry without a path. The code of the last switch.
  std::uint32_t StartWriteCoreLog(const QString& path, int output);
  // Reads the engine log's state and path back into the members.
  std::uint32_t UpDataLogInfo();
  // A configuration value through the main window (WM_READ_CONFIG); empty
  // without a main window or without the key.
  QString GetIniValue(const QString& section, const QString& key);

  // NC connection and function files.
  std::uint32_t GetOnlineNCList(QList<_stControllerInfo>& list);
  std::uint32_t TestDevice(const QString& name, ATS_HANDLE& handle);
  std::uint32_t OpenNC(const QString& name);
  std::uint32_t GetOpenNCInfo(const QString& name, _stControllerInfo* info);
  std::uint32_t OpenFileHandle(const std::string& name);
  std::uint32_t FinishAdjust();
  std::uint32_t CloseNCHandle();
  std::uint32_t SetCurrentNC(const QString& name, const QString& serial);
  std::uint32_t OpenVirtualNC(const QString& name);
  std::uint32_t GetAtsSysInfo(_stNcSysInfo* info);
  int IsMulSys();

  // The part systems, axes, spindles and PLC axes of the open NC.
  std::uint32_t GetSysInfo(_stNcSysInfo* info);

  // Codes as message texts with their message-box style.
  static QString GetErrorMessage(std::uint32_t code, std::uint32_t* style);
  static QString GetSubErrorMessage(std::uint32_t code);
  static QString GetNCStatusMessage(std::uint32_t status);
  static QString GetMeasureStatusMessage(std::uint32_t status);
  static QString GetCommErrorMessage(std::uint32_t code, const QString& name, const QString& serial,
                                     std::uint32_t& style);

  // Small operations shared by the operations of the class.
  static bool IsNumberText(const char* text);
  static bool IsNumberTextW(const char16_t* text);
  // "YY-MM-DD hh:mm:ss" of the local time.
  static QString MakeTimeStampText();

 protected:
  // A function file's whole result text as a new text the caller frees
  // with delete[] (null for an empty result); 2 without the shared buffer
  // or with a null handle, 4084 when the engine's read fails.
  std::uint32_t ReadFile(ATS_HANDLE file, char*& text, int& length);
  // Splits text at the one-character separator; with splitKeys each item
  // is key=value and only the value is kept (keys appended to *keys). 1 on
  // success, 0 for an empty text or an item without "=".
  static int ParseVariable(const char* text, std::vector<std::string>& values, const std::string& separator,
                           int splitKeys, std::vector<std::string>* keys);
  // Value text of a watched parameter (ids 0x10000001-0x10000004).
  static std::string GetParamValue(const _stWatchOutData* watch, int id);
  // Joins a synchronised partner's values to its axis's with "@@".
  static int BuildSynAxisInfo(QList<_stParamEvaluationInfo>& rows, const QList<_stParamEvaluationInfo>& syncRows);
  static int BuildSynAxisInfo(std::vector<std::string>& items, const std::vector<std::string>& syncItems);

  std::uint32_t OpenNC(const QString& name, ATS_HANDLE& handle);
  int IsCurrentNC(const QString& name, const QString& serial);
  int IsNCOpening(const QString& name, const QString& serial);
  std::uint32_t GetNCOpenStatus(const QString& name, const QString& serial);
  std::uint32_t GetNCOpenStatusByIP(const QString& name, const QString& serial);
  static QString ParseDeviceName(const _stControllerInfo* info);

  std::uint32_t GetNCAxisInfo(_stNcSysInfo* info);
  std::uint32_t GetSPAxisInfo(_stNcSysInfo* info);
  std::uint32_t GetPLCAxisInfo(_stNcSysInfo* info);

  char* m_pTempBuffer = nullptr;
  char** m_ppTempBuffer = nullptr;
  ATS_HANDLE m_hDevice = 0;
  ATS_HANDLE m_hFile = 0;
  int m_nCurAxis = 0;
  QString m_strNCName;
  QString m_strNCSerial;
  QString m_strNCType;
  int m_nPrgSysNo = 1;
  QString m_strTestName1;
  QString m_strTestName2;
  int m_nSelectSysNo = 0;
  QString m_strLogPath;
  int m_nLogOutput = 0;

 private:
  // Closes the open device without a log line (the virtual NC's open).
  void CloseDeviceQuietly();
  // The walk of the engine's device list: the fields of the first record
  // of four fields or more that matches.
  struct DeviceLookup;
  DeviceLookup FindDevice(const std::function<bool(const std::vector<std::string>&)>& match);
};
