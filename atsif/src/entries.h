#pragma once
// The family entries of the operation-table slots built so far and the
// access operations behind them. A working table holds entry numbers: the
// generic answers below, or kOwn + i for the i-th entry of the slot's own
// list (atsCallAPIProcess.cpp).

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace atsif {

inline constexpr std::int32_t kEntryEmpty = 0;    // no function: the caller's empty-slot answer
inline constexpr std::int32_t kEntryLater = 1;    // not built yet: an error-check line and 2
inline constexpr std::int32_t kEntryReturn0 = 2;  // returns 0, writes nothing
inline constexpr std::int32_t kEntryReturn1 = 3;  // returns 1, writes nothing
inline constexpr std::int32_t kEntryOffline = 4;  // returns 44
inline constexpr std::int32_t kEntryOwn = 16;

// A text item's value buffer: its capacity (reading) or its length with the
// end mark (writing), and the characters.
struct NcTextRecord {
  std::int32_t length;
  char* text;
};

// The type check after a successful data access: 0, or 2 for an item
// whose row has a type the entries do not know.
std::int32_t CheckItemType(ATS_HANDLE h, std::int32_t item);

// Slot 0 and 1 of the ZK tables.
std::int32_t ZkLoadApi();
std::int32_t ZkFreeApi();
// Slots 2 and 3: the family's access, then the item's type check.
std::int32_t Zk3GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5yGetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk3SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5ySetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t ZkIoctlEntry(std::int32_t machine, std::int32_t system, std::int32_t function, void* record,
                          std::uint32_t size);
std::int32_t ZkGetPortEntry(ATS_HANDLE h, std::int32_t* port);
std::int32_t Yq30GetPortEntry(ATS_HANDLE h, std::int32_t* port);
std::int32_t ZkSetAtsRequestEntry(ATS_HANDLE h, std::int32_t system, std::int32_t word);
std::int32_t ZkSetAtsReqCncFuncEntry(ATS_HANDLE h, std::int32_t word);
std::int32_t ZkGetDriveGenEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen);
std::int32_t Yq30GetDriveGenEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen);
std::int32_t SharedChkSmpModeEntry(ATS_HANDLE h, std::int32_t flag);
std::int32_t Zk5ChkSmpModeEntry(ATS_HANDLE h, std::int32_t flag);
std::int32_t ZkHasSystemAxesEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis);

// Access operations of the ZK families (NCLINK32, looked up by name at
// every call).
std::int32_t atszk3GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk3SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk3Ioctl(std::int32_t machine, std::int32_t function, void* record, std::uint32_t size);
std::int32_t atszk3SetAtsRequest(ATS_HANDLE h, std::int32_t system, std::int32_t word);
std::int32_t atszk3SetAtsReqCncFunc(ATS_HANDLE h, std::int32_t word);
std::int32_t atszk3GetDriveGen(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen);
std::int32_t atszk5GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk5SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk5yGetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer);

}  // namespace atsif
