#pragma once
// TUNEIF32's adjustment run control: the start of an adjustment, the start
// of its program on the NC, the cycle start, the selection of the program
// the NC runs, and the machine compensation switched off for a measurement
// and written back after it. Results as in atsif.h.

#include <cstdint>

#include "atsCommon/ats_types.h"

extern "C" {

// Marks the start of an adjustment: its first program start leaves the
// cycle start to the caller.
std::int32_t atsifAtsStartAdjust(ATS_HANDLE handle);
// Prepares the NC to start the program of the handle's target (the ROZ
// program start words); *started is 1 at the first start of an adjustment,
// 0 when the cycle start was requested as well (then the result of
// atsifCycleStart).
std::int32_t atsifNcProgramStart(ATS_HANDLE handle, std::int32_t* started);
// Requests the cycle start (item 34); 3 when the NC is in emergency stop.
std::int32_t atsifCycleStart(ATS_HANDLE handle);
// Selects the program the NC runs for a system (0 or 1 to the system
// count, else 11); names in the engine's "NCPRG/" and "NCMDI/" forms, at
// most 639 characters. The Ex form passes the sequence and block numbers
// and answers the family's own code of a refused selection.
std::int32_t atsifSelectExecPrg(ATS_HANDLE handle, std::int32_t system, const char* name);
std::int32_t atsifSelectExecPrgEx(ATS_HANDLE handle, std::int32_t system, std::int32_t sequence,
                                  std::int32_t block, const char* name);
// Status 0 keeps the machine compensation values (items 41, 63, 64, 6) and
// switches them off; 1 writes the kept values back. Any other status, a 0
// while values are kept and a 1 while none are do nothing and answer 0.
std::int32_t atsifSetMachineCompSts(ATS_HANDLE handle, std::int32_t status);
// One machine compensation value (item 41, 63, 64 or 6 at the subsection
// offset and NC axis the switch-off uses), read and written for the journal
// of a killed run; another item answers kAtsifNull.
std::int32_t atsifGetMachineCompValue(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t axis,
                                      std::int32_t* value);
std::int32_t atsifSetMachineCompValue(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t axis,
                                      std::int32_t value);

}  // extern "C"
