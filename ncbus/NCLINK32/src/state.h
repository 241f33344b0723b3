#pragma once
// NCLINK32's library state (internal): per-thread error records, the timing
// trace, the first-use step with the device-use table, the remote route,
// the connected flags, the backup-copy table and the request sender.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/library.h"

namespace nclink {

struct ErrorRecord {
  std::uint32_t last_error;
  std::uint32_t reserved[2];
};
static_assert(sizeof(ErrorRecord) == 12);

// The calling thread's record, made on first use (null when that fails).
ErrorRecord* ThreadRecord();
ErrorRecord& LibraryRecord();

// "32.<name> I" on entry and "32.<name> O" before a normal return.
void Stamp(const char* name, char in_or_out);

// The first-use step of the request sender: opens the device-use table
// and builds the data caches once per process.
void FirstUse();
bool DeviceUseTableOpen();

// Registers this process for a device (kvoIoctl 4095, first use); true when
// it was added to an entry. Names are IP texts or route names. The cache
// row of the address's machine is then bound to the device's entry.
bool RegisterDeviceName(std::uint32_t address, const std::string& old_name, const std::string& new_name);

// One flag per machine number: set once a request other than a control
// request went to the machine.
bool IsConnected(std::uint32_t machine);

// The remote route of a machine's background library, once set.
using RemoteRoute = std::int32_t (*)(std::uint16_t code, std::uint32_t record);
RemoteRoute Route();
void SetRoute(RemoteRoute route);
bool UsesRoute(std::uint32_t address);

std::int32_t BackgroundMutex();  // KVOWIN handle of the unnamed mutex
// The background library of that name from the program folder, loaded once
// and kept until unload (null when there is no such library there).
platform::HMODULE BackgroundLibrary(const char* name);
std::int32_t KeyDataMutex();

// Sends one request record (KVOWIN handle) with its code.
std::int32_t SendRequest(std::uint32_t context, std::uint32_t address, std::uint32_t code, std::uint32_t record);

// Backup copies: the temporary file that marks a local file handle of a
// "Z2B" machine, and the close that uses it.
std::string BackupTempName(std::uint32_t handle);
std::int32_t SpecialClose(std::uint32_t context, std::uint32_t address, std::uint32_t handle);
void FinishBackupCopies();

// A movable block freed on every way out.
class Block {
 public:
  explicit Block(std::uint32_t size);
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  bool ok() const { return handle_ != 0; }
  std::uint32_t handle() const { return handle_; }
  std::uint32_t size() const { return size_; }

 private:
  std::uint32_t handle_ = 0;
  std::uint32_t size_ = 0;
};

// A lock of a block for as long as it lives.
class Locked {
 public:
  explicit Locked(const Block& block);
  ~Locked();
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  std::uint8_t* get() const { return data_; }
  // Unlocks now; false when the unlock failed.
  bool Unlock();

 private:
  std::uint32_t handle_;
  std::uint8_t* data_;
};

void PutWord(std::uint8_t* record, std::size_t offset, std::uint32_t value);
std::uint32_t GetWord(const std::uint8_t* record, std::size_t offset);

}  // namespace nclink
