#pragma once
// xnctcp: the NC API of the YQ30 family over the suite's TCP protocol
// (libxnctcp.so). The machines come from "kvocfg.ini" (KYR_KVOCFG, else the
// fixed folder KYR_ROOT), read on first use:
//
//   [Machine01]          one section per machine, lower-case hexadecimal
//   Device=TCP1          ISA*, PCI*, COM* (kinds 1-3, number from the third
//                        character) or TCP* (kind 4)
//   [HOSTS]
//   TCP1=127.0.0.1,64758 address and configured port of a TCP device: its
//                        requests go to port + 2, its cyclic channel to + 3
//   [MasterNC]
//   DeviceNum=Machine1   the master NC
//   [Transfer]           the whole-operation deadline of listings and copies:
//   AllowanceMs=30000    this long, plus the time the operation's bytes
//   MinimumRate=1000     take at this many bytes per second; and the most
//   MaxBytes=134217728   a copy from the NC or a listing writes (never more
//                        than half the free space of the volume it goes to)
//
// Requests to one machine are serialised across threads and processes by a
// named mutex: "MUTEX_ADDRESS_PORT" of a TCP machine's endpoint (request
// port), so that one slow NC holds back no other, else "MUTEX_%02x" of its
// number. Results: 0 or positive for
// success, a negative code otherwise (the NC's own negative statuses are
// passed on unchanged). Every request export takes an optional relay object
// first; with null the request goes over TCP.

#include <cstdint>

extern "C" {

// A caller-supplied object that carries frames instead of a socket: its
// first word points to a table of seven operations, of which xnctcp calls
// the sixth and the seventh.
struct NcRelay;
struct NcRelayOps {
  void* unused[5];
  std::int32_t (*transfer)(NcRelay* relay, std::int32_t send_length, const std::uint8_t* send,
                           std::int32_t receive_capacity, std::int32_t* received, std::uint8_t* receive,
                           std::int32_t* error);
  std::int32_t (*prepare)(NcRelay* relay, std::int32_t a, std::int32_t b, std::int32_t* error);
};
struct NcRelay {
  const NcRelayOps* ops;
};

struct TcpSession;

// Protocol record of SetProtocol: kind 1-3 with a number, or kind 4 with the
// dotted address text and the configured port.
struct XncProtocol {
  std::int32_t kind;
  union {
    std::int32_t number;
    struct {
      char address[16];
      std::int32_t port;
    } tcp;
  };
};

// Caller records of the program requests.
struct XncNameRecord {
  std::int32_t length;  // with the end mark
  const char* name;
};
struct XncTextRecord {
  std::int32_t capacity;
  char* text;
};
struct XncBlockRecord {
  std::int32_t number;  // out
  std::int32_t capacity;
  char* text;
};

// Control: 13 start, 14 end (paired), 5/6 session time-out (x 100 ms),
// 7-12 cyclic register window, release age and poll interval (ms), 15/16
// machine mutex wait (x 100 ms), 4095 SetProtocol.
std::int32_t xncIoctl(NcRelay* relay, std::uint32_t address, std::int32_t code, void* parameter);
std::int32_t SetProtocol(std::uint32_t address, const XncProtocol* record);
TcpSession* TcpOpen(const char* address, std::uint16_t port);
std::int32_t TcpClose(TcpSession* session);
std::int32_t kvoSetLastError(std::int32_t code);
std::int32_t xncGetLastError();
std::int32_t xncGetDriveList(NcRelay* relay, char* buffer, std::int32_t size);

// Data and program requests.
std::int32_t xncReadData(NcRelay* relay, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                         void* destination, std::int32_t type);
std::int32_t xncWriteData(NcRelay* relay, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                          const void* value, std::int32_t type);
std::int32_t xncSelectExecPrg(NcRelay* relay, std::uint32_t address, const XncNameRecord* name,
                              std::int32_t record_type, std::int32_t sequence, std::int32_t block);
std::int32_t xncActivatePLC(NcRelay* relay, std::uint32_t address, std::int32_t value);
std::int32_t xncGetCurrentAlarmMsg(NcRelay* relay, std::uint32_t address, std::int32_t kind, std::int32_t value,
                                   XncTextRecord* record, std::int32_t record_type);
std::int32_t xncGetCurrentPrgBlock(NcRelay* relay, std::uint32_t address, std::int32_t lines,
                                   XncBlockRecord* record, std::int32_t record_type);
std::int32_t kvoDispNcConfirm(void* ignored1, void* ignored2, std::uint32_t* result);

// The cyclic-read thread of a machine's session: codes 1 and 3 start it,
// 0, 2 and 4 stop it.
std::int32_t kvoCommActivate(void* ignored, std::uint32_t address, std::uint32_t code);

// NC files and directories ("M01:\PRG\USER\A.PRG") and PC files (an
// absolute path, or a drive path below "\KVOCNC\"). A listing is written
// whole when it is opened (flags: bit 0 size, bit 1 date, bit 2 the NC's
// fourth column, 0x10000 PC folders instead of files) and read line by line;
// its handle is the machine number (0 the PC).
std::int32_t xncOpenDirectory(NcRelay* relay, const char* path, std::int32_t flags);
std::int32_t xncReadDirectory(std::int32_t relay, std::int32_t handle, char* buffer, std::int32_t size);
std::int32_t xncCloseDirectory(std::int32_t relay, std::int32_t handle);
std::int32_t kvoReadDirectoryAll(void* ignored, std::int32_t machine, char* buffer, std::int32_t size,
                                 const char* extension);
std::int32_t xncDeleteFile(NcRelay* relay, const char* path);
std::int32_t xncRenameFile(NcRelay* relay, const char* old_path, const char* new_name);
// Copies in every direction; a source "...\*.*" on the NC collects the
// folder's programs into one PC file. A PC destination must not exist, and
// a copy that fails leaves no part of it behind.
std::int32_t xncCopyFile(NcRelay* relay, const char* source, const char* destination);
std::int32_t kvoCopyFileEx(NcRelay* relay, const char* source, const char* destination, std::int32_t mode);
std::int32_t TcpCopyFile(TcpSession* session, const char* source, const char* destination, std::int32_t mode);
// Free bytes (at most 2147483647) or a code.
std::int32_t xncGetDiskFree(NcRelay* relay, const char* path);

// Tool-life management: groups, their tools and the tools' life values
// (list replies: count out, then that many values into the destination,
// which must hold kMaxToolLifeList of them).
std::int32_t xncGetTLFGroupNumList(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                                   std::int32_t* count, std::int32_t* destination);
std::int32_t kvoCheckTLFGroup(void* ignored, std::uint32_t address, std::int32_t group);
std::int32_t xncChgTLFGroup(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b);
std::int32_t xncDeleteTLFGroup(NcRelay* relay, std::uint32_t address, std::int32_t group);
std::int32_t xncGetTLFToolList(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                               std::int32_t* count, std::int32_t* destination);
std::int32_t xncCreateTLFTool(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b);
std::int32_t xncChgTLFToolNo(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b, std::int32_t c);
std::int32_t xncDeleteTLFTool(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b);
// 256 bytes into the destination.
std::int32_t xncGetTLFValue(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                            std::uint8_t* destination);
std::int32_t xncSetTLFValue(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b, std::int32_t c,
                            const char* text);
std::int32_t xncSetTLFValue2(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                             const std::uint8_t* block);

}  // extern "C"

namespace xnctcp {

// Result codes.
inline constexpr std::int32_t Code(std::uint32_t v) { return static_cast<std::int32_t>(v); }
inline constexpr std::int32_t kIoctlBadParameter = Code(0x80020133u);
inline constexpr std::int32_t kIoctlNotServed = Code(0x80020132u);
inline constexpr std::int32_t kIoctlNotTcp = Code(0x80020190u);
inline constexpr std::int32_t kNoSession = Code(0x81018001u);
inline constexpr std::int32_t kTransportFailed = Code(0x82020014u);  // also: machine mutex not obtained
inline constexpr std::int32_t kRelayMissing = Code(0x82040001u);
inline constexpr std::int32_t kRelayFailed = Code(0x82040000u);
inline constexpr std::int32_t kDriveListBad = Code(0x80030701u);
inline constexpr std::int32_t kNoMasterNc = Code(0x82030001u);
// A listing or copy that ran past its whole-operation deadline, and a copy
// from the NC that ran past its byte bound (the NC never ended it).
inline constexpr std::int32_t kOperationDeadline = Code(0x82020040u);
inline constexpr std::int32_t kTransferTooLarge = Code(0x82020041u);
// A copy ended between two blocks because the program was asked to stop
// (SIGTERM or SIGINT, platform/stop_signals.h): the NC's side was ended and
// the PC file it wrote removed; a partial NC file of a put stays for the
// caller to remove.
inline constexpr std::int32_t kTransferStopped = Code(0x82020042u);

inline constexpr std::int32_t kMaxToolLifeList = 100;

// Reads "kvocfg.ini" again: the entries are replaced, open sessions stay.
void ReloadMachineTable();

// The whole-operation deadline of listings and copies (allowance_ms plus
// the operation's bytes at bytes_per_second) and their byte bound.
struct TransferLimits {
  std::uint32_t allowance_ms = 30000;
  std::uint32_t bytes_per_second = 1000;
  std::uint32_t max_bytes = 128u << 20;
};
// The limits of kvocfg.ini [Transfer] (defaults where a key is missing or
// not positive).
TransferLimits CurrentTransferLimits();

}  // namespace xnctcp
