// Reading the NC's sampling file after a run: opened (with the NC's
// preparation), read record by record as one double per signal (or as
// text), positioned on a record, described channel by channel, closed.
// A record's items are decoded by the drive table of the first channel's
// axis and converted by the channel list of the handle's set-up.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "atsif_data.h"
#include "channel_list.h"
#include "checked_handles.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"
#include "record_decoders.h"
#include "sampling_codes.h"
#include "smp_block_sets.h"
#include "smp_record_convert.h"
#include "smp_value_reader.h"
#include "unit_conversion.h"

using namespace atsif;

namespace {

constexpr std::int32_t kOpenFailed = 47, kOpenRefused = 48;
constexpr std::int32_t kSmpPluginType = 4;
constexpr std::int32_t kBlockBytes = 5000;
// A binary file with a header (the NC's header flag) begins with 1,250
// bytes of it; the records follow.
constexpr std::int32_t kHeaderBytes = 1250;
constexpr const char* kBinaryFile = "M01:\\LOG\\NCSAMP.BIN";
constexpr const char* kTextFile = "M01:\\LOG\\NCSAMP.CSV";

std::int32_t Begin(ATS_HANDLE h) {
  const std::int32_t rc = ExportConnect(h);
  if (rc != 0) return rc;
  return h == 0 ? kAtsifNull : kAtsifOk;
}

bool Binary(ATS_HANDLE h) { return CallNcOpChkSmpMode(h) == 1; }
std::int32_t HeaderBytes(ATS_HANDLE h) { return CallNcOpGetSmpHeaderFlag(h) == 1 ? kHeaderBytes : 0; }

void ClearFileArea(HandleData& d) {
  d.nSmpChannel = 0;
  d.nSmpFill = 0;
  d.nSmpPos = 0;
  d.nSmpBlocks = 0;
  std::memset(d.abSmpBuffer, 0, sizeof d.abSmpBuffer);
  d.stSetCache.nNext = 0;
  d.stSetCache.nCount = 0;
}

// Reads whole blocks until `blocks` have been read; false when the file
// ended or a read failed first.
bool ReadBlocksTo(ATS_HANDLE h, HandleData& d, std::int32_t file, std::int64_t blocks) {
  while (d.nSmpBlocks < blocks) {
    std::int32_t count = 0;
    if (CallNcOpReadFile(h, file, d.abSmpBuffer, kBlockBytes, &count) != 0 || count <= 0 || count > kBlockBytes)
      return false;
    d.nSmpFill = count;
    d.nSmpPos = 0;
    ++d.nSmpBlocks;
  }
  return true;
}

// Places the read position on byte `offset` of the file; the buffer holds
// the block it lies in (or the block before it, read to its end, when the
// offset starts a block).
bool PositionAt(ATS_HANDLE h, HandleData& d, std::int32_t file, std::int64_t offset) {
  const std::int64_t blocks = std::max<std::int64_t>(1, (offset + kBlockBytes - 1) / kBlockBytes);
  if (!ReadBlocksTo(h, d, file, blocks)) return false;
  const std::int64_t at = offset - (blocks - 1) * kBlockBytes;
  if (at > d.nSmpFill) return false;
  d.nSmpPos = static_cast<std::int32_t>(at);
  d.nSmpChannel = 0;
  return true;
}

// The channel count of the file (item 14, read once, 1-8); 0 when it
// cannot be had.
std::int32_t FileChannels(ATS_HANDLE h, HandleData& d) {
  if (d.nSmpChannels < 1) {
    std::int32_t n = 0;
    if (CallNcOpGetData(h, 14, 0, 1, 0, 0, &n) != 0 || n <= 0) return 0;
    d.nSmpChannels = std::min(n, kSmpChannels);
  }
  return d.nSmpChannels;
}

// The handle's plug-in type, -1 when it cannot be read; kept while a file
// is open.
std::int32_t PluginType(ATS_HANDLE h, const HandleData& d) {
  if (d.bSmpFileMode != 0) return d.nSmpFilePluginType;
  std::int32_t error = 0;
  const std::int32_t type = dvGetPluginType(h, &error);
  return error != 0 ? -1 : type;
}

}  // namespace

namespace atsif {

// Reads the items of one record, keeping the first `count`; *end is set
// when the file ended before the record began. 35 for a short record.
// A binary record that lies whole in the block buffer is taken from it at
// once; others go value by value through the value reader.
std::int32_t ReadSmpRecord(ATS_HANDLE h, HandleData& d, std::int32_t file, std::int64_t* items, std::int32_t count,
                           bool* end) {
  *end = false;
  const bool binary = d.bSmpFileMode != 0 ? d.bSmpFileMode == 1 : Binary(h);
  if (binary && FileChannels(h, d) == 0) return kAtsifSmpFileBad;
  if (binary) {
    if (const std::int32_t n = TakeSmpRecordFromBlock(d, items, count); n > 0)
      return n >= count ? kAtsifOk : kAtsifSmpFileBad;
  }
  const SmpRefill refill = [h, file](std::uint8_t* buffer, std::int32_t size, std::int32_t* got) {
    return CallNcOpReadFile(h, file, buffer, size, got);
  };
  std::int32_t got = 0;
  for (;;) {
    std::int32_t eof = 0, eol = 0;
    std::int64_t value = 0;
    if (const std::int32_t rc = ReadSmpValue(d, binary, refill, &eof, &eol, &value); rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    if (eof != 0) {
      if (got == 0) {
        *end = true;
        return kAtsifOk;
      }
      // A last text line without its line feed still ends its record.
      return got >= count ? kAtsifOk : kAtsifSmpFileBad;
    }
    if (got < count) items[got] = value;
    ++got;
    if (eol != 0) return got >= count ? kAtsifOk : kAtsifSmpFileBad;
  }
}

}  // namespace atsif

namespace {

// The next record as one double per signal, once the connection check
// passed (`d` the handle's area, null when it has none).
[[gnu::noinline]] std::int32_t ReadDoubles(ATS_HANDLE handle, HandleData* d, std::int32_t file, double* values,
                                           std::int32_t capacity, std::int32_t* count) {
  if (values == nullptr || count == nullptr || d == nullptr) return kAtsifNull;
  *count = 0;
  const SmpSetup& s = d->stSmp;
  const std::int32_t n = FileChannels(handle, *d);
  if (n == 0) return kAtsifFailed;
  const std::int32_t signals = std::min<std::int32_t>(s.nEntryCount, kSmpChannels);
  // Room for the record's items and for every signal.
  if (capacity < n || capacity < signals) return kAtsifNull;
  if (signals <= 0) return kAtsifFailed;
  SmpSetCache& cache = d->stSetCache;
  if (cache.nNext < cache.nCount) {
    std::memcpy(values, cache.adSet[cache.nNext++], sizeof(double) * static_cast<std::size_t>(signals));
    if (cache.nNext >= cache.nCount) cache.nNext = cache.nCount = 0;
    KeepConvertedRecords();
    *count = signals;
    return kAtsifOk;
  }
  cache.nNext = cache.nCount = 0;
  const std::int32_t type = PluginType(handle, *d);
  const std::uint32_t sets = SetsPerRecord(s, MsigType(type), n, type);
  if (sets == 0) return kAtsifFailed;
  std::int64_t items[kSmpChannels] = {};
  bool end = false;
  if (const std::int32_t rc = ReadSmpRecord(handle, *d, file, items, n, &end); rc != 0) return rc;
  if (end) return kAtsifOk;
  double set[kSmpChannels] = {};
  if (const std::int32_t rc =
          DecodeAndConvert(handle, *d, type, items, n, std::min<std::uint32_t>(sets, kSmpChannels), set, cache);
      rc != 0)
    return rc;
  // The rest of the block at once, for the reads that follow.
  if (d->bSmpFileMode == 1) ConvertBlockAhead(handle, *d, type, n, sets);
  std::memcpy(values, set, sizeof(double) * static_cast<std::size_t>(signals));
  *count = signals;
  return kAtsifOk;
}

// The next record: one converted ahead with its block when it holds (a
// record converted by this same set-up, which gave it sets), else read.
[[gnu::always_inline]] inline std::int32_t NextDoubles(ATS_HANDLE handle, HandleData* d, std::int32_t file,
                                                     double* values, std::int32_t capacity, std::int32_t* count) {
  if (d != nullptr && values != nullptr && count != nullptr) {
    if (const std::int32_t signals = TakeConvertedRecord(handle, *d, capacity, values); signals > 0) {
      *count = signals;
      return kAtsifOk;
    }
  }
  return ReadDoubles(handle, d, file, values, capacity, count);
}

}  // namespace

extern "C" {

std::int32_t atsifOpenSmpFile(ATS_HANDLE handle, std::int32_t* file) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  HandleData* d = DataOf(handle);
  if (file == nullptr || d == nullptr) return kAtsifNull;
  if (const std::int32_t rc = CallNcOpOpenSmpFile(handle); rc != 0) return rc;
  ClearFileArea(*d);
  d->bSmpFileMode = 0;
  std::memset(d->anSmpChannelCode, 0, sizeof d->anSmpChannelCode);
  const bool binary = Binary(handle);
  std::int32_t result = kAtsifOk;
  if (binary) {
    for (std::int32_t c = 1; c <= kSmpChannels && result == 0; ++c) {
      SmpChannelRecord record = {};
      result = CallNcOpGetSmpData(handle, c, &record);
      d->anSmpChannelCode[c - 1] = record.nKind;
    }
  }
  std::int32_t opened = -1;
  if (result == 0) {
    const std::int32_t rc = CallNcOpOpenFile(handle, binary ? kBinaryFile : kTextFile, &opened);
    if (rc != 0) result = rc == kOpenRefused ? kOpenRefused : kOpenFailed;
  }
  d->nSmpChannels = -1;
  if (result == 0 && binary && HeaderBytes(handle) > 0 && !PositionAt(handle, *d, opened, HeaderBytes(handle)))
    result = kAtsifSmpFileBad;
  if (result != 0) {
    // Nothing opened stays open: the NC gets its preparation back.
    if (opened >= 0) CallNcOpCloseFile(handle, opened);
    CallNcOpCloseSmpFile(handle);
    ATSIF_CHECK_LOG(result);
    return result;
  }
  d->nSmpFileHandle = opened;
  d->nSmpFilePluginType = static_cast<std::int8_t>(PluginType(handle, *d));
  d->bSmpFileMode = binary ? 1 : 2;
  *file = opened;
  return kAtsifOk;
}

std::int32_t atsifReadSmpFileDouble(ATS_HANDLE handle, std::int32_t file, double* values, std::int32_t capacity,
                                    std::int32_t* count) {
  HandleData* d = nullptr;
  if (const std::int32_t rc = ExportConnect(handle, &d); rc != 0) return rc;
  return NextDoubles(handle, d, file, values, capacity, count);
}

std::int32_t atsifReadSmpFileChar(ATS_HANDLE handle, std::int32_t file, char* text, std::int32_t capacity,
                                  std::int32_t* length, std::int32_t* count) {
  HandleData* d = nullptr;
  if (const std::int32_t rc = ExportConnect(handle, &d); rc != 0) return rc;
  if (text == nullptr || length == nullptr || count == nullptr || capacity <= 0) return kAtsifNull;
  double values[kSmpChannels] = {};
  *length = 0;
  text[0] = '\0';
  if (const std::int32_t rc = NextDoubles(handle, d, file, values, kSmpChannels, count); rc != 0) return rc;
  std::int32_t at = 0;
  for (std::int32_t i = 0; i < *count; ++i) {
    char one[352];
    const int w = std::snprintf(one, sizeof one, "%s%lf", i == 0 ? "" : ",", values[i]);
    if (w <= 0 || at + w >= capacity) break;
    std::memcpy(text + at, one, static_cast<std::size_t>(w));
    at += w;
  }
  text[at] = '\0';
  *length = at;
  return kAtsifOk;
}

std::int32_t atsifCloseSmpFile(ATS_HANDLE handle, std::int32_t file) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  const std::int32_t result = CallNcOpCloseFile(handle, file);
  CallNcOpCloseSmpFile(handle);
  if (HandleData* d = DataOf(handle); d != nullptr && d->nSmpFileHandle == file) {
    d->nSmpFileHandle = -1;
    d->bSmpFileMode = 0;
  }
  return result;
}

std::int32_t atsifSeekSmpFile(ATS_HANDLE handle, std::int32_t* file, std::int32_t record) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return 0;
  HandleData* d = DataOf(handle);
  if (file == nullptr || d == nullptr || record < 0 || !Binary(handle)) return 0;
  const std::int32_t n = FileChannels(handle, *d);
  if (n == 0) return 0;
  const std::int64_t offset = HeaderBytes(handle) + std::int64_t{n} * record * 8;
  const std::int64_t blocks = std::max<std::int64_t>(1, (offset + kBlockBytes - 1) / kBlockBytes);
  if (blocks < d->nSmpBlocks) {
    // Behind what was read: from the beginning of the file again.
    CallNcOpCloseFile(handle, *file);
    std::int32_t again = -1;
    if (CallNcOpOpenFile(handle, kBinaryFile, &again) != 0) {
      ATSIF_CHECK_LOG(kOpenFailed);
      ClearFileArea(*d);
      d->bSmpFileMode = 0;
      return 0;
    }
    *file = again;
    d->nSmpFileHandle = again;
    ClearFileArea(*d);
  }
  d->stSetCache.nNext = d->stSetCache.nCount = 0;
  if (!PositionAt(handle, *d, *file, offset)) {
    ClearFileArea(*d);
    return 0;
  }
  return 1;
}

std::int32_t atsifStatSmpFile(ATS_HANDLE handle, std::int32_t, AtsifSmpFileStat* stat) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  const HandleData* d = DataOf(handle);
  if (stat == nullptr || d == nullptr) return kAtsifNull;
  std::memset(stat, 0, sizeof *stat);
  const SmpSetup& s = d->stSmp;
  stat->dPeriod = IsMsigKind(handle) ? s.dDataPeriodMs * std::ldexp(1.0, d->nMsigSmpTimeExp) : s.dDataPeriodMs;
  std::int32_t channel_of[kSmpChannels] = {};
  std::int32_t channels = 0;
  for (std::int32_t i = 0; i < s.nEntryCount && i < kSmpChannels; ++i) {
    const SmpSignalEntry& e = s.astEntry[i];
    // An earlier entry with the same fields shares its NC channel.
    std::int32_t c = -1;
    for (std::int32_t j = 0; j < i && c < 0; ++j) {
      const SmpSignalEntry& o = s.astEntry[j];
      if (o.nCombination == e.nCombination && o.nFirst == e.nFirst && o.nSecond == e.nSecond) c = channel_of[j];
    }
    if (c < 0) c = channels++;
    channel_of[i] = c;
    if (c >= kSmpChannels || s.abChannelSet[c] == 0) continue;
    const std::int32_t nc = s.anChannelCode[c];
    const std::int32_t roz = NcCodeToAtsCode(nc, s.bAddressMode);
    stat->anCode[i] = static_cast<std::int16_t>(roz);
    GetUnitText(roz, stat->aszUnit[i]);
    if ((nc >= 98 && nc <= 100) || nc == 148) {
      char device[33] = {};
      NcTextRecord text{32, device};
      if (CallNcOpGetData(handle, 134, c, 1, 0, 0, &text) != 0) {
        ATSIF_CHECK_LOG(134);
        return kAtsifFailed;
      }
      std::memcpy(stat->aszDevice[i], device, 31);
    }
    const bool has_row = e.nFirst >= 0 && e.nFirst < s.nRowCount;
    stat->abConversion[i] = has_row ? s.astRow[e.nFirst].bFailed : 1;
    if (has_row) {
      const SmpChannelRow& row = s.astRow[e.nFirst];
      std::int32_t system = 0, axis = 0;
      ChannelRowToSysAx(row.nAxis, &system, &axis);
      stat->anSystem[i] = static_cast<std::int16_t>(system);
      stat->anAxis[i] = static_cast<std::int16_t>(axis);
      // A value in the NC's own unit carries the NC's text of that unit.
      if (ConvertsInNcUnit(row.nAxis, row.nType)) {
        char unit[33] = {};
        if (CallNcOpGetAxisText(handle, c + 1, unit) != 0) unit[0] = '\0';
        std::memcpy(stat->aszUnit[i], unit, 31);
        stat->aszUnit[i][31] = '\0';
      }
    }
  }
  return kAtsifOk;
}

}  // extern "C"
