#pragma once
// KVOWIN: the NC maker's system services as NCLINK32 calls them (memory
// blocks with 32-bit handles, copy and fill, named shared memory, named
// mutexes, the thread-local slot, the last NC error, text conversion, ini
// integers, module lookup, axis masks, times). The maker's ordinal of each
// function is given beside it. Multibyte text is UTF-8, wide text UTF-16.

#include <cstdint>

extern "C" {

// Calendar time record of an NC file time.
struct KvoCalendarTime {
  std::uint16_t year, month, day_of_week, day, hour, minute, second, millisecond;
};
static_assert(sizeof(KvoCalendarTime) == 16);

// Memory blocks referred to by 32-bit handles; a record that names another
// block holds its handle, never a pointer.
std::uint32_t kvowinAllocBlock(std::uint32_t size);          // 37: 0 when it fails
void kvowinFreeBlock(std::uint32_t handle);                   // 38
void* kvowinLockBlock(std::uint32_t handle);                  // 39: null when it fails
std::int32_t kvowinUnlockBlock(std::uint32_t handle);         // 40: non-zero on success
std::uint32_t kvowinBlockSize(std::uint32_t handle);          // 0 for a handle that names no block

void kvowinCopy(const void* source, void* destination, std::uint32_t count);  // 3
void kvowinZero(void* destination, std::uint32_t count);                      // 5

// 25: pointer to the whole area (null on failure); bit 0x100 of *flags when
// it already existed. 26 releases it. 103 gives the size of a view.
void* kvowinOpenSharedMemory(const char* name, std::uint32_t size, std::uint32_t zero, std::uint32_t* flags);
void kvowinReleaseSharedMemory(void* view);
std::int32_t kvowinViewSize(void* view, std::uint32_t* size);
inline constexpr std::uint32_t kKvoSharedMemoryExisted = 0x100;

// 45 (null name: a mutex of this process only) → handle or -1; 46 close;
// 47 wait (ms, -1 no limit) → 0 when owned (an abandoned mutex is owned);
// 48 release → non-zero on success.
std::int32_t kvowinCreateMutex(const char* name, std::uint32_t zero);
void kvowinCloseMutex(std::int32_t handle);
std::int32_t kvowinWaitMutex(std::int32_t handle, std::int32_t milliseconds);
std::int32_t kvowinReleaseMutex(std::int32_t handle);

// 97-100: one pointer per thread and slot.
std::int32_t kvowinTlsAlloc();
void kvowinTlsFree(std::int32_t index);
std::int32_t kvowinTlsSet(std::int32_t index, void* value);
void* kvowinTlsGet(std::int32_t index);

std::uint32_t kvowinGetLastNcError();              // 65
void kvowinSetLastNcError(std::uint32_t code);     // 66

std::int32_t kvowinGetIniInt(const char* section, const char* key, std::int32_t fallback, const char* file);  // 42
// 36: the text goes to standard error (no window; a box would hold the caller).
std::int32_t kvowinMessageBox(std::uint32_t owner, const char* text, std::uint32_t caption, std::uint32_t style);  // 36
// 85: the PC shutdown request: logged on standard error as "PC shutdown
// requested (mode N)" and answered 0; nothing shuts down.
std::int32_t kvowinShutdownPc(std::int32_t mode);  // 85

void* kvowinGetModuleFunction(const char* module, const char* function);  // 71
std::int32_t kvowinIsModuleLoaded(std::uint32_t own_module, const char* module);  // 102

// 27: 0 done, 1 failed, 3 destination too small (capacity in wide characters,
// end mark included). 28: 0 done (count = bytes of the destination).
// 60 and 61: units needed, end mark included.
std::int32_t kvowinMultiByteToWide(const char* source, char16_t* destination, std::int32_t capacity);
std::int32_t kvowinWideToMultiByte(const char16_t* source, char* destination, std::int32_t count);
std::int32_t kvowinWideNeeded(const char* source);
std::int32_t kvowinMultiByteNeeded(const char16_t* source);

// 9: axes named by a mask; -1 for a mask that names an axis beyond the 16
// axes of a system.
std::int32_t kvowinAxisCount(std::uint32_t mask, std::int32_t* count);

// 7: one item out of a modal data buffer of KVOMDLDR 17 into the packed
// read form of the item (item_size bytes; the stand-in is told the size so
// that nothing is written past it) → 0, or 0x80000099 for another wire type
// than the one the NC sent, 0x80000097 for a damaged buffer. Scalar and text
// wire types (1-5, 16-19) travel as modal data.
std::int32_t kvowinTakeModalItem(std::uint32_t buffer_handle, const void* buffer, std::int32_t wire_type, void* item,
                                 std::uint32_t item_size);

// 47 that also tells whether the mutex was abandoned by an owner that died
// holding it (the data it guards may be half changed).
std::int32_t kvowinWaitMutexEx(std::int32_t handle, std::int32_t milliseconds, std::int32_t* abandoned);

// 70: NC file time (seconds since 1970, UTC) as local calendar time.
std::int32_t kvowinNcTimeToCalendar(std::uint32_t time, std::uint32_t zero, KvoCalendarTime* out);

std::uint32_t kvowinTickCount();  // 69
std::int32_t kvowinWaitPass(std::uint32_t a, std::uint32_t b, std::uint32_t c);  // 10: 1 goes on waiting
void kvowinTakeLockWord(volatile std::uint32_t* word, std::uint32_t value);     // 13
void kvowinReleaseLockWord(volatile std::uint32_t* word, std::uint32_t value);  // 12

}  // extern "C"
