/*
 * Checks a PLC device name against the device table of an NC family and turns it into the NC's
 * device text or, for ZK5, into a bit position. The kind letter selects bit or word rows through
 * KindOf, a row's name must start the given name, and NumberOf reads the rest in the row's radix.
 * The ZK3 and YQ30 tables also limit the number, while ZK5 has no ranges. A name that fits no row
 * gives nullopt, and the functions share nothing but constant tables.
 */
#include "plc_devices.h"

namespace atsif {
namespace {

// The limits are inclusive and compared after conversion, so a highest of 8191 with radix 16
// allows names up to X1FFF.
struct DeviceRow {
  std::string_view name;
  int kind;  // 1 bit, 2 word
  long lowest, highest;
  int radix;
};

// A name may have several rows, one for each number range, and the range decides the kind: T0 to
// T703 and T1000 to T1703 are bits, T2000 and T3000 upwards are words.
constexpr DeviceRow kZk3Devices[] = {
    {"X", 1, 0, 8191, 16},     {"Y", 1, 0, 8191, 16},     {"M", 1, 0, 10239, 10},    {"F", 1, 0, 1023, 10},
    {"L", 1, 0, 511, 10},      {"SM", 1, 0, 1023, 10},    {"SB", 1, 0, 511, 16},     {"SW", 2, 0, 511, 16},
    {"T", 1, 0, 703, 10},      {"T", 1, 1000, 1703, 10},  {"T", 2, 2000, 2703, 10},  {"T", 2, 3000, 3703, 10},
    {"ST", 1, 0, 63, 10},      {"ST", 1, 1000, 1063, 10}, {"ST", 2, 2000, 2063, 10}, {"ST", 2, 3000, 3063, 10},
    {"C", 1, 0, 255, 10},      {"C", 1, 1000, 1255, 10},  {"C", 2, 2000, 2255, 10},  {"C", 2, 3000, 3255, 10},
    {"D", 2, 0, 2047, 10},     {"R", 2, 0, 32767, 10},    {"B", 1, 0, 8191, 16},     {"V", 1, 0, 255, 10},
    {"SD", 2, 0, 1023, 10},    {"W", 2, 0, 8191, 16},
};
static_assert(std::size(kZk3Devices) == 26);

constexpr DeviceRow kYq30Devices[] = {
    {"X", 1, 0, 2815, 16},      {"Y", 1, 0, 3711, 16},      {"M", 1, 0, 8191, 10},      {"F", 1, 0, 127, 10},
    {"L", 1, 0, 255, 10},       {"SM", 1, 0, 127, 10},      {"E", 1, 0, 127, 10},       {"N", 1, 0, 127, 10},
    {"SB", 1, 0, 511, 16},      {"O", 1, 0, 511, 16},       {"SW", 2, 0, 511, 16},      {"Q", 2, 0, 511, 16},
    {"T", 1, 0, 255, 10},       {"T", 1, 1000, 1255, 10},   {"T", 2, 2000, 2255, 10},   {"T", 2, 3000, 3255, 10},
    {"T", 2, 4000, 4255, 10},   {"C", 1, 0, 127, 10},       {"C", 1, 1000, 1127, 10},   {"C", 2, 2000, 2127, 10},
    {"C", 2, 3000, 3127, 10},   {"C", 2, 4000, 4127, 10},   {"D", 2, 0, 8191, 10},      {"R", 2, 0, 9215, 10},
    {"B", 1, 0, 8191, 16},      {"SD", 2, 0, 2047, 10},     {"P", 2, 0, 2047, 10},      {"ZR", 2, 50000, 52399, 10},
    {"W", 2, 0, 8191, 16},      {"Z", 2, 0, 15, 10},
};
static_assert(std::size(kYq30Devices) == 30);

// Has no limits, since the ZK5 check asks only for a known name and a readable number.
struct Zk5Row {
  std::string_view name;
  int kind;
  int radix;
};
constexpr Zk5Row kZk5Devices[] = {
    {"X", 1, 16}, {"Y", 1, 16},  {"M", 1, 10},  {"L", 1, 10},  {"F", 1, 10}, {"SB", 1, 16}, {"B", 1, 16},
    {"SM", 1, 10}, {"V", 1, 10}, {"SW", 2, 16}, {"SD", 2, 10}, {"D", 2, 10}, {"R", 2, 10},  {"W", 2, 16},
};
static_assert(std::size(kZk5Devices) == 14);

// Maps 'b' to bit and both 'c' and 'd' to word; 0 stands for an unknown letter, which the callers
// refuse before any search.
int KindOf(char letter) { return letter == 'b' ? 1 : letter == 'c' || letter == 'd' ? 2 : 0; }

// The whole rest of a name as a number in a radix; nothing for anything
// else (an empty rest, a sign, characters left over, more than 7 digits).
std::optional<long> NumberOf(std::string_view digits, int radix) {
  // Seven digits keep the value within a 32-bit long even in radix 16, where the largest is
  // 268435455.
  if (digits.empty() || digits.size() > 7) return std::nullopt;
  long v = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    // The radix test refuses "A" in a decimal device, so "D1A" is no number while "W1A" is 26.
    if (d < 0 || d >= radix) return std::nullopt;
    v = v * radix + d;
  }
  return v;
}

// A text shorter than the head gives a shorter substring and so compares unequal.
bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

}  // namespace

std::optional<std::string> Zk3PlcDeviceText(std::string_view name, char letter) {
  const int kind = KindOf(letter);
  if (kind == 0) return std::nullopt;
  bool accepted = false;
  for (const DeviceRow& row : kZk3Devices) {
    // The search goes on through rows of the same name: T1005 with 'b' misses the range 0 to 703
    // and is accepted by the row from 1000 to 1703.
    if (!StartsWith(name, row.name) || row.kind != kind) continue;
    // Timers and counters cannot be read as double words, so the whole name is refused at once.
    if (letter == 'd' && (row.name == "T" || row.name == "ST" || row.name == "C")) return std::nullopt;
    const auto number = NumberOf(name.substr(row.name.size()), row.radix);
    if (!number) continue;
    // A double word must start at an even number: D100 passes and D101 is refused.
    if (letter == 'd' && *number % 2 != 0) return std::nullopt;
    if (*number >= row.lowest && *number <= row.highest) {
      accepted = true;
      break;
    }
  }
  if (!accepted) return std::nullopt;
  const std::string device(name);
  // Timer and counter words carry no size: T2005 with 'c' gives "/T2005", while D100 gives
  // "/D100,S" and with 'd' "/D100,D". ParseChannelText reads these suffixes back.
  const bool counter = StartsWith(name, "T") || StartsWith(name, "ST") || StartsWith(name, "C");
  if (letter == 'c' && !counter) return "/" + device + ",S";
  if (letter == 'd') return "/" + device + ",D";
  return "/" + device;
}

// Differs from the ZK3 check in that 'd' also takes T, C and odd numbers, and the size is returned
// beside the text instead of within it.
std::optional<Yq30PlcDevice> Yq30PlcDeviceText(std::string_view name, char letter) {
  const int kind = KindOf(letter);
  if (kind == 0) return std::nullopt;
  bool accepted = false;
  for (const DeviceRow& row : kYq30Devices) {
    if (!StartsWith(name, row.name) || row.kind != kind) continue;
    const std::string_view digits = name.substr(row.name.size());
    // Keeps "ZR50000" away from the row "Z", whose name it also starts with.
    if (row.radix == 10 && (digits.empty() || digits[0] < '0' || digits[0] > '9')) continue;
    const auto number = NumberOf(digits, row.radix);
    if (number && *number >= row.lowest && *number <= row.highest) {
      accepted = true;
      break;
    }
  }
  if (!accepted) return std::nullopt;
  Yq30PlcDevice device;
  // ZR is written with the letter S, so "ZR50000" becomes "/S50000"; other names follow the slash
  // unchanged.
  device.text = StartsWith(name, "ZR") ? "/S" + std::string(name.substr(2)) : "/" + std::string(name);
  // The 0 of a bit device tells Yq30SetChPlcDeviceEntry to send no size.
  device.size = letter == 'c' ? 0xFFFF : letter == 'd' ? -1 : 0;
  return device;
}

// Gives the position of a bit within its byte: M13 gives 5 and X1F, which is 31, gives 7. Word
// devices give 0, so 0 is a valid answer and only nullopt means refused.
std::optional<int> Zk5PlcDeviceBit(std::string_view name, char letter) {
  const int kind = KindOf(letter);
  if (kind == 0) return std::nullopt;
  for (const Zk5Row& row : kZk5Devices) {
    if (row.kind != kind || !StartsWith(name, row.name)) continue;
    const auto number = NumberOf(name.substr(row.name.size()), row.radix);
    if (!number) continue;
    // The same even-number rule for double words as on ZK3.
    if (letter == 'd' && *number % 2 != 0) return std::nullopt;
    return letter == 'b' ? static_cast<int>(*number % 8) : 0;
  }
  return std::nullopt;
}

}  // namespace atsif
