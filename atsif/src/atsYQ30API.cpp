// The YQ30 family's access to xnctcp: the library's load and release, the
// control request, and one NC data item read or written. The YQ30 NC keeps
// as numbers some items the ZK families give as texts (bit fields, drive
// connection numbers, axis positions, tapping gains): those are converted
// between the NC's number and the ZK text on the way. Every function is
// looked up by name at every call; NC refusals are passed on as the NC's
// own codes.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "entries.h"
#include "internal.h"
#include "nc_library_entries.h"
#include "yq30_conversions.h"

namespace atsif {
namespace {

constexpr std::int32_t kConvertFailed = 2;

// A text into the caller's text record, bounded by its capacity.
void PutText(void* buffer, const std::string& text) {
  auto* record = static_cast<NcTextRecord*>(buffer);
  if (record == nullptr || record->text == nullptr || record->length <= 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(record->length) - 1);
  std::memcpy(record->text, text.data(), n);
  record->text[n] = '\0';
}

std::string TextOf(const void* buffer) {
  const auto* record = static_cast<const NcTextRecord*>(buffer);
  if (record == nullptr || record->text == nullptr || record->length <= 0) return {};
  return std::string(record->text, strnlen(record->text, static_cast<std::size_t>(record->length)));
}

// The value a catalogue type holds in a work value.
std::int64_t WorkValue(const std::uint8_t* work, std::int32_t type) {
  switch (type) {
    case 1: return static_cast<std::uint8_t>(work[0]);
    case 2: {
      std::int16_t v = 0;
      std::memcpy(&v, work, sizeof v);
      return v;
    }
    default: {
      std::int32_t v = 0;
      std::memcpy(&v, work, sizeof v);
      return v;
    }
  }
}

void SetWork(std::uint8_t* work, std::int32_t type, std::int64_t value) {
  std::memset(work, 0, 8);
  if (type == 1) {
    work[0] = static_cast<std::uint8_t>(value);
  } else if (type == 2) {
    const auto v = static_cast<std::int16_t>(value);
    std::memcpy(work, &v, sizeof v);
  } else {
    const auto v = static_cast<std::int32_t>(value);
    std::memcpy(work, &v, sizeof v);
  }
}

std::uint32_t Yq30Address(std::int32_t machine, std::int32_t system, std::int32_t axis) {
  std::uint32_t address = NcAddress(machine, system);
  if (axis != -1) address |= static_cast<std::uint32_t>(axis) & 0xFF;
  return address;
}

std::int32_t Access(bool write, ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                    std::int32_t system, std::int32_t axis, void* buffer);

}  // namespace

std::int32_t atsyq30GetAxisScale(ATS_HANDLE h, std::int32_t system, std::int32_t axis, AxisScale* scale) {
  std::uint8_t u = 0;
  char letter_text[33] = {}, n_text[33] = {};
  NcTextRecord letter{32, letter_text}, n_record{32, n_text};
  std::int16_t c = 0;
  if (Access(false, h, 266, 0, 1, 0, 0, &u) != 0 || Access(false, h, 89, 0, 1, system, 0, &letter) != 0 ||
      Access(false, h, 53, 0, 1, system, axis, &n_record) != 0 || Access(false, h, 104, 0, 1, system, axis, &c) != 0)
    return kConvertFailed;
  std::int64_t n = 0;
  if (Yq30TextToNumber(Yq30Conversion::kDecimal, n_text, AxisScale{}, &n) != 0) return kConvertFailed;
  return Yq30AxisScaleOf(u, letter_text[0], n, c, scale) ? kAtsifOk : kConvertFailed;
}

namespace {

std::int32_t Access(bool write, ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                    std::int32_t system, std::int32_t axis, void* buffer) {
  const char* name = write ? "kvoSetData" : "kvoGetData";
  // Reading and writing are exports of different types.
  const auto read = write ? nullptr : ATSIF_NC_ENTRY(xncReadData);
  const auto put = write ? ATSIF_NC_ENTRY(xncWriteData) : nullptr;
  ItemRow row{};
  if ((write ? put == nullptr : read == nullptr) || GetNcItemDef(h, item, &row) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  if (row.section == 0 && row.base == 0) {
    atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:0, SSect:0, GetData:)\n", 0u, name, system,
            axis);
    return kAtsifNoSuchItem;
  }
  if (row.axis_kind == 1) {
    axis = SerialAxis(system, axis);
    system = 0;
  } else if (VariantOf(h) == 2) {
    system = 0;
  }
  const Yq30Conversion conversion = Yq30ConversionOf(row.section, row.base);
  if (conversion == Yq30Conversion::kSkip) return kAtsifOk;
  std::int32_t area = row.section;
  std::int32_t base = row.base;
  std::int32_t type = row.type;
  if (!write && conversion == Yq30Conversion::kReadInstead) base = 31213;
  if (!write && conversion == Yq30Conversion::kFromArea1) area = 1;
  const bool converted = IsTextConversion(conversion);
  if (conversion == Yq30Conversion::kDecimal) type = 3;
  if (conversion == Yq30Conversion::kHundredths) type = 2;
  AxisScale scale;
  if (conversion == Yq30Conversion::kScaled && atsyq30GetAxisScale(h, system, axis, &scale) != 0)
    return kConvertFailed;
  std::uint8_t work[8] = {};
  void* sent = buffer;
  if (converted) {
    sent = work;
    if (write) {
      // The caller's text becomes the number the NC keeps.
      std::int64_t value = 0;
      if (const std::int32_t rc = Yq30TextToNumber(conversion, TextOf(buffer), scale, &value); rc != 0) return rc;
      SetWork(work, type, value);
    }
  }
  const std::uint32_t address = Yq30Address(machine, system, axis);
  const std::int32_t subsection = base + offset;
  const std::int32_t rc = write ? put(nullptr, address, area, subsection, sent, type)
                                : read(nullptr, address, area, subsection, sent, type);
  // The NC's number becomes the text the caller expects.
  if (rc == 0 && converted && !write) PutText(buffer, Yq30NumberToText(conversion, WorkValue(work, type), type, scale));
  const ItemRow traced{area, base, converted && !write ? 16 : type, row.axis_kind};
  LogItemTrace(name, write ? "SetData" : "GetData", rc, system, axis, traced, subsection,
               converted && !write ? buffer : sent, rc == 0 || write);
  return rc;
}

}  // namespace

std::int32_t atsyq30GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer) {
  return Access(false, h, item, offset, machine, system, axis, buffer);
}

std::int32_t atsyq30SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer) {
  return Access(true, h, item, offset, machine, system, axis, buffer);
}

std::int32_t atsyq30Ioctl(std::int32_t system, void* record, std::int32_t machine, std::int32_t function) {
  const auto fn = ATSIF_NC_ENTRY(xncIoctl);
  if (fn == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  const std::uint32_t address = NcAddress(machine, system);
  const std::int32_t rc = fn(nullptr, address, function, record);
  atscLog(__FILE__, __LINE__, "0x%08X = xncIoctl(0, lAddress:%08x, lFunction:%ld)\n", static_cast<unsigned>(rc),
          address, static_cast<long>(function));
  return rc;
}

std::int32_t Yq30LoadApi() {
  if (ApiModule() == nullptr) {
    platform::HMODULE module = atscWrapLoadLibrary("xnctcp.dll");
    if (module == nullptr) return 0;
    SetApiModule(module);
    // The start of the library's socket use; the library takes no control
    // without a record.
    std::int32_t unused = 0;
    atsyq30Ioctl(-1, &unused, 1, 13);
  }
  return 1;
}

std::int32_t Yq30FreeApi() {
  platform::HMODULE module = ApiModule();
  if (module == nullptr) return 0;
  if (const auto activate = ATSIF_NC_ENTRY(kvoCommActivate)) activate(nullptr, 0x01000000, 4);
  std::int32_t unused = 0;
  atsyq30Ioctl(-1, &unused, 1, 14);
  const std::int32_t rc = atscWrapFreeLibrary(module);
  SetApiModule(nullptr);
  return rc;
}

}  // namespace atsif
