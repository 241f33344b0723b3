// Internal operations several parts of TUNEIF32 share: whether an axis has
// a drive, the plug-in class of a handle, the temporary path of local
// copies, the sampling file's values and the count of a record's values,
// channel code tables, the family's minimum version and the part-system axis
// of a spindle.

#include <cstring>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsif/atsif_sampling.h"
#include "atsCommon/atsc_settings.h"
#include "atsif_data.h"
#include "entries.h"
#include "internal.h"
#include "nc_text_parsers.h"
#include "smp_value_reader.h"

namespace atsif {

std::int32_t IsAxisWithoutDrive(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t* flag) {
  if (flag == nullptr) return kAtsifNull;
  // The variant stays set for the caller after the return.
  SetVariantForSystem(handle, system);
  char text[33] = {};
  NcTextRecord record{32, text};
  const std::int32_t item = VariantOf(handle) == 2 ? 90 : 7;
  // The flag is not written on failure; ForEachMarkedAxis relies on this to count a failed read as
  // a drive.
  if (CallNcOpGetData(handle, item, 0, 1, system, axis, &record) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  *flag = text[0] == '\0' ? 1 : 0;
  return kAtsifOk;
}

std::int32_t GetPluginClass(ATS_HANDLE handle) {
  std::int32_t error = 0;
  const std::int32_t type = dvGetPluginType(handle, &error);
  if (error != 0) {
    ATSIF_CHECK_LOG(error);
    // An unknown type falls into the same class as types 0 and 3, so the answer 2 does not prove
    // that the query succeeded.
    return 2;
  }
  return type == 0 || type == 3 ? 2 : 1;
}

std::int32_t MakeTempFilePath(char* path, const char* name) {
  if (path == nullptr || name == nullptr) return kAtsifFailed;
  // The caller's buffer must hold 256 bytes; it is cleared even if a later step fails.
  std::memset(path, 0, 256);
  char folder[257] = {};
  const std::uint32_t length = atscWrapGetTempPath(256, folder);
  if (length == 0 || length > 256) return kAtsifFailed;
  const std::size_t total = std::strlen(folder) + std::strlen(name);
  // Leaves one byte for the terminator: a folder of 250 characters and a name of 5 just fit, a
  // name of 6 is refused. No separator is put between them, so the folder text has to end with
  // one.
  if (total > 255) return kAtsifFailed;
  std::memcpy(path, folder, std::strlen(folder));
  std::memcpy(path + std::strlen(folder), name, std::strlen(name));
  return kAtsifOk;
}

std::int32_t YqSignalToAtsCode(std::uint8_t signal, std::int32_t mode) {
  struct Row {
    std::uint8_t signal;
    std::int32_t code;
  };
  static constexpr Row kRows[] = {
      {0x01, 1},  {0x00, 2},  {0x06, 3},  {0x03, 7},  {0x02, 9},  {0x05, 11}, {0x04, 12},
      {0x40, 51}, {0x41, 52}, {0x42, 53}, {0x43, 54}, {0x44, 55}, {0x45, 56},
      {0x48, 61}, {0x49, 62}, {0x4A, 63}, {0x4B, 64}, {0x4C, 65}, {0x4D, 66},
      {0x9B, 81}, {0x9C, 82}, {0x9D, 83}, {0x9E, 84}, {0x9F, 85},
      {0xD0, 14}, {0xD1, 15}, {0xD2, 16}, {0xD3, 17},
      {0xE0, 7},  {0xE1, 9},  {0xE2, 18},
      {0xF0, 1},  {0xF1, 2},  {0xF2, 3},  {0xF3, 20},
  };
  static_assert(std::size(kRows) == 35);
  // The answer for a signal that is not in the table.
  std::int32_t code = 96;
  for (const Row& row : kRows)
    if (row.signal == signal) {
      code = row.code;
      break;
    }
  // Mode 2 moves four codes up by one: signal 0x03 gives 7, or 8 in mode 2, and 0x04 gives 12 or
  // 13. All other codes are the same in every mode.
  if (mode == 2) {
    if (code == 7) return 8;
    if (code == 9) return 10;
    if (code == 12) return 13;
    if (code == 18) return 19;
  }
  return code;
}

std::int32_t GetConvClass(std::int32_t code, std::int32_t mode) {
  struct Row {
    std::int32_t code, mode1, other;
  };
  static constexpr Row kRows[] = {{17, 0, 0}, {16, 2, 0}, {33, 1, 1}, {32, 1, 1}, {34, 0, 1}, {37, 1, 1}};
  // Code 16 gives 2 in mode 1 and 0 otherwise; code 34 gives 0 and 1. An unknown code also gives
  // 0, so the caller cannot tell it from a known code of class 0.
  for (const Row& row : kRows)
    if (row.code == code) return mode == 1 ? row.mode1 : row.other;
  return 0;
}

std::int32_t GetCodeChannelOffset(std::int32_t value, std::int32_t code) {
  // The two codes and the value together give four distinct offsets: 0 and 32 for code 96, 16 and
  // 48 for code 97. Any other code gives 0.
  if (code == 96) return value == 1 ? 32 : 0;
  if (code == 97) return value == 1 ? 48 : 16;
  return 0;
}

std::int32_t GetMinVersionCode(ATS_HANDLE handle) {
  std::int32_t family = kFamilyZk5;
  if (GetNcFamily(handle, &family) != 0) {
    ATSIF_CHECK_LOG(1);
    // The same -1 answers a family without an entry below; only the failed query leaves a log
    // line.
    return -1;
  }
  switch (family) {
    case kFamilyZk3: return 0;
    case kFamilyZk5: return 0x4331;  // "C1"
    default: return -1;
  }
}

std::uint8_t GetYqFileMode(ATS_HANDLE handle, const char*) {
  // The name plays no part in the answer; a handle without data gives 0.
  const HandleData* data = DataOf(handle);
  return data != nullptr ? data->bYqFileMode : 0;
}

std::int32_t FindMatchingPartAxis(std::int32_t* system, std::int32_t* axis, ATS_HANDLE handle, std::int32_t number) {
  // Returns 1 with system and axis filled in, or 0 with both untouched. It reads the spindle's
  // connection number and searches the part systems for the axis that carries the same number.
  if (system == nullptr || axis == nullptr || handle == 0) return 0;
  char wanted[33] = {};
  NcTextRecord record{32, wanted};
  // The spindle's number is read under variant 2 with system 0, the candidates below under variant
  // 0.
  SetVariant(handle, 2);
  if (CallNcOpGetData(handle, 124, 0, 1, 0, number, &record) != 0) {
    ATSIF_CHECK_LOG(1);
    return 0;
  }
  SetVariant(handle, 0);
  // A spindle without a connection number has no C axis.
  const auto connection = ParseHexText(wanted);
  if (!connection) return 0;
  const Header& h = Head();
  // Stops before the last two systems, the PLC axes and the spindles. The first match in system
  // and axis order wins.
  for (std::int32_t s = 1; s <= h.nSystemCount - 2 && s <= kMaxSystems; ++s) {
    for (std::int32_t a = 1; a <= h.anAxisCount[s - 1]; ++a) {
      char text[33] = {};
      NcTextRecord candidate{32, text};
      // One unreadable candidate ends the whole search as not found.
      if (CallNcOpGetData(handle, 124, 0, 1, s, a, &candidate) != 0) {
        ATSIF_CHECK_LOG(1);
        return 0;
      }
      // Compares parsed numbers, not texts. A text that does not parse cannot match, because the
      // wanted number is known to be present here.
      if (ParseHexText(text) == connection) {
        *system = s;
        *axis = a;
        return 1;
      }
    }
  }
  return 0;
}

std::int32_t ReadSmpFileValue(std::int32_t* eof, std::int32_t* eol, ATS_HANDLE handle, std::int32_t file,
                              std::int64_t* value) {
  if (eof == nullptr || eol == nullptr) return kAtsifSmpFileBad;
  *eof = 0;
  *eol = 0;
  HandleData* data = DataOf(handle);
  if (data == nullptr || value == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifSmpFileBad;
  }
  // The mode of a file open for reading is kept; the NC is asked otherwise.
  const bool binary = data->bSmpFileMode != 0 ? data->bSmpFileMode == 1 : CallNcOpChkSmpMode(handle) == 1;
  // -1 means that the channel count has not been asked for yet. Once read it is kept in the
  // handle's data, so later values of the same file cost no further query.
  if (binary && data->nSmpChannels == -1) {
    std::int32_t channels = 0;
    if (CallNcOpGetData(handle, 14, 0, 1, 0, 0, &channels) != 0 || channels <= 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifSmpFileBad;
    }
    data->nSmpChannels = channels;
  }
  // Handle and file are captured by value, so ReadSmpValue can fetch more bytes without knowing
  // either of them.
  const SmpRefill refill = [handle, file](std::uint8_t* buffer, std::int32_t size, std::int32_t* count) {
    return CallNcOpReadFile(handle, file, buffer, size, count);
  };
  const std::int32_t rc = ReadSmpValue(*data, binary, refill, eof, eol, value);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t CountSmpFileRecords(ATS_HANDLE handle, std::int32_t* count) {
  // Runs the whole sequence itself: fetch the sampling file, open it, read up to the end of the
  // first record, close it. The caller's count is written only when all of it succeeded, the close
  // included.
  if (count == nullptr) return kAtsifSmpFileBad;
  if (const std::int32_t rc = atsifGetSmpFile(handle); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  std::int32_t file = -1;
  if (const std::int32_t rc = atsifOpenSmpFile(handle, &file); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // The values of the first record (a text line, or one item per channel).
  std::int32_t values = 0;
  for (;;) {
    std::int32_t eof = 0, eol = 0;
    std::int64_t value = 0;
    if (const std::int32_t rc = ReadSmpFileValue(&eof, &eol, handle, file, &value); rc != 0) {
      // The file is closed first, but the read's error is what the caller gets; the result of this
      // close is dropped.
      atsifCloseSmpFile(handle, file);
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    // The end of the file brings no value, so it is tested before counting, while the end of a
    // record comes together with its last value and is tested after. A first record of three
    // values gives 3, an empty file 0.
    if (eof != 0) break;
    ++values;
    if (eol != 0) break;
  }
  if (const std::int32_t rc = atsifCloseSmpFile(handle, file); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  *count = values;
  return kAtsifOk;
}

}  // namespace atsif
