// Device names: IPv4 addresses, the bus name, PLC-network routes, file kinds.
#include <cstring>

#include "DevMgr/devhub_rules.h"
#include "platform/numbers.h"

namespace devhub {

// A field filled to its full width has no terminator, hence the bounded length. The view points
// into the field and must not outlive it.
std::string_view FieldText(const char* field, std::size_t width) { return {field, strnlen(field, width)}; }

// Cuts the text at width and zeroes the rest, so no old bytes remain. With width 5, "ABC" is
// followed by two zeros, while "ABCDE" fills the field with no terminator.
void SetField(char* field, std::size_t width, const char* text) {
  const std::size_t n = strnlen(text, width);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, width - n);
}

namespace {

// The fields of text between separators; empty fields are kept.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // There is at least one field: empty text gives one empty field, and "a//b" gives three. The
  // views point into the caller's text.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// A decimal number of one or more digits up to limit.
std::optional<int> SmallNumber(std::string_view digits, int limit) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after each digit, so a long run of digits stops before value can overflow. With limit
    // 255, "256" goes 2, 25, 256 and is refused; "007" is 7.
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

bool IsIPv4(std::string_view text) {
  // Four fields of three digits and three dots make 15 characters at most.
  if (text.size() >= 16) return false;
  const auto fields = Split(text, '.');
  if (fields.size() != 4) return false;
  for (std::string_view field : fields)
    if (field.size() >= 4 || !SmallNumber(field, 254)) return false;
  return true;
}

std::optional<std::uint32_t> IPv4Value(std::string_view text) {
  if (!IsIPv4(text)) return std::nullopt;
  std::uint32_t value = 0;
  for (std::string_view field : Split(text, '.')) value = value << 8 | static_cast<std::uint32_t>(*SmallNumber(field, 254));
  return value;
}

std::int32_t CommKindOfName(const char* name) {
  if (name == nullptr) return kDvCommOther;
  const std::string_view text(name);
  if (IsIPv4(text)) return kDvCommEthernet;
  if (text == kBusName) return kDvCommBus;
  // Only the prefix is tested, so a name of this kind can still be refused by ParseRoute.
  if (text.substr(0, 7) == "KVOSEC:") return kDvCommRoute;
  return kDvCommOther;
}

std::optional<_stDvKvosecInfo> ParseRoute(std::string_view text) {
  const auto fields = Split(text, '/');
  if (fields.empty() || fields[0] != "KVOSEC:") return std::nullopt;
  _stDvKvosecInfo route{};
  route.bR = 8;
  route.bN = 0;
  route.bP = 255;
  route.bM = 2;
  bool have_ip = false;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    // Refuses a doubled or trailing slash, and makes field[0] below valid.
    if (field.empty()) return std::nullopt;
    const std::string_view value = field.substr(1);
    if (field[0] == 'I') {
      // Text as long as szIP itself is accepted and then has no terminator, so readers go through
      // FieldText.
      if (value.size() > sizeof(route.szIP)) return std::nullopt;
      std::memset(route.szIP, 0, sizeof(route.szIP));
      std::memcpy(route.szIP, value.data(), value.size());
      have_ip = true;
      continue;
    }
    const auto number = SmallNumber(value, 255);
    if (!number) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(*number);
    switch (field[0]) {
      case 'R': route.bR = byte; break;
      case 'N': route.bN = byte; break;
      case 'P': route.bP = byte; break;
      case 'M': route.bM = byte; break;
      default: return std::nullopt;
    }
  }
  if (!have_ip) return std::nullopt;
  return route;
}

// P is 1 to 120 or exactly 255, the default of ParseRoute. The address text is first checked here.
bool RouteInRange(const _stDvKvosecInfo& r) {
  return r.bR >= 1 && r.bR <= 10 && r.bN < 240 && ((r.bP >= 1 && r.bP <= 120) || r.bP == 255) && r.bM >= 2 &&
         r.bM <= 4 && IsIPv4(FieldText(r.szIP, sizeof(r.szIP)));
}

std::string CanonicalRoute(const _stDvKvosecInfo& r) {
  return platform::FormatC("KVOSEC:/R%d/N%d/P%d/M%d/I", r.bR, r.bN, r.bP, r.bM) +
         std::string(FieldText(r.szIP, sizeof(r.szIP)));
}

std::int16_t FileKindOfName(const char* name) {
  if (name == nullptr) return kDvKindNone;
  const std::string_view text(name);
  // A plug-in name must match in full, and its index is the kind itself, so reordering
  // kPluginNames changes the kinds.
  for (std::size_t i = 0; i < kPluginNames.size(); ++i)
    if (text == kPluginNames[i]) return static_cast<std::int16_t>(i);
  if (text.size() >= 2 && text[1] == ':') return kDvKindPcFile;
  // A PC path of this machine is an absolute POSIX path.
  if (text.starts_with('/')) return kDvKindPcFile;
  // These prefixes count only at the start of the name, unlike in NameTakesMode.
  if (text.starts_with("NCPRM/")) return kDvKindNcParameter;
  if (text.starts_with("NCFILE/")) return kDvKindNcFile;
  if (text.starts_with("NCMDI/")) return kDvKindNcMdi;
  if (text.starts_with("NCPRG/")) return kDvKindNcProgram;
  return kDvKindNone;
}

}  // namespace devhub
