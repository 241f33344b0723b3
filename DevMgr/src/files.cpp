// File records and NC-file mirror records of the device table.
#include <cstring>

#include "device_folder.h"
#include "table.h"

using namespace devhub;

namespace devhub {
std::uint32_t NextUse();
}

namespace {

// What the record's 4-byte fields cannot hold on a 64-bit build: the plug-in
// module and the PC stream of each file record, kept beside it by slot.
struct FileSide {
  // Stored by dvSetPluginDLL and handed back by dvGetPluginDLL. Clearing the entry only forgets
  // the module; nothing here unloads it.
  platform::HMODULE module = nullptr;
  // The caller's stream, which is not closed here when the file record goes.
  std::FILE* stream = nullptr;
};
// Indexed by the slot inside a file token, so g_side[n] belongs to astFile[n]. dvOpenFile and
// ClearFile both reset the entry, or a reused slot would show the previous file's module and
// stream.
FileSide g_side[kDvMaxFiles];

void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

// The three NC prefixes count anywhere in the name, the colon only as the second character and the
// slash only as the first. "C:x" and "/tmp/a" take a mode, "NCFILE/a" does not.
bool NameTakesMode(std::string_view name) {
  return name.find("NCPRG/") != std::string_view::npos || name.find("NCMDI/") != std::string_view::npos ||
         name.find("NCPRM/") != std::string_view::npos || (name.size() >= 2 && name[1] == ':') ||
         name.starts_with('/');
}

void ClearFile(_stDvTable* table, _stDvFile* file) {
  // Kept aside because the memset below wipes dwTag, while the mirror and side entries are found
  // through it.
  const ATS_HANDLE token = file->dwTag;
  CloseDeviceDataOf(file);
  // CloseDeviceDataOf has already closed the mappings of these mirrors, so zeroing them only gives
  // their slots back.
  for (_stDvMirror& mirror : table->astMirror)
    if (mirror.dwTag != 0 && mirror.dwFile == token) std::memset(&mirror, 0, sizeof(mirror));
  g_side[TokenSlot(token)] = {};
  // A zero dwTag is what marks the slot as free for dvOpenFile.
  std::memset(file, 0, sizeof(*file));
  AdvanceGeneration();
}

}  // namespace

namespace devhub {

// ClearFile zeroes records in place and moves none, so the loop can go on over the same array. The
// argument must be the device's own dwTag, the value that dvOpenFile stores in dwDevice.
void CloseFilesOf(ATS_HANDLE device) {
  _stDvTable* table = Table();
  if (table == nullptr) return;
  for (_stDvFile& file : table->astFile)
    if (file.dwTag != 0 && file.dwDevice == device) ClearFile(table, &file);
}

}  // namespace devhub

// Returns the new file's token, or 0 on failure. The checks run in the order name, mode, device,
// free slot, so a call with several faults reports the first of these.
extern "C" ATS_HANDLE dvOpenFile(ATS_HANDLE handle, const char* name, const char* mode, std::int32_t* error) {
  SetError(error, kDvOk);
  if (name == nullptr) {
    SetError(error, kDvErrName);
    return 0;
  }
  const bool mode_allowed = NameTakesMode(name);
  // A null mode passes for every name. Otherwise the text must be exactly "r" or "w", so "rb" is
  // refused. The mode is only checked here, not kept in the record.
  if (mode != nullptr && (!mode_allowed || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "w") != 0))) {
    SetError(error, kDvErrMode);
    return 0;
  }
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) {
    SetError(error, kDvErrHandle);
    return 0;
  }
  _stDvTable* table = Table();
  for (int slot = 0; slot < kDvMaxFiles; ++slot) {
    _stDvFile& file = table->astFile[slot];
    if (file.dwTag != 0) continue;
    std::memset(&file, 0, sizeof(file));
    g_side[slot] = {};
    // The slot goes into the token, and TokenSlot later takes it out again to reach g_side.
    file.dwTag = MakeToken(kDvKindFile, slot, NextUse(), false);
    // The resolved record's own tag rather than the handle passed in, since CloseFilesOf compares
    // with that tag.
    file.dwDevice = device->dwTag;
    file.nKind = FileKindOfName(name);
    // Set apart from the zero left by the memset, so that dvGetDirectoryHandle reports -1 until a
    // value is stored, and 0 can be a stored value.
    file.nDirectory = -1;
    AdvanceGeneration();
    return file.dwTag;
  }
  SetError(error, kDvErrNoFileSlot);
  return 0;
}

extern "C" std::int32_t dvCloseFile(ATS_HANDLE handle) {
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  ClearFile(Table(), file);
  return kDvOk;
}

// kDvKindNone is also the result for an open file whose name matched no kind, so only *error tells
// that case from a failure. A handle of an open device or mirror gives kDvErrNotFile, anything
// else kDvErrHandle.
extern "C" std::int32_t dvGetPluginType(ATS_HANDLE handle, std::int32_t* error) {
  SetError(error, kDvOk);
  if (const _stDvFile* file = FileOf(handle)) return file->nKind;
  SetError(error, DeviceOf(handle) != nullptr || MirrorOf(handle) != nullptr ? kDvErrNotFile : kDvErrHandle);
  return kDvKindNone;
}

extern "C" std::int32_t dvSetSymbol(ATS_HANDLE handle, const char* prefix) {
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  if (prefix == nullptr) return kDvErrArgument;
  // Cleared whole, so a shorter prefix leaves no tail of the one before.
  std::memset(file->szSymbol, 0, sizeof(file->szSymbol));
  // At most three characters are kept: "ABCD" is stored as "ABC".
  std::memcpy(file->szSymbol, prefix, strnlen(prefix, 3));
  return kDvOk;
}

extern "C" std::int32_t dvGetSymbol(ATS_HANDLE handle, char* buffer, std::int32_t length) {
  if (buffer == nullptr) return kDvErrArgument;
  const _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  // Three characters and the terminator need 4 bytes. The whole stated length is then zeroed, so
  // the buffer must really be that long.
  if (length < 4) return kDvErrBufferSize;
  std::memset(buffer, 0, static_cast<std::size_t>(length));
  std::memcpy(buffer, file->szSymbol, strnlen(file->szSymbol, 3));
  return kDvOk;
}

extern "C" std::int32_t dvSetPluginDLL(ATS_HANDLE handle, platform::HMODULE module) {
  const _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  // The slot is used only after FileOf has accepted the handle; a stale token could otherwise
  // change the entry of a newer file in the same slot.
  g_side[TokenSlot(handle)].module = module;
  return kDvOk;
}

extern "C" platform::HMODULE dvGetPluginDLL(ATS_HANDLE handle, std::int32_t* error) {
  SetError(error, kDvOk);
  if (FileOf(handle) == nullptr) {
    SetError(error, kDvErrHandle);
    return nullptr;
  }
  return g_side[TokenSlot(handle)].module;
}

extern "C" std::int32_t dvSetPluginData(ATS_HANDLE handle, const void* source, std::int32_t length) {
  // Too long is an argument error, while zero or negative is a buffer size error.
  if (source == nullptr || length > kDvPluginDataSize) return kDvErrArgument;
  if (length <= 0) return kDvErrBufferSize;
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  // memmove, since the source may lie inside the block that dvGetPluginData handed out. Bytes
  // beyond length keep their earlier content.
  std::memmove(file->abPluginData, source, static_cast<std::size_t>(length));
  return kDvOk;
}

// Hands out the record's own storage, not a copy: closing the file zeroes it, and a later file may
// take the slot.
extern "C" void* dvGetPluginData(ATS_HANDLE handle) {
  _stDvFile* file = FileOf(handle);
  return file ? file->abPluginData : nullptr;
}

extern "C" std::int32_t dvGetPluginDataBufSize() { return kDvPluginDataSize; }

extern "C" std::int32_t dvSetNCFileHandle(ATS_HANDLE handle, std::int32_t value) {
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  file->nNcFile = value;
  return kDvOk;
}

// 0 stands both for an unknown handle and for a value not yet set.
extern "C" std::int32_t dvGetNCFileHandle(ATS_HANDLE handle) {
  const _stDvFile* file = FileOf(handle);
  return file ? file->nNcFile : 0;
}

extern "C" std::int32_t dvSetPCFileHandle(ATS_HANDLE handle, std::FILE* stream) {
  if (FileOf(handle) == nullptr) return kDvErrHandle;
  g_side[TokenSlot(handle)].stream = stream;
  return kDvOk;
}

extern "C" std::FILE* dvGetPCFileHandle(ATS_HANDLE handle) {
  return FileOf(handle) ? g_side[TokenSlot(handle)].stream : nullptr;
}

extern "C" std::int32_t dvSetPrgFilePath(ATS_HANDLE handle, const char* path) {
  if (path == nullptr) return kDvErrArgument;
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  // dvGetPrgFilePath hands out the field itself, read as a C text by its
  // callers: it always keeps its terminator (259 characters at most).
  SetField(file->szPrgPath, sizeof(file->szPrgPath) - 1, path);
  // SetField writes no terminator when the text fills the width it is given, so the last byte is
  // kept out of that width and set here.
  file->szPrgPath[sizeof(file->szPrgPath) - 1] = '\0';
  return kDvOk;
}

extern "C" char* dvGetPrgFilePath(ATS_HANDLE handle) {
  _stDvFile* file = FileOf(handle);
  return file ? file->szPrgPath : nullptr;
}

extern "C" std::int32_t dvSetDirectoryHandle(ATS_HANDLE handle, std::int32_t value) {
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  file->nDirectory = value;
  return kDvOk;
}

extern "C" std::int32_t dvGetDirectoryHandle(ATS_HANDLE handle, std::int32_t* out) {
  if (out == nullptr) return kDvErrArgument;
  const _stDvFile* file = FileOf(handle);
  if (file == nullptr) return kDvErrHandle;
  *out = file->nDirectory;
  return kDvOk;
}

extern "C" std::int32_t dvSetErrCode(ATS_HANDLE handle, std::int16_t code) {
  _stDvFile* file = FileOf(handle);
  // The first nonzero code stays: after 5, a call with 7 changes nothing. An unknown handle is
  // ignored and still answered with kDvOk.
  if (file != nullptr && file->nErrCode == 0) file->nErrCode = code;
  return kDvOk;
}

// Reading does not reset the code. An unknown handle yields 0, the same as a file without an
// error.
extern "C" std::int32_t dvGetErrCode(ATS_HANDLE handle, std::int16_t* out) {
  if (out == nullptr) return kDvOk;
  const _stDvFile* file = FileOf(handle);
  *out = file ? file->nErrCode : 0;
  return kDvOk;
}

extern "C" void* dvGetAtsifData(ATS_HANDLE handle) {
  if (_stDvFile* file = FileOf(handle)) return file->abAtsifData;
  // A file token that is no longer open ends here instead of being tried as a device handle.
  if (TokenKind(handle) == kDvKindFile) return nullptr;
  _stDvDevice* device = ResolveDevice(handle);
  return device ? device->abAtsifData : nullptr;
}
