#pragma once
// The exports of the engine NC interface (TUNEIF32) that TUNECMN32 calls.
//
// TUNEIF32 links TUNECMN32, so these calls run against the link order. They
// are weak references: the dynamic loader binds them to TUNEIF32 when it is
// loaded in the process (every program, plug-in and test that uses TUNEIF32
// links all three engine libraries), and leaves them null when it is not,
// so TUNECMN32 also loads, and serves everything else, on its own. Every
// call checks for null first (the measurement code through `Ncif`, which
// answers a failure for a missing export).

#include <cstdint>

#include "atsCommon/ats_types.h"

struct AtsifSmpFileStat;

extern "C" {

// Tandem coupling of an axis: *flag nonzero when coupled, partnerName the
// partner's display axis name (up to 32 bytes). 0 on success.
__attribute__((weak)) int atsifGetTandemInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                             std::int32_t* flag, char* partnerName);
// Part system and axis of a display axis name; nonzero when the name is not
// an axis or spindle of the controller.
__attribute__((weak)) int atsifGetSysAxFromDispAxName(ATS_HANDLE handle, const char* name, std::int32_t* system,
                                                      std::int32_t* axis);
// The display name of an axis (up to 31 characters, buffer of 32 bytes).
__attribute__((weak)) std::int32_t atsifGetDispAxNameFromSysAx(ATS_HANDLE handle, std::int32_t system,
                                                               std::int32_t axis, char* name);
__attribute__((weak)) std::int32_t atsifCnvSysAxToAllSrlAx(ATS_HANDLE handle, std::int32_t system,
                                                           std::int32_t axis, std::int32_t* number);
__attribute__((weak)) std::int32_t atsifIsEqualCCW(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                   std::int32_t second);

// Information and state; output forms 0 first character, 1 16-bit, 2 32-bit,
// 3 double, 4 text of 32 bytes.
__attribute__((weak)) std::int32_t atsifGetNcInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t kind,
                                                  void* out, std::int32_t form);
__attribute__((weak)) std::int32_t atsifGetSVInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                  std::int32_t kind, void* out, std::int32_t form);
__attribute__((weak)) std::int32_t atsifGetSVDrvInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                     std::int32_t kind, void* out, std::int32_t form);
__attribute__((weak)) std::int32_t atsifGetUnitCnvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                        std::int32_t signal, std::int32_t* value);
__attribute__((weak)) std::int32_t atsifChkTuningExecReady(ATS_HANDLE handle, std::int32_t system,
                                                           std::int32_t* mode);
__attribute__((weak)) std::int32_t atsifGetSupportStatus(ATS_HANDLE handle, std::int32_t kind,
                                                         std::int16_t* answer);
__attribute__((weak)) std::int32_t atsifGetAtsCycle(ATS_HANDLE handle);
__attribute__((weak)) std::int32_t atsifGetDoorOpenState(ATS_HANDLE handle, std::int32_t* state);
__attribute__((weak)) std::int32_t atsifGetNCAlarmState(ATS_HANDLE handle, std::int32_t system,
                                                        std::int16_t* state);

// Communication settings (types 0 device, 2 TCP address, 3 controller model).
__attribute__((weak)) std::int32_t atsifCommGetParam(ATS_HANDLE handle, std::int32_t type, char* text);

// Machine compensation values (the journals' switched-off values).
__attribute__((weak)) std::int32_t atsifGetMachineCompValue(ATS_HANDLE handle, std::int32_t item, std::int32_t offset,
                                                            std::int32_t axis, std::int32_t* value);
__attribute__((weak)) std::int32_t atsifSetMachineCompValue(ATS_HANDLE handle, std::int32_t item, std::int32_t offset,
                                                            std::int32_t axis, std::int32_t value);

// NC files by path (the journals' test programs).
__attribute__((weak)) std::int32_t atsifDeleteFile(ATS_HANDLE handle, const char* name);

// Servo parameters by name.
__attribute__((weak)) std::int32_t atsifGetSVParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                   const char* name, std::int32_t* value);
__attribute__((weak)) std::int32_t atsifSetSVParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                   const char* name, std::int32_t value);

// The excitation (M-sequence) registers, its start and the NC sampling.
__attribute__((weak)) std::int32_t atsifAtsStartAdjust(ATS_HANDLE handle);
__attribute__((weak)) std::int32_t atsifMsigSetRegNum(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                      std::int32_t count);
__attribute__((weak)) std::int32_t atsifMsigSetInitRegState(ATS_HANDLE handle, std::int32_t system,
                                                            std::int32_t axis, std::int32_t state);
__attribute__((weak)) std::int32_t atsifMsigSetGenTimeExp(ATS_HANDLE handle, std::int32_t system,
                                                          std::int32_t axis, std::int32_t exponent);
__attribute__((weak)) std::int32_t atsifMsigSetSmpTimeExp(ATS_HANDLE handle, std::int32_t system,
                                                          std::int32_t axis, std::int32_t exponent);
__attribute__((weak)) std::int32_t atsifMsigSetNumOfData(ATS_HANDLE handle, std::int32_t system,
                                                         std::int32_t axis, std::int32_t count);
__attribute__((weak)) std::int32_t atsifMsigSetGain(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                    std::int32_t gain, std::int32_t percent);
__attribute__((weak)) std::int32_t atsifMsigSetAddPos(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                      std::int32_t point);
__attribute__((weak)) std::int32_t atsifMsigSetSmpAddress(ATS_HANDLE handle, std::int32_t system,
                                                          std::int32_t axis, const std::int32_t* codes,
                                                          std::int32_t count, std::int32_t first);
__attribute__((weak)) std::int32_t atsifMsigAddStart(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                                     std::int32_t second, std::int32_t* started);
__attribute__((weak)) std::int32_t atsifSmpReadyToStart(ATS_HANDLE handle, double seconds);
__attribute__((weak)) std::int32_t atsifSmpStop(ATS_HANDLE handle);
__attribute__((weak)) std::int32_t atsifOpenSmpFile(ATS_HANDLE handle, std::int32_t* file);
__attribute__((weak)) std::int32_t atsifStatSmpFile(ATS_HANDLE handle, std::int32_t unused,
                                                    AtsifSmpFileStat* stat);
__attribute__((weak)) std::int32_t atsifReadSmpFileDouble(ATS_HANDLE handle, std::int32_t file, double* values,
                                                          std::int32_t capacity, std::int32_t* count);
__attribute__((weak)) std::int32_t atsifCloseSmpFile(ATS_HANDLE handle, std::int32_t file);

}  // extern "C"
