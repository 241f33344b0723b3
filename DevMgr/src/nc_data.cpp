// The NC-data records of a device folder (the NC data items read from the
// controller, by four keys) and the data-set header records of DataHeader.bin
// that describe each recorded function file.
#include <cstring>
#include <ctime>

#include "device_folder.h"

namespace fs = std::filesystem;
using namespace devhub;

namespace {

// One record of DataHeader.bin, appended when a function file that used its
// NC-data file closes. Multi-byte fields are little-endian.
struct _stDvDataHeader {
  std::uint8_t bKind;
  std::uint8_t bReserved1;      // low byte of the file record's first reserved word
  std::uint8_t bReserved2;
  std::uint8_t bZero;
  std::uint8_t abNcDataTime[8];
  std::uint8_t abMirrorTime[8];
  std::uint8_t abNcDataBytes[4];  // bytes written into the NC-data file
  std::uint8_t abLastWrite[4];    // byte count of the last mirror write
  std::uint8_t bReserved;
  std::uint8_t abZero[3];
  char szPrgPath[128];          // at most 127 characters, NUL-padded
};
static_assert(sizeof(_stDvDataHeader) == 160);

// One NC-data record: four signed keys and the value text.
struct _stDvNcData {
  std::uint8_t abKey[4][4];
  char szValue[64];             // at most 63 characters, NUL-padded
};
static_assert(sizeof(_stDvNcData) == 80);

constexpr const char* kHeaderName = "DataHeader.bin";
constexpr const char* kOtherParaName = "NCData/OtherParaData.bin";

void PutLE(std::uint8_t* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLE(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

bool IsFunctionKind(std::int16_t kind) { return kind >= 0 && kind <= 4; }
bool IsNcFileKind(std::int16_t kind) { return kind >= kDvKindNcProgram && kind <= kDvKindNcFile; }

int DeviceSlotOf(const _stDvFile& file) { return TokenSlot(file.dwDevice); }

// Every complete record of a file read whole; a partial last record is left
// out, since it can only be the rest of an interrupted write.
template <typename Record>
std::size_t RecordCount(std::span<const std::uint8_t> bytes) {
  return bytes.size() / sizeof(Record);
}

template <typename Record>
Record RecordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  Record record;
  std::memcpy(&record, bytes.data() + index * sizeof(Record), sizeof(Record));
  return record;
}

_stDvDataHeader HeaderOf(const _stDvFile& file) {
  _stDvDataHeader record{};
  record.bKind = static_cast<std::uint8_t>(file.nKind);
  record.bReserved1 = static_cast<std::uint8_t>(file.wReserved1);
  record.bReserved2 = static_cast<std::uint8_t>(file.wReserved2);
  PutLE(record.abNcDataTime, file.qwNcDataTime, 8);
  PutLE(record.abMirrorTime, file.qwMirrorTime, 8);
  PutLE(record.abNcDataBytes, file.stNcData.dwPosition, 4);
  PutLE(record.abLastWrite, file.dwLastWrite, 4);
  record.bReserved = file.bReserved;
  const std::string_view path = FieldText(file.szPrgPath, sizeof(record.szPrgPath) - 1);
  std::memcpy(record.szPrgPath, path.data(), path.size());
  return record;
}

void AppendHeader(const _stDvFile& file) {
  const std::optional<fs::path> path = InDeviceFolder(DeviceSlotOf(file), kHeaderName);
  _stDvMappedFile state{};
  if (!path || !OpenForAppending(*path, false, &state)) return;
  const _stDvDataHeader record = HeaderOf(file);
  AppendBytes(state, &record, sizeof record);
  CloseDeviceFile(&state);
}

// The NC-data file of a file record: "NCData/<function>_<time>.bin" for a
// function file, "NCData/OtherParaData.bin" for an NC file.
std::optional<fs::path> NcDataPath(const _stDvFile& file) {
  if (IsFunctionKind(file.nKind))
    return InDeviceFolder(DeviceSlotOf(file), "NCData/" + FunctionFileName(file.nKind, file.qwNcDataTime));
  if (IsNcFileKind(file.nKind)) return InDeviceFolder(DeviceSlotOf(file), kOtherParaName);
  return std::nullopt;
}

bool KeysInRange(std::int32_t key1, std::int32_t key2, std::int32_t key3, std::int32_t key4) {
  return key1 >= 1 && key2 >= 1 && key3 >= 1 && key4 >= 0;
}

// The file record and its device of a file handle; null when either is not open.
_stDvFile* FileWithDevice(ATS_HANDLE handle, const _stDvDevice** device) {
  _stDvFile* file = FileOf(handle);
  *device = file ? DeviceOf(file->dwDevice) : nullptr;
  return *device ? file : nullptr;
}

}  // namespace

namespace devhub {

std::string FunctionFileName(std::int16_t kind, std::uint64_t time) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(time));
  return std::string(kPluginNames[static_cast<std::size_t>(kind)]) + "_" + std::to_string(low) + ".bin";
}

bool RestoreFromHeader(int slot, _stDvFile* file) {
  const std::optional<fs::path> path = InDeviceFolder(slot, kHeaderName);
  _stDvMappedFile state{};
  if (!path || !OpenForReading(*path, &state)) return false;
  const std::span<const std::uint8_t> bytes = MappedBytes(state);
  bool found = false;
  for (std::size_t i = RecordCount<_stDvDataHeader>(bytes); i-- > 0 && !found;) {
    const auto record = RecordAt<_stDvDataHeader>(bytes, i);
    if (record.bKind != static_cast<std::uint8_t>(file->nKind)) continue;
    file->wReserved1 = record.bReserved1;
    file->wReserved2 = record.bReserved2;
    file->qwNcDataTime = GetLE(record.abNcDataTime, 8);
    file->qwMirrorTime = GetLE(record.abMirrorTime, 8);
    file->bReserved = record.bReserved;
    found = true;
  }
  CloseDeviceFile(&state);
  return found;
}

std::vector<std::uint8_t> HeaderKinds(int slot) {
  std::vector<std::uint8_t> kinds;
  const std::optional<fs::path> path = InDeviceFolder(slot, kHeaderName);
  _stDvMappedFile state{};
  if (!path || !OpenForReading(*path, &state)) return kinds;
  const std::span<const std::uint8_t> bytes = MappedBytes(state);
  for (std::size_t i = 0; i < RecordCount<_stDvDataHeader>(bytes); ++i)
    kinds.push_back(RecordAt<_stDvDataHeader>(bytes, i).bKind);
  CloseDeviceFile(&state);
  return kinds;
}

void CloseDeviceDataOf(_stDvFile* file) {
  _stDvTable* table = Table();
  if (table != nullptr)
    for (_stDvMirror& mirror : table->astMirror)
      if (mirror.dwTag != 0 && mirror.dwFile == file->dwTag) CloseDeviceFile(&mirror.stMap);
  if (IsOpen(file->stNcData) && IsFunctionKind(file->nKind) && !FilesSuppressed()) AppendHeader(*file);
  CloseDeviceFile(&file->stNcData);
}

}  // namespace devhub

extern "C" std::int32_t dvSetNCData(ATS_HANDLE handle, std::int32_t key1, std::int32_t key2, std::int32_t key3,
                                    std::int32_t key4, const char* value) {
  const _stDvDevice* device = nullptr;
  _stDvFile* file = FileWithDevice(handle, &device);
  if (file == nullptr) return kDvErrHandle;
  if (!TokenOnline(device->dwTag) || !KeysInRange(key1, key2, key3, key4) || value == nullptr) return kDvErrArgument;
  if (FilesSuppressed()) return kDvOk;
  if (!IsOpen(file->stNcData)) {
    const bool function = IsFunctionKind(file->nKind);
    if (function) file->qwNcDataTime = static_cast<std::uint64_t>(std::time(nullptr));
    const std::optional<fs::path> path = NcDataPath(*file);
    if (!path || !OpenForAppending(*path, function, &file->stNcData)) return kDvErrHandle;
  }
  _stDvNcData record{};
  const std::int32_t keys[4] = {key1, key2, key3, key4};
  for (int k = 0; k < 4; ++k) PutLE(record.abKey[k], static_cast<std::uint32_t>(keys[k]), 4);
  std::memcpy(record.szValue, value, strnlen(value, sizeof(record.szValue) - 1));
  if (!AppendBytes(file->stNcData, &record, sizeof record)) return kDvErrNcDataWrite;
  file->stNcData.dwPosition += sizeof record;
  return kDvOk;
}

extern "C" std::int32_t dvGetNCData(ATS_HANDLE handle, std::int32_t key1, std::int32_t key2, std::int32_t key3,
                                    std::int32_t key4, char* buffer, std::int32_t length) {
  const _stDvDevice* device = nullptr;
  _stDvFile* file = FileWithDevice(handle, &device);
  if (file == nullptr) return kDvErrHandle;
  if (TokenOnline(device->dwTag) || !KeysInRange(key1, key2, key3, key4)) return kDvErrArgument;
  if (buffer == nullptr || length < 64) return kDvErrBufferSize;
  if (FilesSuppressed()) return kDvOk;
  if (!IsOpen(file->stNcData)) {
    if (IsFunctionKind(file->nKind) && !RestoreFromHeader(DeviceSlotOf(*file), file)) return kDvErrHandle;
    const std::optional<fs::path> path = NcDataPath(*file);
    if (!path || !OpenForReading(*path, &file->stNcData)) return kDvErrHandle;
  }
  const std::span<const std::uint8_t> bytes = MappedBytes(file->stNcData);
  const std::int32_t keys[4] = {key1, key2, key3, key4};
  // From the last record back: the newest record of a key wins.
  for (std::size_t i = RecordCount<_stDvNcData>(bytes); i-- > 0;) {
    const auto record = RecordAt<_stDvNcData>(bytes, i);
    bool match = true;
    for (int k = 0; k < 4 && match; ++k) match = static_cast<std::int32_t>(GetLE(record.abKey[k], 4)) == keys[k];
    if (!match) continue;
    std::memcpy(buffer, record.szValue, sizeof(record.szValue));
    buffer[sizeof(record.szValue) - 1] = '\0';  // a record from a file holds any bytes
    return kDvOk;
  }
  return kDvErrNotRecorded;
}
