#pragma once
// The device data folder and what is recorded in it: the folder tree of a
// device slot, device data files read through read-only mappings or
// appended to, the data-set header records and the NC-data records.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table.h"

namespace devhub {

// FileSuppression as stored at the last device open: nonzero means nothing
// is made, recorded, listed from the mirror or deleted.
bool FilesSuppressed();

// The device folder of a slot ("<root>Device<n>/", n = slot + 1), from the
// root stored in block 4; nothing while no root is stored.
std::optional<std::filesystem::path> DeviceFolder(int slot);
// Builds the root when none is stored, deletes an earlier tree of the slot
// and makes the device folder with DirData/NCPRG, DirData/NCMDI and NCData.
bool MakeDeviceFolder(int slot);
// Deletes the slot's device folder tree; a symbolic link in it is removed
// itself, never what it points to.
bool DeleteDeviceFolder(int slot);
// A name of the device folder (parts separated by "/") as a path inside it,
// or nothing when the name would leave it.
std::optional<std::filesystem::path> InDeviceFolder(int slot, std::string_view name);

// Device data files. A file open for reading is mapped whole into one of
// the process's 50 mapping slots; a file open for writing is appended to.
// Both keep their state in the record's mapped-file state.
bool IsOpen(const _stDvMappedFile& state);
bool OpenForReading(const std::filesystem::path& path, _stDvMappedFile* state);
// Opens for appending, created when missing; with replace an existing file
// is removed first.
bool OpenForAppending(const std::filesystem::path& path, bool replace, _stDvMappedFile* state);
// The mapped bytes of a file open for reading (empty otherwise).
std::span<const std::uint8_t> MappedBytes(const _stDvMappedFile& state);
// Appends all bytes; false when the write fails.
bool AppendBytes(const _stDvMappedFile& state, const void* data, std::size_t size);
void CloseDeviceFile(_stDvMappedFile* state);

// "<function name>_<time>.bin" of a function file (kinds 0 to 4), the time
// as the signed decimal of its low 32 bits.
std::string FunctionFileName(std::int16_t kind, std::uint64_t time);
// Restores a function file's reserved words and both time stamps from the
// newest data-set header record of its kind; false when there is none.
bool RestoreFromHeader(int slot, _stDvFile* file);
// The kinds of the data-set header records of a device folder in file
// order (complete records only); empty when the header cannot be read.
std::vector<std::uint8_t> HeaderKinds(int slot);

// Closes the device data files of a file record (its mirrors and its NC-data
// file), appending the data-set header record of a function file whose
// NC-data file was opened.
void CloseDeviceDataOf(_stDvFile* file);

}  // namespace devhub
