#pragma once
// KVOCFG: the NC maker's configuration of the machines a process may talk
// to, kept in "kvocfg.ini". The file is KYR_KVOCFG when that is set, else
// "kvocfg.ini" in the fixed folder (KYR_ROOT). It is read on first use;
// connection blocks registered at run time live in the process only.
//
//   [System]
//   OnNcComputer=1        this process runs on the NC's computer (default 1)
//   NcWire=PATH           NCWIRE endpoint of machines without their own
//   WireTimeout=5000      milliseconds NCWIRE waits for an answer
//   NcDeadline=30         seconds an NC may stay silent before NCWIRE gives
//                         up on it (requests then fail at once, see ncwire.h)
//   [Machine01]           one section per machine number, hexadecimal
//   Name=M01:             drive name (default "M<nn>:")
//   Kind=3                1 local bus, 3 over TCP (default 3)
//   Model=ZK5             model token (first word of the model text)
//   IP=127.0.0.1
//   NcWire=PATH           Unix socket of the simulated NC serving it
//   Cache=0, CacheCount=1000, CacheCancelUnit=20, Background=MODULE
//
// Without any machine section, machine 1 ("M01:", ZK5, 127.0.0.1) is
// configured. KYR_NCWIRE, when set, is the default NCWIRE endpoint.
// The maker's ordinal of each function is given beside it.

#include <cstdint>

extern "C" {

std::int32_t kvocfgInitialize();                                             // 1
std::int32_t kvocfgCheckAddress(std::uint32_t address, char* model_text);    // 5: model text 40 bytes or null
std::int32_t kvocfgMachineIndex(std::uint32_t address);                      // 11
std::int32_t kvocfgMachineIndexOfName(const char* name);                     // 12
std::int32_t kvocfgMachineList(char* names);                                 // 7: 255 x 5 bytes
std::int32_t kvocfgMachineKind(std::int32_t index, std::int32_t* kind, std::uint32_t* loader);  // 8
std::uint32_t kvocfgAddressOfPath(const char* path);                         // 13
std::int32_t kvocfgIpAddress(std::uint32_t address, std::uint8_t* ip, std::uint32_t* word);  // 15
std::int32_t kvocfgRegisterConnection(std::uint32_t address, const std::uint8_t* block);     // 20: 36 bytes
std::int32_t kvocfgIsReachedByIp(std::uint32_t address);                     // 22
std::int32_t kvocfgBackgroundModule(std::int32_t index, char* name);         // 23: 40 bytes
std::int32_t kvocfgOnNcComputer();                                           // 24
std::int32_t kvocfgCacheOn(std::int32_t index);                              // 16
std::int32_t kvocfgCacheEntryCount(std::int32_t index);                      // 17
std::int32_t kvocfgCacheCancelUnit(std::int32_t index);                      // 18
std::int32_t kvocfgSetCacheEntryCount(std::int32_t index, std::int32_t value);  // 26
std::int32_t kvocfgSetCacheCancelUnit(std::int32_t index, std::int32_t value);  // 27
std::int32_t kvocfgSetSwitch(std::int32_t value);                            // 32
std::int32_t kvocfgGetSwitch();                                              // 33
std::int32_t kvocfgSetNumber(std::int32_t value);                            // 36
std::int32_t kvocfgGetNumber();                                              // 37
std::int32_t kvocfgSetText(const char* text);                                // 38
std::int32_t kvocfgGetText(char* buffer);                                    // 39: 300 bytes

// For NCWIRE: the endpoint of the machine of an address (machine 1 for
// address 0) into buffer; 0 when it has none. The answer time-out in ms.
std::int32_t kvocfgWireEndpoint(std::uint32_t address, char* buffer, std::uint32_t size);
std::int32_t kvocfgWireTimeout();
std::int32_t kvocfgNcDeadline();

// The configuration file's path (for KVOWIN 42 of its "System" keys) into
// buffer; 0 when it does not fit.
std::int32_t kvocfgFileName(char* buffer, std::uint32_t size);

// Reads the configuration again and forgets registered blocks (tests).
void kvocfgReload();

}  // extern "C"
