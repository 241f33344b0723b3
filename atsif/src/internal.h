#pragma once
// What the modules of TUNEIF32 share: the state block, the error-check log,
// the connection check, the item catalogue and the callers of the
// operation-table slots.

#include <cstdint>
#include <functional>
#include <string>

#include "atsCommon/ats_types.h"
#include "atsif/atsif.h"
#include "atsif/shared_state.h"
#include "platform/library.h"

struct AtsifSmpTriggerDef;

namespace atsif {

struct NcFileStatus;

// The shared state block (attached when the library loads; a zeroed
// stand-in while it is refused) and its parts, read inline by every export.
extern SharedState* g_state;
extern std::int32_t g_attach_result;
inline SharedState* State() { return g_state; }
inline Header& Head() { return g_state->stHeader; }
// 0 when the block is attached, else the load's failure (49, 50 or 2).
inline std::int32_t AttachResult() { return g_attach_result; }
// The handle's own area, null for a handle DEVHUB32 does not know.
HandleData* DataOf(ATS_HANDLE handle);

// One "%s%s(%ld): ERROR_CHECK( 0x%08X )" line of the engine log.
void LogErrorCheck(const char* file, long line, std::uint32_t code);
#define ATSIF_CHECK_LOG(code) ::atsif::LogErrorCheck(__FILE__, __LINE__, static_cast<std::uint32_t>(code))

// Connection (atsifCommon.cpp).
std::int32_t CheckNcConnection(ATS_HANDLE handle);
// The first step of an export: the connection check, its failure with an
// error-check line.
std::int32_t ExportConnect(ATS_HANDLE handle);
// The same with the handle's area, for the exports called once a record:
// checked_handles.h.
// How many exports have begun (each runs the connection check, and the
// reset counts as one): only an export changes the engine's state, so
// what one export found holds for the next while this moved by one.
extern std::uint64_t g_export_calls;
inline std::uint64_t ExportCalls() { return g_export_calls; }
// Hands a value text out in the caller's output form (0 first character,
// 1 16-bit, 2 32-bit, 3 double, 4 trimmed text of 32 bytes); 11 for
// another form.
std::int32_t HandOutValue(const char (&text)[32], void* out, std::int32_t form);
void ResetNcState(ATS_HANDLE handle);
// Reads one item of machine 1 as its value text: numbers "%ld" (long),
// "%d" (short), "%lf" (double), one character as it is, texts at most 31
// characters.
std::int32_t ReadItemText(ATS_HANDLE handle, std::int32_t item, std::int32_t system, std::int32_t axis,
                          char (&text)[32]);
std::int32_t IsLoadedFileMode(std::int32_t* flag, ATS_HANDLE handle);
std::int32_t ReadSystemAxisCount(ATS_HANDLE handle, std::int16_t* count, std::int32_t system);
// Visits every axis that carries the engine's ownership mark (item 80): one
// with a drive that is no spindle C axis, with the handle's catalogue
// variant set for its system. nc_system is the system the mark is written
// for (1 on the two extra systems); visit returns false to stop.
void ForEachMarkedAxis(ATS_HANDLE handle,
                       const std::function<bool(std::int32_t system, std::int32_t axis, std::int32_t nc_system)>& visit);
// "C:\KVOCNC\KYR2\" under KYR_ROOT followed by "atsifcom.ini" (2) or
// "ROZ.ini" (3); empty for another choice.
std::string MakeIniPath(std::int32_t which);

// The family and the system/version type of a handle's NC.
std::int32_t GetNcFamily(ATS_HANDLE handle, std::int32_t* family);
std::int32_t GetNcSysVerType(ATS_HANDLE handle, std::int32_t* type);
// Copies the table templates into the working tables: always with force,
// else only while the first slot of the ZK3 table is empty.
void FillNcOpTables(bool force);

// The NC data item catalogue.
struct ItemRow {
  std::int32_t section;
  std::int32_t base;       // subsection base; the caller's offset is added
  std::int32_t type;       // 1, 2, 3, 5, 16-18; 0 a row without a type
  std::int16_t axis_kind;  // 1: addressed by serial axis over all part systems
};
inline constexpr int kItemCount = 293;
// 0 with the row, -1 for a family above 3 (or an item outside 0-292).
std::int32_t GetNcItemDef(ATS_HANDLE handle, std::int32_t item, ItemRow* row);
// The type of the value buffer a caller passes for an item: the row's, or
// text for a number the family keeps where the ZK families keep a text.
std::int32_t CallerItemType(ATS_HANDLE handle, std::int32_t item);
// The row itself, for tests and tools: column 0 ZK, 1 YQ30.
const ItemRow& CatalogueRow(std::int32_t variant, std::int32_t item, int column);
std::int32_t GetItemVariant(std::int32_t system);
void SetVariant(ATS_HANDLE handle, std::int32_t variant);
void SetVariantForSystem(ATS_HANDLE handle, std::int32_t system);
std::int32_t VariantOf(ATS_HANDLE handle);
// 0 when the system (0 or 1 to the system count) and the axis (0 or 1 to
// the system's axis count) exist, else 11 with an error-check line.
std::int32_t CheckSysAx(std::int32_t system, std::int32_t axis);

// Axis numbering (axis_numbering.cpp): all-serial numbers count every axis
// of every system once, serial numbers leave out the spindle C axes.
std::int32_t SysAxToAllSerial(std::int32_t system, std::int32_t axis);
// A number below 1 gives (1, 1); above the total, one system past the last.
void AllSerialToSysAx(std::int32_t number, std::int32_t* system, std::int32_t* axis);
std::int32_t SerialToAllSerial(ATS_HANDLE handle, std::int32_t serial);
std::int32_t TotalAxisCount();
// The axis number of a sampling channel-list row: the all-serial number of
// an axis of a part or the PLC-axis system (1-32), the spindle number + 32
// for a spindle of the spindle system; and back (a row number above 32 is
// that spindle).
inline constexpr std::int32_t kSpindleRowBase = 32;
std::int32_t ChannelRowAxis(std::int32_t system, std::int32_t axis);
void ChannelRowToSysAx(std::int32_t row_axis, std::int32_t* system, std::int32_t* axis);
// The spindle (1-7) a row's axis number names, either numbering; 0 for an
// axis of any other system.
std::int32_t SpindleOfRowAxis(std::int32_t row_axis);
// The display axis name of an axis; dollar: the "$system-name" form also
// where the NC gives a display name of its own. 0, or the failed read's
// result.
std::int32_t DisplayAxisName(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, bool dollar,
                             char (&name)[32]);

// Callers of the operation-table slots (atsCallAPIProcess.cpp).
std::int32_t CallNcOpGetData(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t CallNcOpSetData(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t system,
                             std::int32_t axis, void* buffer);
std::int32_t CallNcOpIoctl(ATS_HANDLE handle, std::int32_t function, void* record, std::uint32_t size);
std::int32_t CallNcOpGetPort(ATS_HANDLE handle, std::int32_t* port);
std::int32_t CallNcOpSelectExecPrg(ATS_HANDLE handle, std::int32_t system, const char* name, std::int32_t sequence,
                                  std::int32_t block);
// Copies the NC's sampling text file "M01:\LOG\NCSAMP.CSV" to a local file.
std::int32_t CallNcOpCopyNcToLocal(ATS_HANDLE handle, const char* local_path);
// Slot 7 (a local file to the NC), slot 12 (the free program number of a folder),
// slot 24 (a PLC device's text, 32 bytes), slot 68 (the values of the first
// record of the NC sampling file; 0 with a count of 0 on a family without
// it): no export calls them.
std::int32_t CallNcOpCopyLocalToNc(ATS_HANDLE handle, const char* local_path, const char* nc_path);
std::int32_t CallNcOpGetFreePrgNo(ATS_HANDLE handle, const char* path, std::int32_t* number);
std::int32_t CallNcOpFormatPlcDevice(ATS_HANDLE handle, const char* name, char letter, char* text);
std::int32_t CallNcOpCountSmpRecords(ATS_HANDLE handle, std::int32_t* count);
// The sampling cycle exponent of the NC (slot 20).
std::int32_t CallNcOpGetAtsCycle(ATS_HANDLE handle, std::int32_t* exponent);
// The NC sampling section's set-up words in their order (Sampling.cpp):
// the buffer length (item 20), the period multiplier (13), the channel
// count (14).
std::int32_t WriteSmpSetup(ATS_HANDLE h, std::int32_t length, std::int32_t multiplier, std::int32_t count);
// The first step of a sampling set-up (slot 31; ZK5 and ZK5Y write it).
std::int32_t CallNcOpSmpSetupStart(ATS_HANDLE handle);
// The set-up of sampling channel 1-8 (slot 64).
struct SmpChannelRecord;
std::int32_t CallNcOpGetSmpData(ATS_HANDLE handle, std::int32_t channel, SmpChannelRecord* record);
std::int32_t CallNcOpOpenFile(ATS_HANDLE handle, const char* name, std::int32_t* file);
std::int32_t CallNcOpReadFile(ATS_HANDLE handle, std::int32_t file, void* buffer, std::int32_t length,
                              std::int32_t* count);
std::int32_t CallNcOpWriteFile(ATS_HANDLE handle, std::int32_t file, const void* data, std::int32_t length,
                               std::int32_t* count);
std::int32_t CallNcOpCloseFile(ATS_HANDLE handle, std::int32_t file);
std::int32_t CallNcOpGetNcState(ATS_HANDLE handle, std::int32_t system, std::int32_t* state);
std::int32_t CallNcOpGetOpMode(ATS_HANDLE handle, std::int32_t system, std::int32_t* mode);
std::int32_t CallNcOpOpenDir(ATS_HANDLE handle, const char* name, std::int32_t* dir);
std::int32_t CallNcOpReadDir(ATS_HANDLE handle, std::int32_t dir, char* entry, std::int32_t size);
std::int32_t CallNcOpCloseDir(ATS_HANDLE handle, std::int32_t dir);
std::int32_t CallNcOpCreateFile(ATS_HANDLE handle, const char* name, std::int32_t* file);
std::int32_t CallNcOpDeleteFile(ATS_HANDLE handle, const char* name);
std::int32_t CallNcOpStatFile(ATS_HANDLE handle, const char* name, NcFileStatus* status);
std::int32_t CallNcOpGetPrgComment(ATS_HANDLE handle, const char* name, char* comment);
// 1 with the free bytes, 2 when the NC gives no size, 0 offline.
std::int32_t CallNcOpGetDiskFree(ATS_HANDLE handle, std::int32_t* free);
std::int32_t CallNcOpGetSupportStatus(ATS_HANDLE handle);
std::int32_t CallNcOpGetPrgProtect(ATS_HANDLE handle, std::int16_t* status);
// The trigger input device of a part system (8 bytes) and the trigger
// device name of an axis's signal kind (16 bytes).
std::int32_t CallNcOpGetTrgInputDev(ATS_HANDLE handle, std::int32_t system, char* record);
std::int32_t CallNcOpGetTrgDeviceName(ATS_HANDLE handle, std::int32_t kind, std::int32_t axis, char* text);
// 1 when the NC has the extended triggers (items 140-144, 282-287), else 0.
std::int32_t CallNcOpGetTrgExt(ATS_HANDLE handle);
// High-cycle sampling: on is 1 when the NC supports it; switching it on
// may answer 36 (refused by the NC in high-cycle mode).
std::int32_t CallNcOpGetHighCycleSmp(ATS_HANDLE handle, std::int32_t* on);
std::int32_t CallNcOpSetHighCycleSmp(ATS_HANDLE handle, std::int32_t on);
// The unit conversion factor of an axis's sampled signals (the ZK
// families look only at system and axis).
std::int32_t CallNcOpGetUnitCnvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t signal,
                                     double* factor);
std::int32_t CallNcOpGetAxisData10(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int16_t* value);
std::int32_t CallNcOpSmpSetupClear(ATS_HANDLE handle);
// The G-code text of adjustment runs (16 bytes); ZK5 may answer 52.
std::int32_t CallNcOpGetAdjustGCode(ATS_HANDLE handle, std::int32_t flag, char* code);
std::int32_t CallNcOpSmpManualEnd(ATS_HANDLE handle);
// The door (1 open), the alarm state of part system `index` (0, 1 NC
// alarm, 2 stop alarm) and the tandem pairing of two axes of one system.
std::int32_t CallNcOpGetDoorOpenState(ATS_HANDLE handle, std::int32_t* open);
std::int32_t CallNcOpGetNcAlarmState(ATS_HANDLE handle, std::int32_t index, std::int16_t* state);
std::int32_t CallNcOpGetTandemInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t first, std::int32_t second,
                                   std::int32_t* tandem);
// The IDX source value of a sampling channel (the channel is the
// subsection offset).
std::int32_t CallNcOpSetChIdx(ATS_HANDLE handle, std::int32_t value, std::int32_t system, std::int32_t axis,
                             std::int32_t channel);
// ZK5: an "API" signal as a channel's source (slot 62), and the gear ratio
// of an axis (slot 60; 1.0 where the family has none).
std::int32_t CallNcOpSetChApi(ATS_HANDLE handle, const char* text, std::int32_t system, std::int32_t number,
                              std::int32_t channel);
double CallNcOpCalcCnvVal(ATS_HANDLE handle, std::int32_t axis);
// The ZK5 family's system groups (flag and count 0 on the other families;
// 45 when part systems disagree), the flag of a spindle (the result), an
// axis name of kind 107 or 108 into 32 bytes (1 when answered, else 0).
std::int32_t CallNcOpIsSystemInGroup(ATS_HANDLE handle, std::int32_t system, std::int32_t* flag);
std::int32_t CallNcOpCountSystemsInGroup(ATS_HANDLE handle, std::int32_t* count);
std::int32_t CallNcOpGetSpFlag(ATS_HANDLE handle, std::int32_t spindle);
std::int32_t CallNcOpGetSvInfoItem(ATS_HANDLE handle, std::int32_t kind, std::int32_t system, std::int32_t axis,
                                   char* out32);
// Whether the family has a sampling file (1) and a sampling-file header
// flag (1 on ZK5); the unit text of sampling channel `index` (1-8, 32
// bytes, empty on families without one).
std::int32_t CallNcOpChkSmpFile(ATS_HANDLE handle);
std::int32_t CallNcOpGetSmpHeaderFlag(ATS_HANDLE handle);
std::int32_t CallNcOpGetAxisText(ATS_HANDLE handle, std::int32_t index, char* text32);
// The sampling status (0-3), the modal G-code text (16 bytes) of a
// system, and the sampling request taken away and given back around the
// reading of the sampling file.
std::int32_t CallNcOpGetSmpStatus(ATS_HANDLE handle, std::int32_t* status);
std::int32_t CallNcOpGetGcode(ATS_HANDLE handle, std::int32_t system, char* code);
std::int32_t CallNcOpOpenSmpFile(ATS_HANDLE handle);
std::int32_t CallNcOpCloseSmpFile(ATS_HANDLE handle);
// A PLC device (kind letter "b", "c" or "d") as the source of sampling
// channel `channel` (counted from 0); 13 for a refused device.
std::int32_t CallNcOpSetChPlcDevice(ATS_HANDLE handle, const char* name, char letter, std::int32_t channel);
// The display axis number of an axis (the same number on every family),
// the NC information item of a system, and the support flag (16-bit) of
// the controller software.
std::int32_t CallNcOpCnvDispAx(ATS_HANDLE handle, std::int32_t axis, std::int32_t* out);
std::int32_t CallNcOpGetNcInfoItem(ATS_HANDLE handle, std::int32_t system, std::int32_t* out);
std::int32_t CallNcOpGetSupportFlag(ATS_HANDLE handle, std::int16_t* out);
// YQ30: fetches the NC's sampling text file into the private folder.
std::int32_t CallNcOpGetSmpFile(ATS_HANDLE handle);
std::int32_t CallNcOpGetSvParamAddr(ATS_HANDLE handle, std::int32_t kind, std::int32_t index, std::int32_t* address);
// The NC parameter slots answer the number, index or type itself, or a code.
std::int32_t CallNcOpCnvAtsParaToNcPara(ATS_HANDLE handle, std::int32_t index);
std::int32_t CallNcOpCnvNcParaToAtsPara(ATS_HANDLE handle, std::int32_t number);
std::int32_t CallNcOpGetParaName(ATS_HANDLE handle, std::int32_t index, char* name);
std::int32_t CallNcOpGetParaDataType(ATS_HANDLE handle, std::int32_t index);
std::int32_t CallNcOpSetAtsRequest(ATS_HANDLE handle, std::int32_t system, std::int32_t word);
std::int32_t CallNcOpSetAtsReqCncFunc(ATS_HANDLE handle, std::int32_t word);
std::int32_t CallNcOpGetDriveGen(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int16_t* gen);
// Reads drive register `reg` of an axis (the exchange's read command).
std::int32_t CallNcOpDriveDataCheck(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t reg,
                                    std::uint16_t* value);
std::int32_t CallNcOpChkSmpMode(ATS_HANDLE handle);
std::int32_t CallNcOpHasSystemAxes(ATS_HANDLE handle, std::int32_t system);
// Slots 0 and 1 of a family's table, called by the connection check and by
// atsifNcQuit.
std::int32_t CallLoadApi(std::int32_t family);
std::int32_t CallFreeApi(std::int32_t family);

// The loaded NC communication library (kept beside the block: an address
// has no place in it).
platform::HMODULE ApiModule();
void SetApiModule(platform::HMODULE module);

// The servo parameter read of atsifGetSVParam (atsifParam.cpp).
std::int32_t ReadSvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                         std::int32_t* value);

// Drive tables (SrvDrv.cpp, SpDrv.cpp).
std::int32_t SetUpServoDriveTables(ATS_HANDLE handle);
std::int32_t SetUpSpindleDriveTables(ATS_HANDLE handle);

// Shared internal operations (atsifData.cpp).
std::int32_t IsAxisWithoutDrive(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t* flag);
std::int32_t GetPluginClass(ATS_HANDLE handle);

// Polls the NC's sampling state until the target accepts it (stopped: 0 or
// 3, started: 1 or 2, armed: 1); false after 50 polls 10 ms apart or a
// failed read (SmpControl.cpp). Callers answer 43 for false.
enum class SmpTarget { kStopped, kStarted, kArmed };
bool WaitSmpState(ATS_HANDLE handle, SmpTarget target);

// The sampling triggers (SmpTrigger.cpp): the caller kind an NC kind reads
// back as (-1 for none); whether a definition is set; whether it is valid
// for its kind; the NC kind and text of a caller kind 0-6 (1 an unknown
// kind, 11 a definition that does not resolve, or the failed call's code).
std::int32_t TriggerKindFromNc(std::int32_t nc_kind);
bool IsTriggerDefSet(const AtsifSmpTriggerDef& def);
bool CheckTriggerDef(std::int32_t kind, const AtsifSmpTriggerDef& def);
std::int32_t BuildTriggerText(ATS_HANDLE handle, std::int32_t kind, std::int32_t system, const AtsifSmpTriggerDef& def,
                              std::int32_t* nc_kind, std::string* text);

}  // namespace atsif
