// The shared state block, the five operation tables and the call layer:
// one caller per slot picks the table of the handle's family (or the
// offline table) and calls the slot's entry; the two data slots retry once
// and reconnect when the repetition succeeds.

#include <array>
#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_settings.h"
#include "atsif_data.h"
#include "checked_handles.h"
#include "entries.h"
#include "internal.h"
#include "tunemm/tunemm32.h"

namespace atsif {
namespace {

// Spreads operations on a handle over the functions of four NC families. At load a constructor
// obtains the shared block and copies the compile-time templates into its tables as plain integer
// codes, not function pointers. A call then derives the family from the handle's type name,
// usually asks whether the device is online, reads the slot's code from the block and turns it
// into a fixed answer or an index into that slot's function list. Template rows, slot numbers and
// function lists are tied together by position alone, so they have to change together.
constexpr std::int32_t L = kEntryLater, E = kEntryEmpty, F0 = kEntryReturn0, F1 = kEntryReturn1,
                       F44 = kEntryOffline;
// Position i counts within the slot's own list, not within a family: O(1) in row 2 is
// Zk5GetDataEntry, while O(1) in row 0 is Yq30LoadApi.
constexpr std::int32_t O(int i) { return kEntryOwn + i; }

// One row per slot, and the row's position is the slot number that the callers pass as a literal.
// A row inserted in the middle shifts the later slots, and a missing row at the end would be
// filled with zeros without a compile error. FillNcOpTables copies the columns by name, so their
// order here need not follow the family numbers.
struct Template {
  // The values are entry codes: a generic code that GenericAnswer resolves, or kEntryOwn plus a
  // list position that Dispatch resolves.
  std::int32_t zk3, yq30, zk5, zk5y, offline;
};

// The entry of every slot in the tables ZK3, YQ30, ZK5, ZK5Y and offline.
constexpr Template kTemplates[kSlotCount] = {
    {O(0), O(1), O(0), O(0), F1},         // 0 NcOpLoadApi
    {O(0), O(1), O(0), O(0), F0},         // 1 NcOpFreeApi
    {O(0), O(3), O(1), O(2), F44},        // 2 NcOpGetData
    {O(0), O(3), O(1), O(2), F0},         // 3 NcOpSetData
    {O(0), O(1), O(0), O(0), F44},        // 4 NcOpIoctl
    {O(0), O(1), O(0), O(0), F44},        // 5 NcOpSelectExecPrg
    {O(0), O(1), O(0), O(0), F44},        // 6 NcOpCopyNcToLocal
    {O(0), O(1), O(0), O(0), F44},        // 7 NcOpCopyLocalToNc
    {O(0), O(3), O(1), O(2), F44},        // 8 NcOpOpenFile
    {O(0), O(2), O(0), O(1), F44},        // 9 NcOpReadFile
    {O(0), O(2), O(0), O(1), F44},        // 10 NcOpWriteFile
    {O(0), O(3), O(1), O(2), F44},        // 11 NcOpCloseFile
    {O(0), O(1), O(0), O(0), F44},        // 12 NcOpGetFreePrgNo
    {O(0), O(1), O(0), O(0), F44},        // 13 NcOpGetNcState
    {O(0), O(1), O(0), O(0), F44},        // 14 NcOpGetOpMode
    {O(0), O(1), O(0), O(0), F44},        // 15 NcOpGetPort
    {O(0), O(1), O(0), O(0), F44},        // 16 NcOpOpenDir
    {O(0), O(1), O(0), O(0), F44},        // 17 NcOpReadDir
    {O(0), O(1), O(0), O(0), F44},        // 18 NcOpCloseDir
    {O(0), O(3), O(1), O(2), F44},        // 19 NcOpGetTrgInputDev
    {O(1), O(0), O(1), O(1), F44},        // 20 NcOpGetAtsCycle
    {O(1), O(0), O(1), O(1), F44},        // 21 NcOpGetHighCycleSmp
    {O(0), O(2), O(0), O(1), F44},        // 22 NcOpCreateFile
    {O(0), O(2), O(0), O(1), F44},        // 23 NcOpDeleteFile
    {O(0), O(1), O(0), O(0), F44},        // 24 NcOpFormatPlcDevice
    {O(0), O(3), O(1), O(2), F44},        // 25 NcOpGetSvParamAddr
    {O(0), F0, O(0), O(1), F44},          // 26 NcOpStatFile
    {O(0), F0, O(0), O(1), F44},          // 27 NcOpGetPrgComment
    {O(0), O(0), O(0), O(0), F44},        // 28 NcOpCnvDispAx
    {O(1), O(0), O(1), O(1), F44},        // 29 NcOpSetHighCycleSmp
    {O(1), O(0), O(1), O(1), F44},        // 30 NcOpGetUnitCnvParam
    {F0, F0, O(0), O(0), F44},            // 31 NcOpSmpSetupStart
    {O(0), O(1), O(0), O(0), F44},        // 32 NcOpSetAtsRequest
    {O(0), F0, O(0), O(0), F44},          // 33 NcOpSetAtsReqCncFunc
    {O(1), O(0), O(1), O(1), F44},        // 34 NcOpGetAxisData10
    {O(1), O(0), O(1), O(1), F44},        // 35 NcOpSmpSetupClear
    {O(0), O(1), O(0), O(0), F44},        // 36 NcOpGetDriveGen
    {O(0), O(1), O(0), O(0), F44},        // 37 NcOpDriveDataCheck
    {O(0), O(2), O(1), O(1), F44},        // 38 NcOpCnvAtsParaToNcPara
    {O(0), O(2), O(1), O(1), F44},        // 39 NcOpCnvNcParaToAtsPara
    {O(0), O(2), O(1), O(1), F44},        // 40 NcOpGetParaName
    {O(0), O(2), O(1), O(1), F44},        // 41 NcOpGetParaDataType
    {O(1), O(0), O(2), O(3), F44},        // 42 NcOpGetAdjustGCode
    {O(0), O(1), O(1), O(1), O(2)},       // 43 NcOpGetSupportFlag
    {O(0), O(2), O(3), O(1), F44},        // 44 NcOpSetChPlcDevice
    {O(1), O(0), O(2), O(3), F44},        // 45 NcOpSmpManualEnd
    {O(0), O(1), O(0), O(0), F0},         // 46 NcOpGetDiskFree
    {O(1), O(0), O(2), O(3), F44},        // 47 NcOpGetDoorOpenState
    {O(1), O(0), O(2), O(3), F44},        // 48 NcOpGetNcAlarmState
    {O(0), O(0), O(1), O(1), F44},        // 49 NcOpGetSmpStatus
    {O(1), O(0), O(1), O(2), F44},        // 50 NcOpGetTandemInfo
    {O(0), O(3), O(1), O(2), F44},        // 51 NcOpGetTrgDeviceName
    {F0, F0, F1, F0, F0},                 // 52 NcOpGetTrgExt
    {O(0), O(0), O(1), O(1), F44},        // 53 NcOpGetGcode
    {O(0), F0, O(0), F0, F0},             // 54 NcOpGetSupportStatus
    {O(0), O(1), O(0), O(0), F44},        // 55 NcOpGetNcInfoItem
    {F0, O(0), F0, F0, F44},              // 56 NcOpGetSmpFile
    {E, E, O(0), E, E},                   // 57 NcOpIsSystemInGroup
    {E, E, O(0), E, E},                   // 58 NcOpCountSystemsInGroup
    {E, E, O(0), E, E},                   // 59 NcOpGetSpFlag
    {E, E, O(0), E, E},                   // 60 NcOpCalcCnvVal
    {O(1), O(0), O(2), O(1), E},          // 61 NcOpSetChIdx
    {E, E, O(0), E, E},                   // 62 NcOpSetChApi
    {E, E, O(0), E, E},                   // 63 NcOpGetSvInfoItem
    {O(0), O(1), O(2), E, E},             // 64 NcOpGetSmpData
    {O(0), O(0), O(1), E, E},             // 65 NcOpOpenSmpFile
    {O(0), O(0), O(1), E, E},             // 66 NcOpCloseSmpFile
    {F1, F1, F1, E, E},                   // 67 NcOpChkSmpFile
    {O(0), O(0), O(0), E, E},             // 68 NcOpCountSmpRecords
    {O(0), E, O(1), E, E},                // 69 NcOpGetAxisText
    {O(0), O(2), O(0), O(1), E},          // 70 NcOpGetPrgProtect
    {O(0), O(0), O(1), O(0), E},          // 71 NcOpChkSmpMode
    {E, E, F1, E, E},                     // 72 NcOpGetSmpHeaderFlag
    {O(0), E, O(0), E, E},                // 73 NcOpHasSystemAxes
};

using LoadApiFn = std::int32_t (*)();
using DataFn = std::int32_t (*)(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                void*);
using IoctlFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, void*, std::uint32_t);
using PortFn = std::int32_t (*)(ATS_HANDLE, std::int32_t*);
using RequestFn = std::int32_t (*)(ATS_HANDLE, std::int32_t, std::int32_t);
using CncFuncFn = std::int32_t (*)(ATS_HANDLE, std::int32_t);
using DriveGenFn = std::int32_t (*)(ATS_HANDLE, std::int32_t, std::int32_t, std::int16_t*);
using SystemAxesFn = std::int32_t (*)(ATS_HANDLE, std::int32_t, std::int32_t);

// In this list and those below, the position of a function is what O(i) in the slot's template row
// refers to. The functions of one list share a signature, so a swapped order compiles and calls
// another family's function; a new function belongs at the end, where it leaves the existing
// positions alone.
constexpr LoadApiFn kLoadApi[] = {ZkLoadApi, Yq30LoadApi};
constexpr LoadApiFn kFreeApi[] = {ZkFreeApi, Yq30FreeApi};
// Row 2 reads O(0), O(3), O(1), O(2), so YQ30 picks the fourth function here, ZK5 the second and
// ZK5Y the third. Lists of four do not all use this order.
constexpr DataFn kGetData[] = {Zk3GetDataEntry, Zk5GetDataEntry, Zk5yGetDataEntry, Yq30GetDataEntry};
constexpr DataFn kSetData[] = {Zk3SetDataEntry, Zk5SetDataEntry, Zk5ySetDataEntry, Yq30SetDataEntry};
constexpr IoctlFn kIoctl[] = {ZkIoctlEntry, Yq30IoctlEntry};
constexpr PortFn kGetPort[] = {ZkGetPortEntry, Yq30GetPortEntry};
constexpr RequestFn kSetAtsRequest[] = {ZkSetAtsRequestEntry, Yq30SetAtsRequestEntry};
// One function for three families: YQ30 has a fixed 0 in row 33 and needs no place here.
constexpr CncFuncFn kSetAtsReqCncFunc[] = {ZkSetAtsReqCncFuncEntry};
constexpr DriveGenFn kGetDriveGen[] = {ZkGetDriveGenEntry, Yq30GetDriveGenEntry};
// The signature covers an operation code and two register and value pairs; CallNcOpDriveDataCheck
// fills just the first pair.
constexpr std::int32_t (*kDriveDataCheck[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                           std::uint16_t*, std::int32_t, std::uint16_t*) = {ZkDriveDataCheckEntry,
                                                                                            Yq30DriveDataCheckEntry};
// ZK3, YQ30 and ZK5Y share position 0 in row 71, and ZK5 has the second function.
constexpr CncFuncFn kChkSmpMode[] = {SharedChkSmpModeEntry, Zk5ChkSmpModeEntry};
constexpr SystemAxesFn kHasSystemAxes[] = {ZkHasSystemAxesEntry};
// Slots 7, 12, 24 and 68 have no caller among the exports.
constexpr std::int32_t (*kCopyLocalToNc[])(ATS_HANDLE, const char*, const char*) = {ZkCopyLocalToNcEntry,
                                                                                 Yq30CopyLocalToNcEntry};
constexpr std::int32_t (*kGetFreePrgNo[])(ATS_HANDLE, const char*, std::int32_t*) = {ZkGetFreePrgNoEntry,
                                                                                   Yq30GetFreePrgNoEntry};
constexpr std::int32_t (*kFormatPlcDevice[])(ATS_HANDLE, const char*, char, char*) = {Zk3FormatPlcDeviceEntry,
                                                                                    Yq30FormatPlcDeviceEntry};
// ZK3, YQ30 and ZK5 count the values of the sampling file's first record alike.
constexpr std::int32_t (*kCountSmpRecords[])(ATS_HANDLE, std::int32_t*) = {CountSmpFileRecords};
constexpr std::int32_t (*kSelectExecPrg[])(ATS_HANDLE, std::int32_t, std::int32_t, const char*, std::int32_t,
                                           std::int32_t) = {ZkSelectExecPrgEntry, Yq30SelectExecPrgEntry};
constexpr std::int32_t (*kCopyNcToLocal[])(ATS_HANDLE, const char*, const char*) = {ZkCopyNcToLocalEntry, Yq30CopyNcToLocalEntry};
constexpr std::int32_t (*kOpenFile[])(ATS_HANDLE, const char*, std::int32_t*) = {Zk3OpenFileEntry, Zk5OpenFileEntry,
                                                                               Zk5yOpenFileEntry, Yq30OpenFileEntry};
// ZK3 and ZK5 both use position 0, ZK5Y position 1 and YQ30 position 2, as row 9 gives them;
// writing in row 10 follows the same pattern.
constexpr std::int32_t (*kReadFile[])(ATS_HANDLE, std::int32_t, void*, std::int32_t, std::int32_t*) = {
    ZkReadFileEntry, Zk5yReadFileEntry, Yq30ReadFileEntry};
constexpr std::int32_t (*kWriteFile[])(ATS_HANDLE, std::int32_t, const void*, std::int32_t, std::int32_t*) = {
    ZkWriteFileEntry, Zk5yWriteFileEntry, Yq30WriteFileEntry};
constexpr std::int32_t (*kCloseFile[])(ATS_HANDLE, std::int32_t) = {Zk3CloseFileEntry, Zk5CloseFileEntry,
                                                                   Zk5yCloseFileEntry, Yq30CloseFileEntry};
constexpr std::int32_t (*kGetNcState[])(ATS_HANDLE, std::int32_t, std::int32_t*) = {ZkGetNcStateEntry, Yq30GetNcStateEntry};
constexpr std::int32_t (*kGetOpMode[])(ATS_HANDLE, std::int32_t, std::int32_t*) = {ZkGetOpModeEntry, Yq30GetOpModeEntry};
constexpr std::int32_t (*kOpenDir[])(ATS_HANDLE, const char*, std::int32_t*) = {ZkOpenDirEntry, Yq30OpenDirEntry};
constexpr std::int32_t (*kReadDir[])(ATS_HANDLE, std::int32_t, char*, std::int32_t) = {ZkReadDirEntry, Yq30ReadDirEntry};
constexpr std::int32_t (*kCloseDir[])(ATS_HANDLE, std::int32_t) = {ZkCloseDirEntry, Yq30CloseDirEntry};
constexpr std::int32_t (*kCreateFile[])(ATS_HANDLE, const char*, std::int32_t*) = {Zk3CreateFileEntry,
                                                                                 Zk5yCreateFileEntry, Yq30CreateFileEntry};
constexpr std::int32_t (*kDeleteFile[])(ATS_HANDLE, const char*) = {Zk3DeleteFileEntry, Zk5yDeleteFileEntry, Yq30DeleteFileEntry};
// No YQ30 function: its column in row 26 is a fixed 0, as in row 27 for the program comment.
constexpr std::int32_t (*kStatFile[])(ATS_HANDLE, const char*, NcFileStatus*) = {Zk3StatFileEntry,
                                                                               Zk5yStatFileEntry};
constexpr std::int32_t (*kGetPrgComment[])(ATS_HANDLE, const char*, char*) = {Zk3GetPrgCommentEntry,
                                                                            Zk5yGetPrgCommentEntry};
constexpr std::int32_t (*kGetDiskFree[])(ATS_HANDLE, std::int32_t*) = {ZkGetDiskFreeEntry, Yq30GetDiskFreeEntry};
constexpr std::int32_t (*kGetSupportStatus[])(ATS_HANDLE) = {ZkGetSupportStatusEntry};
constexpr std::int32_t (*kGetSvParamAddr[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t*) = {
    Zk3GetSvParamAddrEntry, Zk5GetSvParamAddrEntry, Zk5yGetSvParamAddrEntry, Yq30GetSvParamAddrEntry};
// In this list and the next three parameter lists ZK5 and ZK5Y share position 1, and YQ30 has
// position 2.
constexpr std::int32_t (*kCnvAtsParaToNcPara[])(ATS_HANDLE, std::int32_t) = {Zk3CnvAtsParaToNcParaEntry,
                                                                            Zk5CnvAtsParaToNcParaEntry, Yq30CnvAtsParaToNcParaEntry};
constexpr std::int32_t (*kCnvNcParaToAtsPara[])(ATS_HANDLE, std::int32_t) = {Zk3CnvNcParaToAtsParaEntry,
                                                                            Zk5CnvNcParaToAtsParaEntry, Yq30CnvNcParaToAtsParaEntry};
constexpr std::int32_t (*kGetParaName[])(ATS_HANDLE, std::int32_t, char*) = {Zk3GetParaNameEntry,
                                                                           Zk5GetParaNameEntry, Yq30GetParaNameEntry};
constexpr std::int32_t (*kGetParaDataType[])(ATS_HANDLE, std::int32_t) = {Zk3GetParaDataTypeEntry,
                                                                         Zk5GetParaDataTypeEntry, Yq30GetParaDataTypeEntry};
constexpr std::int32_t (*kGetSmpFile[])(ATS_HANDLE) = {Yq30GetSmpFileEntry};
// The split here is ZK3 with YQ30 at position 0 and ZK5 with ZK5Y at position 1, which also holds
// for the G code list below.
constexpr std::int32_t (*kGetSmpStatus[])(ATS_HANDLE, std::int32_t*) = {Zk3GetSmpStatusEntry, Zk5GetSmpStatusEntry};
constexpr std::int32_t (*kGetGcode[])(ATS_HANDLE, std::int32_t, char*) = {ZkGetGcodeEntry, Zk5GetGcodeEntry};
// Position 0 serves ZK3 and YQ30 and position 1 serves ZK5. ZK5Y and the offline table have an
// empty entry in rows 65 and 66.
constexpr std::int32_t (*kOpenSmpFile[])(ATS_HANDLE) = {ZkOpenSmpFileEntry, atszk5OpenSmpFile};
constexpr std::int32_t (*kCloseSmpFile[])(ATS_HANDLE) = {ZkCloseSmpFileEntry, atszk5CloseSmpFile};
// The order differs from the other lists of four: row 44 gives ZK3 position 0, ZK5Y position 1,
// YQ30 position 2 and ZK5 position 3.
constexpr std::int32_t (*kSetChPlcDevice[])(ATS_HANDLE, const char*, char, std::int32_t) = {
    Zk3SetChPlcDeviceEntry, Zk5ySetChPlcDeviceEntry, Yq30SetChPlcDeviceEntry, Zk5SetChPlcDeviceEntry};
constexpr std::int32_t (*kCnvDispAx[])(ATS_HANDLE, std::int32_t, std::int32_t*) = {SharedCnvDispAxEntry};
constexpr std::int32_t (*kGetNcInfoItem[])(ATS_HANDLE, std::int32_t, std::int32_t*) = {ZkGetNcInfoItemEntry,
                                                                                      Yq30GetNcInfoItemEntry};
// The third function is the offline table's. Row 43 is the one row whose offline column names an
// own entry instead of a generic code.
constexpr std::int32_t (*kGetSupportFlag[])(ATS_HANDLE, const char*, std::int16_t*) = {
    Zk3GetSupportFlagEntry, OutOneSupportFlagEntry, OfflineSupportFlagEntry};
// The decode of a sampling channel's set-up: ZK3, YQ30, ZK5.
constexpr std::int32_t (*kSmpSetupStart[])(ATS_HANDLE) = {Zk5SmpSetupStartEntry};
constexpr std::int32_t (*kGetSmpData[])(ATS_HANDLE, std::int32_t, SmpChannelRecord*) = {
    ZkGetSmpDataEntry, Yq30GetSmpDataEntry, Zk5GetSmpDataEntry};
// The sampling cycle, high-cycle sampling and the NC state and signal
// slots: the YQ30 entry first, then those of the ZK families.
constexpr std::int32_t (*kGetAtsCycle[])(ATS_HANDLE, std::int32_t*) = {Yq30GetAtsCycleEntry, ZkGetAtsCycleEntry};
constexpr std::int32_t (*kGetHighCycleSmp[])(ATS_HANDLE, std::int32_t*) = {Yq30GetHighCycleSmpEntry,
                                                                          ZkGetHighCycleSmpEntry};
constexpr std::int32_t (*kSetHighCycleSmp[])(ATS_HANDLE, std::int32_t) = {Yq30SetHighCycleSmpEntry,
                                                                         ZkSetHighCycleSmpEntry};
constexpr std::int32_t (*kGetUnitCnvParam[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, double*) = {
    Yq30GetUnitCnvParamEntry, ZkGetUnitCnvParamEntry};
constexpr std::int32_t (*kGetAxisData10[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int16_t*) = {
    Yq30GetAxisData10Entry, ZkGetAxisData10Entry};
constexpr std::int32_t (*kSmpSetupClear[])(ATS_HANDLE) = {Yq30SmpSetupClearEntry, ZkSmpSetupClearEntry};
// Here YQ30 is at position 0, then ZK3, ZK5 and ZK5Y at 1 to 3. The manual end, door and alarm
// lists below keep this order.
constexpr std::int32_t (*kGetAdjustGCode[])(ATS_HANDLE, std::int32_t, char*) = {
    Yq30GetAdjustGCodeEntry, Zk3GetAdjustGCodeEntry, Zk5GetAdjustGCodeEntry, Zk5yGetAdjustGCodeEntry};
constexpr std::int32_t (*kSmpManualEnd[])(ATS_HANDLE) = {Yq30SmpManualEndEntry, Zk3SmpManualEndEntry,
                                                        Zk5SmpManualEndEntry, Zk5ySmpManualEndEntry};
constexpr std::int32_t (*kGetDoorOpenState[])(ATS_HANDLE, std::int32_t*) = {
    Yq30GetDoorOpenStateEntry, Zk3GetDoorOpenStateEntry, Zk5GetDoorOpenStateEntry, Zk5yGetDoorOpenStateEntry};
constexpr std::int32_t (*kGetNcAlarmState[])(ATS_HANDLE, std::int32_t, std::int16_t*) = {
    Yq30GetNcAlarmStateEntry, Zk3GetNcAlarmStateEntry, Zk5GetNcAlarmStateEntry, Zk5yGetNcAlarmStateEntry};
// ZK3 and ZK5 share position 1 in row 50, and ZK5Y has position 2.
constexpr std::int32_t (*kGetTandemInfo[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t*) = {
    Yq30GetTandemInfoEntry, ZkGetTandemInfoEntry, Zk5yGetTandemInfoEntry};
// ZK5Y shares position 1 with ZK3 in row 61, while ZK5 has position 2 to itself.
constexpr std::int32_t (*kSetChIdx[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t) = {
    Yq30SetChIdxEntry, ZkSetChIdxEntry, Zk5SetChIdxEntry};
constexpr std::int32_t (*kSetChApi[])(ATS_HANDLE, const char*, std::int32_t, std::int32_t, std::int32_t) = {
    Zk5SetChApiEntry};
// The one list whose function returns a double. Dispatch returns a 32-bit integer, so
// CallNcOpCalcCnvVal looks the entry up by itself.
constexpr double (*kCalcCnvVal[])(ATS_HANDLE, std::int32_t) = {Zk5CalcCnvValEntry};
// The ZK5 family's own slots among 57-73.
constexpr std::int32_t (*kIsSystemInGroup[])(ATS_HANDLE, std::int32_t, std::int32_t*) = {Zk5IsSystemInGroupEntry};
constexpr std::int32_t (*kCountSystemsInGroup[])(ATS_HANDLE, std::int32_t*) = {Zk5CountSystemsInGroupEntry};
constexpr std::int32_t (*kGetSpFlag[])(ATS_HANDLE, std::int32_t) = {Zk5GetSpFlagEntry};
constexpr std::int32_t (*kGetSvInfoItem[])(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, char*) = {
    Zk5GetSvInfoItemEntry};
// YQ30 has no function here: its column in row 69 is empty, like those of ZK5Y and the offline
// table.
constexpr std::int32_t (*kGetAxisText[])(ATS_HANDLE, std::int32_t, char*) = {Zk3GetAxisTextEntry,
                                                                           Zk5GetAxisTextEntry};
constexpr std::int32_t (*kGetTrgInputDev[])(ATS_HANDLE, std::int32_t, char*) = {
    Zk3GetTrgInputDevEntry, Zk5GetTrgInputDevEntry, Zk5yGetTrgInputDevEntry, Yq30GetTrgInputDevEntry};
constexpr std::int32_t (*kGetTrgDeviceName[])(ATS_HANDLE, std::int32_t, std::int32_t, char*) = {
    Zk3GetTrgDeviceNameEntry, Zk5GetTrgDeviceNameEntry, Zk5yGetTrgDeviceNameEntry, Yq30GetTrgDeviceNameEntry};
constexpr std::int32_t (*kGetPrgProtect[])(ATS_HANDLE, std::int16_t*) = {ZkGetPrgProtectEntry,
                                                                        Zk5yGetPrgProtectEntry, Yq30GetPrgProtectEntry};

// A zeroed stand-in for the block while the memory manager refuses it, so
// that nothing reads through a null pointer (the connection check then
// refuses every call with the attach result).
SharedState g_standin;
// The module handle stays in this variable; the shared block only gets a flag that says whether
// one is set.
platform::HMODULE g_module = nullptr;

void Attach() {
  // Preset to a value that is neither 1 nor 2, so a refusal that leaves it untouched ends as
  // kAtsifFailed below.
  std::int32_t status = -1;
  void* block = tmAllocBlock(kSharedBlockNumber, kSharedBlockSize, &status);
  // Both conditions have to hold: a pointer that comes with another status is not used.
  if (block != nullptr && status == kTmStatusOk) {
    g_state = static_cast<SharedState*>(block);
    g_attach_result = kAtsifOk;
    // Filled at every load: a block that outlived an earlier load of the
    // library must not keep tables it does not know are current.
    FillNcOpTables(true);
    return;
  }
  // Keeps two refusals apart for the callers: status 1 becomes 49 and status 2 becomes 50, while
  // other values, including kTmStatusOk with a null block, become kAtsifFailed.
  g_attach_result = status == 1 ? 49 : status == 2 ? 50 : kAtsifFailed;
  ATSIF_CHECK_LOG(1);
}

// Runs while the library is being loaded, before a caller can reach the functions below.
__attribute__((constructor)) void AttachAtLoad() { Attach(); }

// The table of a call: 0 with the index, or the caller's no-family or
// device-error result.
struct Choice {
  // When false, index has no meaning and the caller returns failure as it stands.
  bool ok;
  // Row of anTable: a family number from 0 to 3, or kOfflineTable.
  std::int32_t index;
  // Holds the caller's own value, since slots differ in what they report: some pass an error code,
  // others 0 because their result is a yes or no.
  std::int32_t failure;
};

// Finds the table in two steps: the family from the type name, then the online state from the
// device. The two failure values are handed through unchanged, so the function needs no knowledge
// of the slot.
Choice ChooseTable(ATS_HANDLE handle, std::int32_t no_family, std::int32_t device_error, bool ask_device) {
  std::int32_t family = kFamilyZk5;
  // The result is not looked at, because GetNcFamily sets ZK5 before it does anything that can
  // fail. A handle whose type cannot be read is therefore treated as ZK5 here, and it is the
  // device query below that can still turn it away.
  GetNcFamily(handle, &family);
  // The family becomes an array index, so a code outside the four families has to stop here.
  if (family < 0 || family > 3) return {false, 0, no_family};
  // Without the device query the family's own table is taken even when the device is offline.
  if (!ask_device) return {true, family, 0};
  std::int32_t error = 0;
  // The return value counts only when error is still 0, so the error is tested first.
  const std::int32_t online = dvGetDeviceType(handle, &error);
  if (error != 0) {
    ATSIF_CHECK_LOG(error);
    return {false, 0, device_error};
  }
  // Only device type 1 keeps the family's table. For family 2 this gives index 2 with type 1 and
  // kOfflineTable with any other type.
  return {true, online == 1 ? family : kOfflineTable, 0};
}

// The generic answer of an entry (empty, not built yet, a fixed result);
// false for an own entry, which the slot's list holds.
bool GenericAnswer(std::int32_t entry, int slot, std::int32_t empty_result, std::int32_t* result) {
  // empty_result comes from the caller, so the same empty code can mean 0 for one slot and 1 for
  // another. The slot number serves the log alone.
  switch (entry) {
    case kEntryEmpty: *result = empty_result; return true;
    case kEntryReturn0: *result = 0; return true;
    case kEntryReturn1: *result = 1; return true;
    case kEntryOffline: *result = kAtsifOffline; return true;
    case kEntryLater: ATSIF_CHECK_LOG(slot); *result = kAtsifFailed; return true;
    default: return false;
  }
}

// The entry of the slot in the chosen table: a generic answer, or the
// slot's own entry from its list.
template <typename Fn, std::size_t N, typename... Args>
std::int32_t Dispatch(std::int32_t index, int slot, const Fn (&own)[N], std::int32_t empty_result, Args... args) {
  // Read from the block on every call, so a refilled table takes effect at once.
  const std::int32_t entry = State()->anTable[index][slot];
  std::int32_t result = 0;
  // Generic codes have to be handled before the subtraction below, which makes sense for own
  // entries only.
  if (GenericAnswer(entry, slot, empty_result, &result)) return result;
  const std::int32_t i = entry - kEntryOwn;
  // The code comes from the shared block and not from the template, so its position is checked
  // against the list's length N before it is used. With a list of two, O(1) passes and O(2) is
  // logged and answered with kAtsifFailed.
  if (i < 0 || static_cast<std::size_t>(i) >= N) {
    ATSIF_CHECK_LOG(entry);
    return kAtsifFailed;
  }
  // The arguments go on by value in the order given, so a caller has to list them exactly as the
  // functions in the list take them, the handle included.
  return own[i](args...);
}

// The common path of most callers. The first handle only selects the table; the entry gets a
// handle only if the caller repeats it at the head of args.
template <typename Fn, std::size_t N, typename... Args>
std::int32_t CallSlot(ATS_HANDLE handle, int slot, const Fn (&own)[N], std::int32_t no_family,
                      std::int32_t device_error, std::int32_t empty_result, Args... args) {
  const Choice choice = ChooseTable(handle, no_family, device_error, true);
  if (!choice.ok) return choice.failure;
  return Dispatch(choice.index, slot, own, empty_result, args...);
}

// A slot whose entries are all generic answers (it has no own list).
std::int32_t CallFixedSlot(ATS_HANDLE handle, int slot, std::int32_t no_family, std::int32_t device_error,
                           std::int32_t empty_result) {
  // With no list to call from, only the four fixed codes and the empty code can give a result
  // here.
  const Choice choice = ChooseTable(handle, no_family, device_error, true);
  if (!choice.ok) return choice.failure;
  // Preset so that an own entry found in the table, which this slot cannot call, is logged and
  // reported as a failure.
  std::int32_t result = kAtsifFailed;
  if (!GenericAnswer(State()->anTable[choice.index][slot], slot, empty_result, &result)) ATSIF_CHECK_LOG(slot);
  return result;
}

// The retry rule of the two data slots.
template <typename... Args>
std::int32_t CallWithRetry(ATS_HANDLE handle, int slot, const DataFn (&own)[4], Args... args) {
  // Chosen once for both attempts: the repetition uses the same table even if the device's state
  // changes in between.
  const Choice choice = ChooseTable(handle, -1, kAtsifFailed, true);
  if (!choice.ok) return choice.failure;
  // A zero here is the normal case and skips everything below. An offline entry is nonzero and
  // therefore goes through the repetition as well, with the same answer.
  if (Dispatch(choice.index, slot, own, 0, handle, args...) == 0) return 0;
  // Runs the whole operation again with the same arguments and buffer, so an entry of these slots
  // has to tolerate being repeated, a write included.
  const std::int32_t again = Dispatch(choice.index, slot, own, 0, handle, args...);
  if (again != 0) return again;
  // Decided before the reset and the reconnect below: with a lock holder in the block's head the
  // caller is told of the reconnect, without one the call counts as an ordinary success.
  const std::int32_t result = Head().dwLockHolder != 0 ? kAtsifReconnected : kAtsifOk;
  // The machine compensation values an adjustment switched off are the
  // machine's own: they stay kept over the reconnect, which clears the
  // rest of the handle's data, so that switching it on again finds them.
  const HandleData* data = DataOf(handle);
  // A copy by value, not a pointer, since the area it comes from is cleared by the next call.
  // Without an area an empty record is kept.
  const MachineCompSave kept = data != nullptr ? data->stMachineComp : MachineCompSave{};
  // The reset comes before the connection check, so that the check starts from cleared data.
  ResetNcState(handle);
  const std::int32_t connected = CheckNcConnection(handle);
  // The area is looked up anew after the reconnect rather than reusing the earlier pointer, and
  // nothing is restored if there is none.
  if (HandleData* after = DataOf(handle)) after->stMachineComp = kept;
  // With a lock holder the reconnect notice takes precedence, so a failed connection check is
  // neither logged nor returned in that case.
  if (result == kAtsifReconnected) return result;
  // Although the repeated operation succeeded, a failed connection check decides the result here,
  // so a nonzero code does not prove that the data was not transferred.
  if (connected != 0) {
    ATSIF_CHECK_LOG(connected);
    return connected;
  }
  return kAtsifOk;
}

}  // namespace

// Initialised with an address constant, so the value is in place before AttachAtLoad runs and no
// later initialisation overwrites the block pointer that Attach stores.
SharedState* g_state = &g_standin;
std::int32_t g_attach_result = kAtsifFailed;

// Finds the handle's data area. The result can be null for a handle other than 0 too, which is why
// CallWithRetry tests it each time.
HandleData* DataOf(ATS_HANDLE handle) {
  if (handle == 0) return nullptr;
  // An area that CheckedArea knows goes first, and the device manager is asked only when there is
  // none.
  if (HandleData* checked = CheckedArea(handle)) return checked;
  return static_cast<HandleData*>(dvGetAtsifData(handle));
}

platform::HMODULE ApiModule() { return g_module; }
// Keeps the module and its flag in step; a null module clears both. Code that changes g_module
// directly would leave the flag wrong.
void SetApiModule(platform::HMODULE module) {
  g_module = module;
  // Only 1 or 0 is stored, so readers of the block learn that a module is set but cannot get the
  // handle from it.
  State()->nApiModule = module != nullptr ? 1 : 0;
}

// Copies the templates column by column into the five tables of the block. Without force it fills
// only tables that still look untouched; Attach forces it.
void FillNcOpTables(bool force) {
  SharedState* s = State();
  // Slot 0 of ZK3 stands for the whole set: the template gives it an own entry, so an empty code
  // there means that the tables have not been filled.
  if (!force && s->anTable[kFamilyZk3][0] != kEntryEmpty) return;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The slot number is the row's position, here and in the literals that the callers below pass.
    const Template& t = kTemplates[slot];
    s->anTable[kFamilyZk3][slot] = t.zk3;
    s->anTable[kFamilyYq30][slot] = t.yq30;
    s->anTable[kFamilyZk5][slot] = t.zk5;
    s->anTable[kFamilyZk5y][slot] = t.zk5y;
    s->anTable[kOfflineTable][slot] = t.offline;
  }
}

// Translates the type name of the handle into a family number. The output is written on every
// path, with ZK5 as the fallback, so a caller that ignores the result still has a usable value.
std::int32_t GetNcFamily(ATS_HANDLE handle, std::int32_t* family) {
  *family = kFamilyZk5;
  // One byte more than the length passed below, and zero-filled, so the name stays terminated even
  // at 32 characters.
  char name[33] = {};
  if (dvGetTypeName(handle, name, 32) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifBadHandle;
  }
  std::int32_t code = -1;
  if (atscGetNcType(name, &code) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifBadHandle;
  }
  // A successful lookup that leaves -1 keeps ZK5 and still returns kAtsifOk. Other codes are
  // passed on unchecked, so the range test is left to ChooseTable.
  if (code != -1) *family = code;
  return kAtsifOk;
}

// Reads a text from the NC, takes a four-digit number from its characters 4 to 7 and has it
// translated into a version type. The output is written only on success; each failure returns -1
// and leaves it alone.
std::int32_t GetNcSysVerType(ATS_HANDLE handle, std::int32_t* type) {
  char text[33] = {};
  // The record carries the usable length, 32, and the buffer, whose extra byte remains as
  // terminator.
  NcTextRecord record{32, text};
  // Goes through the retrying caller, so a version query can also reset the handle's data and
  // reconnect. Any nonzero result, the reconnect notice included, ends the query here.
  if (CallNcOpGetData(handle, 11, 0, 1, 0, 0, &record) != 0) {
    ATSIF_CHECK_LOG(1);
    return -1;
  }
  std::int32_t code = 0;
  // Counts from 0, so the fifth to eighth characters are read. For "ABCD1203" the code grows from
  // 1 to 12, 120 and 1203.
  for (int i = 4; i < 8; ++i) {
    // Also catches a text that is too short, because the zero bytes behind its end are not digits.
    if (text[i] < '0' || text[i] > '9') {
      ATSIF_CHECK_LOG(1);
      return -1;
    }
    code = code * 10 + (text[i] - '0');
  }
  std::int32_t result = -1;
  // A result that is still -1 counts as a failure even when the lookup reports success, so the
  // caller does not receive -1 as a type.
  if (atscGetNCSysVerType(code, &result) != 0 || result == -1) {
    ATSIF_CHECK_LOG(1);
    return -1;
  }
  *type = result;
  return kAtsifOk;
}

// Takes a family directly, since no handle is involved, and so does not go through ChooseTable.
// The offline column of the row is not used on this path.
std::int32_t CallLoadApi(std::int32_t family) {
  // A family outside the four has nothing to load and counts as success; the test also protects
  // the table index. CallFreeApi does the same.
  if (family < 0 || family > 3) return 0;
  return Dispatch(family, 0, kLoadApi, 0);
}

std::int32_t CallFreeApi(std::int32_t family) {
  if (family < 0 || family > 3) return 0;
  return Dispatch(family, 1, kFreeApi, 0);
}

// Reads one item with the retry rule. Against an offline device the entry answers kAtsifOffline
// and the buffer is left as it was.
std::int32_t CallNcOpGetData(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  return CallWithRetry(handle, 2, kGetData, item, offset, machine, system, axis, buffer);
}

// Writes with the same retry rule. It has no machine parameter and passes 1 in that place. For an
// offline device the entry is a fixed 0: the call reports success and nothing is written.
std::int32_t CallNcOpSetData(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t system,
                             std::int32_t axis, void* buffer) {
  return CallWithRetry(handle, 3, kSetData, item, offset, 1, system, axis, buffer);
}

std::int32_t CallNcOpIoctl(ATS_HANDLE handle, std::int32_t function, void* record, std::uint32_t size) {
  // Always the family's table, also for an offline device, and no handle
  // is passed on.
  const Choice choice = ChooseTable(handle, -1, kAtsifFailed, false);
  if (!choice.ok) return choice.failure;
  // The first argument after the empty result is already the entry's: 1 and -1 fill the two places
  // in front of the function code.
  return Dispatch(choice.index, 4, kIoctl, 0, 1, -1, function, record, size);
}

std::int32_t CallNcOpGetPort(ATS_HANDLE handle, std::int32_t* port) {
  return CallSlot(handle, 15, kGetPort, -1, kAtsifFailed, 0, handle, port);
}

std::int32_t CallNcOpSelectExecPrg(ATS_HANDLE handle, std::int32_t system, const char* name, std::int32_t sequence,
                                  std::int32_t block) {
  // The 1 stands in front of system in the entry's signature; the parameters of this function do
  // not offer it.
  return CallSlot(handle, 5, kSelectExecPrg, -1, kAtsifFailed, 0, handle, 1, system, name, sequence, block);
}

// The source on the NC is fixed here and only the local target is the caller's choice.
// CallNcOpCopyLocalToNc takes both paths.
std::int32_t CallNcOpCopyNcToLocal(ATS_HANDLE handle, const char* local_path) {
  return CallSlot(handle, 6, kCopyNcToLocal, -1, kAtsifFailed, 0, handle, "M01:\\LOG\\NCSAMP.CSV", local_path);
}

std::int32_t CallNcOpCopyLocalToNc(ATS_HANDLE handle, const char* local_path, const char* nc_path) {
  return CallSlot(handle, 7, kCopyLocalToNc, -1, kAtsifFailed, 0, handle, local_path, nc_path);
}

std::int32_t CallNcOpGetFreePrgNo(ATS_HANDLE handle, const char* path, std::int32_t* number) {
  return CallSlot(handle, 12, kGetFreePrgNo, -1, kAtsifFailed, 0, handle, path, number);
}

std::int32_t CallNcOpGetAtsCycle(ATS_HANDLE handle, std::int32_t* exponent) {
  return CallSlot(handle, 20, kGetAtsCycle, -1, kAtsifFailed, 0, handle, exponent);
}

std::int32_t CallNcOpFormatPlcDevice(ATS_HANDLE handle, const char* name, char letter, char* text) {
  return CallSlot(handle, 24, kFormatPlcDevice, -1, kAtsifFailed, 0, handle, name, letter, text);
}

std::int32_t CallNcOpCountSmpRecords(ATS_HANDLE handle, std::int32_t* count) {
  if (handle == 0) return kAtsifNull;
  // An empty slot counts nothing.
  if (count != nullptr) *count = 0;
  return CallSlot(handle, 68, kCountSmpRecords, 2, kAtsifFailed, 0, handle, count);
}

std::int32_t CallNcOpOpenFile(ATS_HANDLE handle, const char* name, std::int32_t* file) {
  return CallSlot(handle, 8, kOpenFile, -1, kAtsifFailed, 0, handle, name, file);
}

std::int32_t CallNcOpReadFile(ATS_HANDLE handle, std::int32_t file, void* buffer, std::int32_t length,
                              std::int32_t* count) {
  return CallSlot(handle, 9, kReadFile, -1, kAtsifFailed, 0, handle, file, buffer, length, count);
}

std::int32_t CallNcOpWriteFile(ATS_HANDLE handle, std::int32_t file, const void* data, std::int32_t length,
                               std::int32_t* count) {
  return CallSlot(handle, 10, kWriteFile, -1, kAtsifFailed, 0, handle, file, data, length, count);
}

std::int32_t CallNcOpCloseFile(ATS_HANDLE handle, std::int32_t file) {
  return CallSlot(handle, 11, kCloseFile, -1, kAtsifFailed, 0, handle, file);
}

std::int32_t CallNcOpGetNcState(ATS_HANDLE handle, std::int32_t system, std::int32_t* state) {
  return CallSlot(handle, 13, kGetNcState, -1, kAtsifFailed, 0, handle, system, state);
}

std::int32_t CallNcOpGetOpMode(ATS_HANDLE handle, std::int32_t system, std::int32_t* mode) {
  return CallSlot(handle, 14, kGetOpMode, -1, kAtsifFailed, 0, handle, system, mode);
}

std::int32_t CallNcOpOpenDir(ATS_HANDLE handle, const char* name, std::int32_t* dir) {
  return CallSlot(handle, 16, kOpenDir, -1, kAtsifFailed, 0, handle, name, dir);
}

std::int32_t CallNcOpReadDir(ATS_HANDLE handle, std::int32_t dir, char* entry, std::int32_t size) {
  return CallSlot(handle, 17, kReadDir, -1, kAtsifFailed, 0, handle, dir, entry, size);
}

std::int32_t CallNcOpCloseDir(ATS_HANDLE handle, std::int32_t dir) {
  return CallSlot(handle, 18, kCloseDir, -1, kAtsifFailed, 0, handle, dir);
}

std::int32_t CallNcOpCreateFile(ATS_HANDLE handle, const char* name, std::int32_t* file) {
  return CallSlot(handle, 22, kCreateFile, -1, kAtsifFailed, 0, handle, name, file);
}

std::int32_t CallNcOpDeleteFile(ATS_HANDLE handle, const char* name) {
  return CallSlot(handle, 23, kDeleteFile, -1, kAtsifFailed, 0, handle, name);
}

// The YQ30 entry is a fixed 0 that does not touch status, so on success its content may still be
// what the caller put there. The program comment below behaves the same way.
std::int32_t CallNcOpStatFile(ATS_HANDLE handle, const char* name, NcFileStatus* status) {
  return CallSlot(handle, 26, kStatFile, -1, kAtsifFailed, 0, handle, name, status);
}

std::int32_t CallNcOpGetPrgComment(ATS_HANDLE handle, const char* name, char* comment) {
  return CallSlot(handle, 27, kGetPrgComment, -1, kAtsifFailed, 0, handle, name, comment);
}

// An offline device answers 0 here, not kAtsifOffline, and leaves free unwritten.
std::int32_t CallNcOpGetDiskFree(ATS_HANDLE handle, std::int32_t* free) {
  return CallSlot(handle, 46, kGetDiskFree, -1, kAtsifFailed, 0, handle, free);
}

// The result is a status and not an error code, so a missing family and a device error answer 0,
// the same as YQ30, ZK5Y and an offline device.
std::int32_t CallNcOpGetSupportStatus(ATS_HANDLE handle) {
  return CallSlot(handle, 54, kGetSupportStatus, 0, 0, 0, handle);
}

std::int32_t CallNcOpGetSvParamAddr(ATS_HANDLE handle, std::int32_t kind, std::int32_t index, std::int32_t* address) {
  return CallSlot(handle, 25, kGetSvParamAddr, -1, kAtsifFailed, 0, handle, kind, index, address);
}

std::int32_t CallNcOpCnvAtsParaToNcPara(ATS_HANDLE handle, std::int32_t index) {
  return CallSlot(handle, 38, kCnvAtsParaToNcPara, -1, kAtsifBadHandle, 0, handle, index);
}

std::int32_t CallNcOpCnvNcParaToAtsPara(ATS_HANDLE handle, std::int32_t number) {
  return CallSlot(handle, 39, kCnvNcParaToAtsPara, -1, kAtsifBadHandle, 0, handle, number);
}

std::int32_t CallNcOpGetParaName(ATS_HANDLE handle, std::int32_t index, char* name) {
  return CallSlot(handle, 40, kGetParaName, -1, kAtsifBadHandle, 0, handle, index, name);
}

std::int32_t CallNcOpGetParaDataType(ATS_HANDLE handle, std::int32_t index) {
  return CallSlot(handle, 41, kGetParaDataType, -1, kAtsifBadHandle, 0, handle, index);
}

std::int32_t CallNcOpGetTrgInputDev(ATS_HANDLE handle, std::int32_t system, char* record) {
  return CallSlot(handle, 19, kGetTrgInputDev, -1, kAtsifFailed, 0, handle, system, record);
}

// An unknown family gives 2 here, where many other slots give -1. The two failure values belong to
// the slot, so they should be kept when a caller is copied.
std::int32_t CallNcOpGetTrgDeviceName(ATS_HANDLE handle, std::int32_t kind, std::int32_t axis, char* text) {
  return CallSlot(handle, 51, kGetTrgDeviceName, 2, kAtsifBadHandle, 0, handle, kind, axis, text);
}

std::int32_t CallNcOpGetHighCycleSmp(ATS_HANDLE handle, std::int32_t* on) {
  return CallSlot(handle, 21, kGetHighCycleSmp, -1, kAtsifFailed, 0, handle, on);
}

std::int32_t CallNcOpSetHighCycleSmp(ATS_HANDLE handle, std::int32_t on) {
  return CallSlot(handle, 29, kSetHighCycleSmp, -1, kAtsifBadHandle, 0, handle, on);
}

std::int32_t CallNcOpGetUnitCnvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t signal,
                                     double* factor) {
  return CallSlot(handle, 30, kGetUnitCnvParam, -1, kAtsifBadHandle, 0, handle, system, axis, signal, factor);
}

std::int32_t CallNcOpGetAxisData10(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int16_t* value) {
  return CallSlot(handle, 34, kGetAxisData10, -1, kAtsifBadHandle, 0, handle, system, axis, value);
}

std::int32_t CallNcOpSmpSetupClear(ATS_HANDLE handle) {
  return CallSlot(handle, 35, kSmpSetupClear, -1, kAtsifBadHandle, 0, handle);
}

std::int32_t CallNcOpGetAdjustGCode(ATS_HANDLE handle, std::int32_t flag, char* code) {
  return CallSlot(handle, 42, kGetAdjustGCode, 2, kAtsifBadHandle, 0, handle, flag, code);
}

std::int32_t CallNcOpSmpManualEnd(ATS_HANDLE handle) {
  return CallSlot(handle, 45, kSmpManualEnd, -1, kAtsifFailed, 0, handle);
}

std::int32_t CallNcOpGetDoorOpenState(ATS_HANDLE handle, std::int32_t* open) {
  return CallSlot(handle, 47, kGetDoorOpenState, 2, kAtsifFailed, 0, handle, open);
}

std::int32_t CallNcOpGetNcAlarmState(ATS_HANDLE handle, std::int32_t index, std::int16_t* state) {
  return CallSlot(handle, 48, kGetNcAlarmState, 2, kAtsifFailed, 0, handle, index, state);
}

std::int32_t CallNcOpGetTandemInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t first, std::int32_t second,
                                   std::int32_t* tandem) {
  return CallSlot(handle, 50, kGetTandemInfo, 2, kAtsifFailed, 0, handle, system, first, second, tandem);
}

// A null handle is refused before the table choice, which would otherwise treat it as ZK5. An
// offline device has an empty entry and gives 0 without setting anything.
std::int32_t CallNcOpSetChIdx(ATS_HANDLE handle, std::int32_t value, std::int32_t system, std::int32_t axis,
                             std::int32_t channel) {
  if (handle == 0) return kAtsifNull;
  return CallSlot(handle, 61, kSetChIdx, 2, kAtsifFailed, 0, handle, value, system, axis, channel);
}

// Only ZK5 has a function for this slot. The other families and an offline device answer 0, so
// success does not show that the channel was set.
std::int32_t CallNcOpSetChApi(ATS_HANDLE handle, const char* text, std::int32_t system, std::int32_t number,
                              std::int32_t channel) {
  if (handle == 0 || text == nullptr) return kAtsifNull;
  return CallSlot(handle, 62, kSetChApi, 2, kAtsifFailed, 0, handle, text, system, number, channel);
}

double CallNcOpCalcCnvVal(ATS_HANDLE handle, std::int32_t axis) {
  if (handle == 0) return 1.0;
  // No family, a device error (logged by the choice) or an entry without
  // a gear: the ratio 1.
  const Choice choice = ChooseTable(handle, -1, -1, true);
  if (!choice.ok) return 1.0;
  const std::int32_t entry = State()->anTable[choice.index][60];
  const std::int32_t i = entry - kEntryOwn;
  // There is no GenericAnswer on this path: the range test alone separates the ZK5 function at
  // position 0 from the empty codes of the other tables. For those the ratio 1 leaves a value
  // unchanged when it is applied.
  if (i < 0 || static_cast<std::size_t>(i) >= std::size(kCalcCnvVal)) return 1.0;
  return kCalcCnvVal[i](handle, axis);
}

std::int32_t CallNcOpGetSmpStatus(ATS_HANDLE handle, std::int32_t* status) {
  return CallSlot(handle, 49, kGetSmpStatus, 2, kAtsifFailed, 0, handle, status);
}

std::int32_t CallNcOpGetGcode(ATS_HANDLE handle, std::int32_t system, char* code) {
  return CallSlot(handle, 53, kGetGcode, 2, kAtsifBadHandle, 0, handle, system, code);
}

std::int32_t CallNcOpOpenSmpFile(ATS_HANDLE handle) {
  if (handle == 0) return kAtsifNull;
  return CallSlot(handle, 65, kOpenSmpFile, 2, kAtsifFailed, 0, handle);
}

std::int32_t CallNcOpCloseSmpFile(ATS_HANDLE handle) {
  if (handle == 0) return kAtsifNull;
  return CallSlot(handle, 66, kCloseSmpFile, 2, kAtsifFailed, 0, handle);
}

std::int32_t CallNcOpSetChPlcDevice(ATS_HANDLE handle, const char* name, char letter, std::int32_t channel) {
  return CallSlot(handle, 44, kSetChPlcDevice, -1, kAtsifFailed, 0, handle, name, letter, channel);
}

std::int32_t CallNcOpCnvDispAx(ATS_HANDLE handle, std::int32_t axis, std::int32_t* out) {
  return CallSlot(handle, 28, kCnvDispAx, -1, kAtsifFailed, 0, handle, axis, out);
}

std::int32_t CallNcOpGetNcInfoItem(ATS_HANDLE handle, std::int32_t system, std::int32_t* out) {
  if (handle == 0 || out == nullptr) return kAtsifNull;
  return CallSlot(handle, 55, kGetNcInfoItem, 2, kAtsifFailed, 0, handle, system, out);
}

// The version text is read before the table is chosen, because the entries take it as an argument.
// A device that yields no version therefore fails with kAtsifFailed without reaching its entry,
// even if the offline function would have answered.
std::int32_t CallNcOpGetSupportFlag(ATS_HANDLE handle, std::int16_t* out) {
  char version[33] = {};
  // An empty text is refused as well, although the query itself succeeded.
  if (dvGetSWVersion(handle, version, 32) != 0 || version[0] == '\0') return kAtsifFailed;
  return CallSlot(handle, 43, kGetSupportFlag, 2, kAtsifBadHandle, 0, handle, static_cast<const char*>(version), out);
}

// Only YQ30 does work here: the other families return a fixed 0 and an offline device
// kAtsifOffline.
std::int32_t CallNcOpGetSmpFile(ATS_HANDLE handle) {
  return CallSlot(handle, 56, kGetSmpFile, -1, kAtsifFailed, 0, handle);
}

std::int32_t CallNcOpGetPrgProtect(ATS_HANDLE handle, std::int16_t* status) {
  if (handle == 0 || status == nullptr) return kAtsifNull;
  // An empty slot answers "not protected".
  *status = 0;
  return CallSlot(handle, 70, kGetPrgProtect, 2, kAtsifFailed, 0, handle, status);
}

std::int32_t CallNcOpSetAtsRequest(ATS_HANDLE handle, std::int32_t system, std::int32_t word) {
  return CallSlot(handle, 32, kSetAtsRequest, -1, kAtsifBadHandle, 0, handle, system, word);
}

// YQ30 has a fixed 0 in row 33: the call succeeds and no request is sent.
std::int32_t CallNcOpSetAtsReqCncFunc(ATS_HANDLE handle, std::int32_t word) {
  return CallSlot(handle, 33, kSetAtsReqCncFunc, -1, kAtsifBadHandle, 0, handle, word);
}

std::int32_t CallNcOpGetDriveGen(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int16_t* gen) {
  return CallSlot(handle, 36, kGetDriveGen, -1, kAtsifBadHandle, 0, handle, system, axis, gen);
}

// Uses the entry in its read form: the operation is kDriveRead, reg and value form the first pair,
// and the second pair is passed as 0 and a null pointer.
std::int32_t CallNcOpDriveDataCheck(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t reg,
                                    std::uint16_t* value) {
  return CallSlot(handle, 37, kDriveDataCheck, -1, kAtsifBadHandle, 0, handle, system, axis, kDriveRead, reg, value,
                  0, static_cast<std::uint16_t*>(nullptr));
}

// ZK5Y and an offline device have an empty entry and return 0 with the record unchanged, so a
// caller that needs to notice this has to preset the record.
std::int32_t CallNcOpGetSmpData(ATS_HANDLE handle, std::int32_t channel, SmpChannelRecord* record) {
  if (handle == 0 || record == nullptr) return kAtsifNull;
  return CallSlot(handle, 64, kGetSmpData, kAtsifFailed, kAtsifFailed, 0, handle, channel, record);
}

// The result answers a question, so no family and a device error both give 0, the same as the
// empty offline entry. The trailing 1 is the entry's second parameter.
std::int32_t CallNcOpChkSmpMode(ATS_HANDLE handle) {
  const Choice choice = ChooseTable(handle, 0, 0, true);
  if (!choice.ok) return choice.failure;
  return Dispatch(choice.index, 71, kChkSmpMode, 0, handle, 1);
}

std::int32_t CallNcOpIsSystemInGroup(ATS_HANDLE handle, std::int32_t system, std::int32_t* flag) {
  if (handle == 0) return kAtsifNull;
  // An empty slot answers "in no group".
  if (flag != nullptr) *flag = 0;
  return CallSlot(handle, 57, kIsSystemInGroup, 2, kAtsifFailed, 0, handle, system, flag);
}

// The count is preset for the same reason as the flag above: only ZK5 has a function, and the
// other tables return 0 without writing.
std::int32_t CallNcOpCountSystemsInGroup(ATS_HANDLE handle, std::int32_t* count) {
  if (handle == 0) return kAtsifNull;
  if (count != nullptr) *count = 0;
  return CallSlot(handle, 58, kCountSystemsInGroup, 2, kAtsifFailed, 0, handle, count);
}

// 0 stands for no flag and also for a null handle, a missing family, a device error and the empty
// entries, so the result cannot be used to detect an error. An offline device gives 0 too.
std::int32_t CallNcOpGetSpFlag(ATS_HANDLE handle, std::int32_t spindle) {
  if (handle == 0) return 0;
  return CallSlot(handle, 59, kGetSpFlag, 0, 0, 0, handle, spindle);
}

// The answers are mixed: a null argument or a missing family gives 0 and a device error gives
// kAtsifFailed. Empty entries give 0 with out unwritten.
std::int32_t CallNcOpGetSvInfoItem(ATS_HANDLE handle, std::int32_t kind, std::int32_t system, std::int32_t axis,
                                   char* out) {
  if (handle == 0 || out == nullptr) return 0;
  return CallSlot(handle, 63, kGetSvInfoItem, 0, kAtsifFailed, 0, handle, kind, system, axis, out);
}

// Gives 1 for ZK3, YQ30 and ZK5 and 0 for ZK5Y, an offline device or a device error. A missing
// family shows as 2, so a test for nonzero would take it for a yes.
std::int32_t CallNcOpChkSmpFile(ATS_HANDLE handle) {
  if (handle == 0) return kAtsifNull;
  return CallFixedSlot(handle, 67, 2, 0, 0);
}

// Gives 1 only for an online ZK5; the other tables hold a fixed 0.
std::int32_t CallNcOpGetTrgExt(ATS_HANDLE handle) {
  if (handle == 0) return 0;
  return CallFixedSlot(handle, 52, 0, 0, 0);
}

// ZK3 and YQ30 have a fixed 0 and need no set-up step here, while ZK5 and ZK5Y share one function.
std::int32_t CallNcOpSmpSetupStart(ATS_HANDLE handle) {
  return CallSlot(handle, 31, kSmpSetupStart, -1, kAtsifBadHandle, 0, handle);
}

std::int32_t CallNcOpGetAxisText(ATS_HANDLE handle, std::int32_t index, char* text) {
  if (handle == 0) return kAtsifNull;
  // An empty slot answers an empty text.
  if (text != nullptr) text[0] = '\0';
  return CallSlot(handle, 69, kGetAxisText, 2, kAtsifFailed, 0, handle, index, text);
}

// Gives 1 only for an online ZK5, like CallNcOpGetTrgExt, but through empty codes in the other
// tables instead of a fixed 0.
std::int32_t CallNcOpGetSmpHeaderFlag(ATS_HANDLE handle) {
  if (handle == 0) return 0;
  return CallFixedSlot(handle, 72, 0, 0, 0);
}

// A yes or no answer for systems 1 to 8. ZK3 and ZK5 ask their function; the other tables are
// empty and answer 1. For an online YQ30, system 3 thus gives 1 and system 9 gives 0.
std::int32_t CallNcOpHasSystemAxes(ATS_HANDLE handle, std::int32_t system) {
  if (handle == 0 || system < 1 || system > 8) return 0;
  const Choice choice = ChooseTable(handle, 0, 0, true);
  if (!choice.ok) return choice.failure;
  // The 1 after the list is the empty result, the one place where Dispatch gets a value other than
  // 0 for it; the last 1 is an argument of the entry.
  return Dispatch(choice.index, 73, kHasSystemAxes, 1, handle, system, 1);
}

}  // namespace atsif
