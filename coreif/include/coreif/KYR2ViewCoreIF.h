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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AdjustRecords.h"
#include "MeasureRecords.h"
#include "NcSysRecords.h"
#include "VGNSettings.h"
#include "atsCommon/ats_types.h"
#include "coreif/VgnTables.h"
#include "coreif/MeasureTypes.h"
#include "EngineGraphInfo.h"
#include "coreif/Lm3Records.h"

class CKYR2ViewOneTimeAdjustData;
struct _stLMCProgram;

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

  // Velocity loop gain adjustment (function file "VelocityLoopAdjust",
  // opened on demand): the axis objects filled from the NC, the settings
  // and parameters of one axis written, the run started and polled, its
  // result text cut into the axis object, the adjustment undone.
  std::uint32_t GetVGNAdjustInfo(const _stNcSysInfo* info, _stVGNSettings* settings);
  std::uint32_t SetVGNUpLimit(const _stVGNAxisInfo* axis);
  std::uint32_t WriteVGNParams(const _stVGNAxisInfo* axis, int withBase);
  std::uint32_t WriteVGNSettings(_stVGNSettings* settings, int index);
  std::uint32_t StartVGNAdjust();
  std::uint32_t GetVGNAdjustProgress(_stVGNAdjustProgress* progress);
  std::uint32_t RecoverAdjustedParams();
  std::uint32_t ReadVGNAdjustedData(_stVGNSettings* settings, int partnerFlag);
  // The bit field (value & mask) >> shift of a decimal value in base 2 with
  // exactly `digits` digits.
  static QString ParseVGNAdjustData(const QString& value, int shift, int mask, int digits);

  // Frequency response measurement (function file "FreqRsps").
  std::uint32_t GetFRSSetting(_stFreRespondData* pond);
  std::uint32_t WriteFRSSetting(const _stFreRespondData* pond, int twoStep);
  std::uint32_t StartFRSCommand();
  std::uint32_t GetFRSAdjustProgress(_stVGNAdjustProgress* progress);
  std::uint32_t GetFRSAdjustedInfo(_stFreRespondData* pond, int partnerFlag);
  // Sends a stop word to the open function file; 0 when none is open.
  std::uint32_t StopAdjustOrMeasure(const char* word);

  // Lost motion type 3 adjustment (function file "Lostmotion3Adjust",
  // opened on demand): every axis's lost-motion parameters, the settings
  // and test programs of one plane, the run, its result text and the undo.
  std::uint32_t GetLM3AdjustInfo(const _stNcSysInfo* sys, _stCircleAdjustInfo* info);
  std::uint32_t WriteLM3Setting(_stCircleAdjustInfo* info, int plane);
  std::uint32_t WriteLM3TestProgram(_stLMCProgram* programs, _stCircleAdjustInfo* info, int plane);
  std::uint32_t StartLM3Asjust();
  std::uint32_t GetLM3AdjustProgress(_stVGNAdjustProgress* progress);
  std::uint32_t ReadLM3AdjustedData(_stCircleAdjustInfo* info);
  std::uint32_t RecoverLM3AdjustedParams();
  std::uint32_t DeleteLM3Program(_stLMCProgram* programs, int sys, int systemCount, int perSystem);

  // The result parameters of a data node read from the NC and handed to it.
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2);

  // NC parameter reads (GET_NC_PARAMS, at most 12 parameters a call) and
  // the NC's parameter file.
  std::uint32_t GetCommonParams(CKYR2ViewOneTimeAdjustData* node);
  std::uint32_t GetAxisParams(const std::vector<std::uint32_t>& numbers, int kind, std::vector<std::string>& values,
                              int a, int b);
  std::uint32_t GetAxisParam(int number, int kind, QString& value, int a, int b);
  std::uint32_t GetSPPLCAxisParams(int number, int count, int kind, std::vector<std::string>& values);
  std::uint32_t GetSPSelectMethod(const char* input, int& method);
  // The text is new and the caller's (delete[]); null for an empty file.
  std::uint32_t ReadAllPrm(char** text, int& length);
  static QString GetSimulateCurveDataFilePath(int nodeType);

  // Timed NC sampling measurements through "NCDataSampling" (opened on
  // demand): settings, test program, start, poll, stop and the sampled data
  // into the record; the watched parameters; two capability questions.
  std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData* data, int withWatch);
  std::uint32_t WriteProgram(_stMeasurementCommonData* data);
  std::uint32_t StartTimeAdjust();
  std::uint32_t GetTimeAdjustProgress(_stVGNAdjustProgress* progress, int init);
  std::uint32_t FinishMeasure();
  std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData* data, int kind);
  std::uint32_t ReadMeasureCircleAdjustedData(_stMeasurementCommonData* data);
  std::uint32_t ReadRandomAdjustedData(_stMeasurementCommonData* data);
  std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData* data);
  std::uint32_t GetMeasureHighSamplingStatus(_stMeasurementCommonData* data);
  std::uint32_t GetNCTabType(_stMeasureTapData* tab);
  std::uint32_t GetWatchOutData(const _stNcSysInfo* sys, _stMeasurementCommonData* data);

  // The cutting (G01) and travel-all adjustments: argument checks only, and
  // the sampling poll of their runs.
  std::uint32_t GetG01AdjustInfo(const _stNcSysInfo* sys, _stG01Setting* settings);
  std::uint32_t GetG01CreatPrg(_stG01Setting* settings);
  std::uint32_t GetTravelAllPrg(_stALLTData* settings);
  std::uint32_t ReadG01AdjustedData(_stG01Setting* settings);
  std::uint32_t StartG01Adjust(_stG01Setting* settings);
  std::uint32_t WriteG01Prg(_stG01Setting* settings);
  std::uint32_t WriteG01AxisSynParam(const _stG01Setting* settings);
  std::uint32_t ReadTravelAllAdjustedData(_stALLTData* settings);
  std::uint32_t StartTravelAllAdjust(_stALLTData* settings);
  std::uint32_t WriteTravelAllSettings(_stALLTData* settings);
  std::uint32_t GetAdjustProgress(_stVGNAdjustProgress* progress);

  // NC test programs under "NCPRG/": made by the program maker, written,
  // selected, the end-of-test program of the other part systems, deleted.
  // A name must be letters, digits and "-" (4083 otherwise). The maker also
  // writes into a PC file directly in ProgramFileFolder() (an absolute path
  // without "." or "..", no symbolic link on the way): the wizards make a
  // program there and read it back as text.
  std::uint32_t CreatNCProgram(const QString& name, const QString& makerInput);
  // The user's own folder of made programs: DataFolder()/VESTRAMO/KYR2.
  static QString ProgramFileFolder();
  std::uint32_t WriteProgram(const QString& name, const QString& text);
  std::uint32_t SelectExecPrg(const QString& name, int sys);
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* data);
  std::uint32_t SetPrgEndName(QString& name);
  std::uint32_t DeleteMeasureProgram(const char16_t* name, int sys, int systemCount, int perSystem);
  // True for a program name that may stand in an NC path.
  static bool IsProgramName(const QString& name);

  // The NC sampling settings of a record to and from the plug-in.
  std::uint32_t ReadNCSamplingSettingInfo(_stMeasurementCommonData* data);
  std::uint32_t ReadMCPPeriod(_stMeasurementCommonData* data);
  static int GetSamplingInfo(const _stMeasurementCommonData* data, stSampConfigInfo& config);
  int GetMeasureMaxSmpTime(const stSampConfigInfo* config, std::uint32_t* out);
  QString GetMeasureMaxSmpTime(const _stMeasurementCommonData* data);
  static std::string GetValName(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                                const std::string& key);

  // Legacy ROZ files on the virtual NC and their graph-information files.
  std::uint32_t GetAtsGraphKind(const QString& rozPath, const QString& copyPath, int* kind);
  std::uint32_t LoadAtsFile(const char* first, const char* second);
  static int GetSmpType(int code);
  static void DivideAxisName(const QString& text, int* sys, QString* axis);
  static void GetAtsIniFileInfo(const QString& path, _stAtsIniInfo* info);
  static void GetAtsIniFileMemoInfo(const QString& path, _stAtsIniInfo* info);
  static void GetMeasureTimeAxisData(const QString& path, _stAtsIniInfo* info);
  static void GetMeasureDrawData(const QString& path, _stDrawDataInfo& draw, const char* section);
  static void GetMeasureChechData(const QString& path, _stCheckDataInfo& check, const char* section);
  static void GetIniSmpData(_stCheckDataInfo& check, const QString& text, int index);
  std::uint32_t ReadAtsLM3AdjustedData(_stMeasurementCommonData* data);

  // Codes as message texts with their message-box style. While the NC
  // library reports an NC that passed its deadline without answering, a
  // failure's text says so instead of naming the engine's code.
  static QString GetErrorMessage(std::uint32_t code, std::uint32_t* style);
  // "The NC did not answer for 30 s." with the configured seconds, while an
  // NC of the process is past its deadline; empty while every NC answers.
  static QString GetNcSilenceMessage();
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

  // Velocity-loop parameters: maps, requests and values. Requests are
  // written into a zeroed buffer of coreif::kWordTextSize bytes; one that
  // does not fit leaves it untouched.
  std::uint32_t GetVGNUpLimit(const char* axisText, char* out);
  static std::uint32_t GetVGNParams(coreif::ParamMap& map, int kind, int withBase);
  std::uint32_t ReadVGNParams(_stVGNAxisInfo* axis);
  static int BuildVGNParams(const _stVGNAxisInfo* axis, const coreif::ParamMap* map, int valueMode, char* out);
  static int GetParamMapID(int number);
  static int GetParamMapID(const std::string& number);
  // The NC value (current non-zero) or the adjusted value of the bit's
  // parameter, cut before "@@".
  static std::string GetParamValue(int bit, const _stVGNAxisInfo* axis, int current);
  std::uint32_t SetVlaParams(const _stVGNAxisInfo* axis, int level);
  // The read request of the map's parameters of one axis (the fourth
  // argument is not used); 0 for bad arguments or a request too long.
  static int BuildAdjustParams(int sys, int axis, const coreif::ParamMap* map, int, char* out);

  // The result text of an adjustment or measurement cut into values.
  static std::string GetVGNAdjustedData(const char* text);
  static int GetSpeedDrivenParamInfo(std::vector<std::string>& items, const char* resultText);
  static std::uint32_t ParseVGNAdjustedInfo(std::string& item);
  static int SaveVGNFRSAdjustedParams(std::uint32_t bit, const std::string& value, _stVGNFRSCommonParam* params);
  // The measurement record takes the text (`length` bytes) unless the
  // arguments are refused with 4083; a refused text stays with the caller.
  static std::uint32_t SaveVGNFRSAdjustedInfo(int system, int axis, std::unique_ptr<char[]>& text, int length,
                                              _stVGNFRSCommonParam* params, _stMeasurementCommonData* data,
                                              int partnerFlag);
  std::uint32_t GetVGNFRSAdjustedParams(int system, int axis, _stVGNFRSCommonParam* params);
  // The open function file's whole result text (ReadFile) in one owner.
  std::uint32_t ReadResultText(std::unique_ptr<char[]>& text, int& length);
  // Opens the function file `name` when none is open.
  std::uint32_t EnsureFunctionFile(const char* name);

  // Lost-motion parameters of one axis and the result rows of a plane.
  std::uint32_t ReadLM3Params(_stCircleAxisInfo* axis);
  static std::uint32_t GetLM3Params(coreif::ParamMap& map, int withoutFirst);
  std::uint32_t GetLM3AdjustedParams(void* object, QList<_stParamEvaluationInfo>& rows, int syncAxis1, int syncAxis2);

  // Result parameter rows: built from the key table, read in batches.
  int GetParamsInfo(int kind, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetNCParams(int sys, int axis, int spindle, QList<_stParamEvaluationInfo>& rows, int from, int to);
  // The next batch (at most 12 rows from pos, before to) into a zeroed
  // buffer of coreif::kWordTextSize bytes; pos moves past it. 0 when a row
  // has no address or the batch does not fit.
  int BuildParams(int sys, int axis, int spindle, const QList<_stParamEvaluationInfo>& rows, char* out, int& pos,
                  int to);
  // One parameter address: the number and the address of the kind.
  static QString BuildParams(int number, int kind, int a, int b);
  std::uint32_t GetMeasureCircleParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetVGNParams(void* object, QList<_stParamEvaluationInfo>& rows, int syncAxis);
  std::uint32_t GetFRSParams(void* object, QList<_stParamEvaluationInfo>& rows, int syncAxis);
  std::uint32_t GetAllTParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetForthSpeedParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetG01Params(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetMeasureSPPosParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetMeasureSPSpeedParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetMainCAxisParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetSPAxisSynParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetMeasurePLCParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetMeasureTabParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetArbitraryPrgParams(void* object, QList<_stParamEvaluationInfo>& rows);
  std::uint32_t GetZK5ArbitraryPrgParams(void* object, QList<_stParamEvaluationInfo>& rows);
  static int ParseSPAxisNo(const QString& axisText);
  static int GetParamsType(const QString& key);
  static void DeleteSPSynParams(int mode, QList<_stParamEvaluationInfo>& rows, int from, int& pos);

  // NC sampling settings, one word each, on the open function file.
  std::uint32_t SetNCSTrigger(_stMeasurementCommonData* data);
  std::uint32_t SetNCSSmpBuffer(_stMeasurementCommonData* data);
  std::uint32_t SetNCSSmpData(_stMeasurementCommonData* data);
  std::uint32_t InitChannelSetting();
  std::uint32_t GetNCTrigger(_stMeasurementCommonData* data);
  std::uint32_t GetNCSmpBuffer(_stMeasurementCommonData* data);
  std::uint32_t GetNCSmpData(_stMeasurementCommonData* data);
  // Watched parameters: ids 0x10000001-0x10000004 to NC parameter numbers.
  using WatchNumbers = std::map<int, std::string>;
  std::uint32_t SetWatchOutParams(_stMeasurementCommonData* data);
  static int BuildWatchDataParams(const _stWatchOutData* watch, int withValues, char* out);
  static std::string BuildOneAxisWatchParam(const _stWatchOutData* watch, int withValues,
                                            const WatchNumbers& numbers);
  static void GetWatchOutParams(WatchNumbers& numbers, int kind);
  std::uint32_t GetMeasureSamplingData(_stMeasurementCommonData* data);
  std::uint32_t DeleteNCProgram(const QString& name, int perSystem);
  // The sampling cycle code of "GET_NCS_SMPBUFF" into the record; its
  // answer must hold six values (exactly six when exactlySix).
  std::uint32_t ReadSamplingCycle(_stMeasurementCommonData* data, bool exactlySix);
  // The NC's capability value of a function word ("HCYCSMP", "HSYCTAP").
  std::uint32_t GetFunctionStatusValue(const char* function, int& value);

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
