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

namespace atsif {
namespace {

using XncDataFn = std::int32_t (*)(void*, std::uint32_t, std::int32_t, std::int32_t, void*, std::int32_t);
using XncIoctlFn = std::int32_t (*)(void*, std::uint32_t, std::int32_t, void*);
using CommActivateFn = std::int32_t (*)(void*, std::uint32_t, std::uint32_t);

constexpr std::int32_t kConvertFailed = 2, kOutOfRange = 1;

enum class Conversion { kNone, kReadInstead, kSkip, kBinary, kFromArea1, kDecimal, kHex, kScaled, kHundredths };

// How the NC keeps an item of an area and subsection base.
Conversion ConversionOf(std::int32_t area, std::int32_t base) {
  switch (area) {
    case 1:
      if (base == 31174) return Conversion::kReadInstead;
      if (base == 31178) return Conversion::kSkip;
      if (base == 41219 || base == 41265 || base == 41267 || base == 41281 || base == 41285 || base == 41300)
        return Conversion::kBinary;
      return Conversion::kNone;
    case 2:
    case 38:
      if (area == 2 && base == 41003) return Conversion::kFromArea1;
      if (base == 41017 || (area == 2 && base == 41020)) return Conversion::kDecimal;
      if (base == 41021 || base == 42003 ||
          (area == 2 && (base == 43031 || base == 43071 || base == 43106 || base == 43130)))
        return Conversion::kHex;
      if (base == 42013 || base == 42014) return Conversion::kScaled;
      if (base == 42017) return Conversion::kHundredths;
      return Conversion::kNone;
    case 27: return base == 20207 ? Conversion::kDecimal : Conversion::kNone;
    default: return Conversion::kNone;
  }
}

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

// The value of a whole text in a radix; false for an empty text, characters
// left over or a value beyond 32 bits.
bool ParseWhole(const std::string& text, int radix, std::int64_t* value) {
  if (text.empty() || text.size() > 32) return false;
  std::int64_t v = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= radix) return false;
    v = v * radix + digit;
    if (v > 0xFFFFFFFFLL) return false;
  }
  *value = v;
  return true;
}

std::string Padded(std::string digits, std::size_t width) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string BinaryText(std::uint32_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (value & 1)));
    value >>= 1;
  } while (value != 0);
  return Padded(digits, 8);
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

// The serial number of an axis over all part systems.
std::int32_t SerialAxis(std::int32_t system, std::int32_t axis) {
  std::int32_t serial = axis;
  for (std::int32_t s = 1; s < system && s <= kMaxSystems; ++s) serial += Head().anAxisCount[s - 1];
  return serial;
}

std::int32_t Access(bool write, ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                    std::int32_t system, std::int32_t axis, void* buffer);

}  // namespace

std::int32_t atsyq30GetAxisScale(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int64_t* divisor,
                                 std::int32_t* decimals) {
  std::uint8_t u = 0;
  char letter_text[33] = {}, n_text[33] = {};
  NcTextRecord letter{32, letter_text}, n_record{32, n_text};
  std::int16_t c = 0;
  if (Access(false, h, 266, 0, 1, 0, 0, &u) != 0 || Access(false, h, 89, 0, 1, system, 0, &letter) != 0 ||
      Access(false, h, 53, 0, 1, system, axis, &n_record) != 0 || Access(false, h, 104, 0, 1, system, axis, &c) != 0)
    return kConvertFailed;
  std::int64_t n = 0;
  if (!ParseWhole(n_text, 10, &n)) return kConvertFailed;
  const std::int64_t base = n == 0 && c == 0 && u != 0 ? 10 : 1;
  std::int64_t d = base * (c == 0 ? 2000 : 1000);
  switch (letter_text[0]) {
    case 'A': d /= 10; break;
    case 'B': break;
    case 'C': d *= 10; break;
    default: return kConvertFailed;
  }
  *divisor = d;
  *decimals = static_cast<std::int32_t>(std::to_string(d).size()) - 1;
  return kAtsifOk;
}

namespace {

std::int32_t Access(bool write, ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                    std::int32_t system, std::int32_t axis, void* buffer) {
  const char* name = write ? "kvoSetData" : "kvoGetData";
  const auto fn = NcApi<XncDataFn>(write ? "xncWriteData" : "xncReadData");
  ItemRow row{};
  if (fn == nullptr || GetNcItemDef(h, item, &row) != 0) {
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
  const Conversion conversion = ConversionOf(row.section, row.base);
  if (conversion == Conversion::kSkip) return kAtsifOk;
  std::int32_t area = row.section;
  std::int32_t base = row.base;
  std::int32_t type = row.type;
  if (!write && conversion == Conversion::kReadInstead) base = 31213;
  if (!write && conversion == Conversion::kFromArea1) area = 1;
  const bool converted = conversion != Conversion::kNone && conversion != Conversion::kReadInstead &&
                         conversion != Conversion::kFromArea1;
  if (conversion == Conversion::kDecimal) type = 3;
  if (conversion == Conversion::kHundredths) type = 2;
  std::uint8_t work[8] = {};
  void* sent = buffer;
  if (converted) {
    sent = work;
    if (write) {
      // The caller's text becomes the number the NC keeps.
      const std::string text = TextOf(buffer);
      std::int64_t value = 0;
      switch (conversion) {
        case Conversion::kBinary:
          if (!ParseWhole(text, 2, &value)) return kConvertFailed;
          break;
        case Conversion::kHex:
          if (!ParseWhole(text, 16, &value)) return kConvertFailed;
          break;
        case Conversion::kDecimal: {
          const bool negative = !text.empty() && text[0] == '-';
          if (!ParseWhole(negative ? text.substr(1) : text, 10, &value)) return kConvertFailed;
          if (negative) value = -value;
          if (value < INT32_MIN || value > INT32_MAX) return kOutOfRange;
          break;
        }
        case Conversion::kHundredths:
        case Conversion::kScaled: {
          char* end = nullptr;
          const double parsed = std::strtod(text.c_str(), &end);
          if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(parsed)) return kConvertFailed;
          if (conversion == Conversion::kHundredths) {
            const double v = std::round(parsed * 100);
            if (v < -32768 || v > 32767) return kOutOfRange;
            value = static_cast<std::int64_t>(v);
          } else {
            std::int64_t divisor = 1;
            std::int32_t decimals = 0;
            if (atsyq30GetAxisScale(h, system, axis, &divisor, &decimals) != 0) return kConvertFailed;
            const double scale = std::pow(10.0, decimals);
            const double v = static_cast<double>(divisor / static_cast<std::int64_t>(scale)) *
                             std::trunc(scale * parsed);
            if (v < INT32_MIN || v > INT32_MAX) return kOutOfRange;
            value = static_cast<std::int64_t>(v);
          }
          break;
        }
        default: break;
      }
      SetWork(work, type, value);
    }
  }
  const std::uint32_t address = Yq30Address(machine, system, axis);
  const std::int32_t subsection = base + offset;
  const std::int32_t rc = fn(nullptr, address, area, subsection, sent, type);
  if (rc == 0 && converted && !write) {
    // The NC's number becomes the text the caller expects.
    const std::int64_t value = WorkValue(work, type);
    std::string text;
    switch (conversion) {
      case Conversion::kBinary: text = BinaryText(static_cast<std::uint32_t>(value) & 0xFF); break;
      case Conversion::kDecimal: text = std::to_string(value); break;
      case Conversion::kHex: {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(value) & (type == 2 ? 0xFFFFu : ~0u));
        text = Padded(digits, 4);
        break;
      }
      case Conversion::kHundredths: {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.2lf", static_cast<double>(value) / 100);
        text = digits;
        break;
      }
      case Conversion::kScaled: {
        std::int64_t divisor = 1;
        std::int32_t decimals = 0;
        if (atsyq30GetAxisScale(h, system, axis, &divisor, &decimals) != 0) return kConvertFailed;
        const double scale = std::pow(10.0, decimals);
        const double v = std::floor(static_cast<double>(value) / static_cast<double>(divisor) * scale + 0.5) / scale;
        char digits[48];
        std::snprintf(digits, sizeof digits, "%.*lf", decimals, v);
        text = digits;
        break;
      }
      default: break;
    }
    PutText(buffer, text);
  }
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
  const auto fn = NcApi<XncIoctlFn>("xncIoctl");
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
  if (const auto activate = NcApi<CommActivateFn>("kvoCommActivate")) activate(nullptr, 0x01000000, 4);
  std::int32_t unused = 0;
  atsyq30Ioctl(-1, &unused, 1, 14);
  const std::int32_t rc = atscWrapFreeLibrary(module);
  SetApiModule(nullptr);
  return rc;
}

}  // namespace atsif
