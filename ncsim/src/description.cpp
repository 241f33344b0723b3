/*
 * Turns the text of a machine description into a MachineDescription and gives up at the first
 * entry it refuses. LoadDescription checks the file's size, reads it and hands the text to
 * ParseDescription, which takes the machine keys, the systems, the PLC axes, the raw items, the
 * files and the tool life in that order. The order matters: the family selects extra checks, and
 * parameter keys are checked against the axes already read. The section readers return false with
 * a message in *error, and LoadDescription puts the file name before it.
 */
#include "ncsim/description.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "ncsim/yq30_rows.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace ncsim {
namespace {

// Limits of what the model holds: a description beyond them is refused.
constexpr std::size_t kMaxSystems = 8;
constexpr std::size_t kMaxAxesPerSystem = 16;
// The PLC-axis system and the spindle system hold at most 16 axes each, as
// every other system: the engine's drive tables have 16 axes per system.
constexpr std::size_t kMaxPlcAxes = 16;
constexpr std::size_t kMaxSpindles = 16;
// 4 << 20 is 4194304 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxDescriptionBytes = 4u << 20;

// Trims spaces around each part and drops the empty ones: "X, Y,,Z " gives X, Y and Z. Spaces
// inside a part and repeated names are kept.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, ',')) {
    const auto b = part.find_first_not_of(' ');
    const auto e = part.find_last_not_of(' ');
    if (b != std::string::npos) parts.push_back(part.substr(b, e - b + 1));
  }
  return parts;
}

// A whole number from -2^31 to 2^32-1 (values above 2^31-1 kept as their
// 32-bit pattern). The range is checked before the conversion, which is
// undefined for a double outside the target type (and for NaN).
std::optional<std::int32_t> Integer(const std::string& text) {
  const auto d = platform::ParseDouble(text);
  // Written as a negated "in range" because comparisons with NaN are false, so a NaN is refused
  // here too.
  if (!d || !(*d >= -2147483648.0 && *d <= 4294967295.0) || *d != std::trunc(*d)) return std::nullopt;
  // The step through 64 bits holds values above the int32 range before they are narrowed:
  // 4294967295 becomes -1.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(*d));
}

// A drive connection number as the NC shows it: 1-8 hexadecimal digits.
std::optional<std::uint32_t> HexNumber(const std::string& text) {
  // Eight digits fill the 32 bits exactly, so the shift below cannot push a digit out.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    // "1a" goes from 1 to 1 * 16 + 10 = 26.
    v = v << 4 | static_cast<std::uint32_t>(digit);
  }
  return v;
}

// "\n" and "\\" in file contents written on one line.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      // "\t" is read as well, and a character without a meaning of its own stands for itself,
      // which is how "\\" becomes one backslash.
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ParseDescription tests for types 5 and 16 by number, so a change here must be made there too.
std::optional<std::int32_t> TypeOfName(const std::string& name) {
  if (name == "int8") return 1;
  if (name == "int16") return 2;
  if (name == "int32") return 3;
  if (name == "double") return 5;
  if (name == "text") return 16;
  return std::nullopt;
}

// A YQ30 keeps its NC parameters in the type of each (an axis parameter per
// axis, a system's parameter for the system only), so the description's
// value must be one.
bool CheckYq30Parameter(std::int32_t number, std::int32_t axis, const std::string& value, const std::string& where,
                        std::string* error) {
  const auto row = yq30rows::ParameterRowOf(number);
  // Axis 0 stands for the system itself, so only a key with "@axis" can fail this test.
  if (axis != 0 && row.area == yq30rows::kSystemArea) {
    *error = where + ": NC parameter " + std::to_string(number) + " is a system's parameter on YQ30 and takes no axis";
    return false;
  }
  if (row.type != 16 && !yq30rows::ParameterNumber(row.type, value)) {
    // Indexed by row.type: a further row type other than 16 needs its name here.
    static constexpr const char* kTypeNames[] = {"", "int8", "int16", "int32"};
    *error = where + ": NC parameter " + std::to_string(number) + " is an " + kTypeNames[row.type] +
             " on YQ30, not \"" + value + "\"";
    return false;
  }
  return true;
}

// The kinds of unit sections: each takes the identity keys of its kind.
enum class UnitKind { kAxis, kPlcAxis, kSpindle };

// Identity texts any unit takes, and those of one kind only.
struct IdentityText {
  const char* key;
  // A pointer to the member the text goes to, so that one loop in ReadIdentityKey can fill every
  // field of the table.
  std::string UnitIdentity::*field;
  bool axis_only;
};
// A further text key needs only a row here. Those with true are refused for PLC axes and spindles.
constexpr IdentityText kIdentityTexts[] = {
    {"IncrementName", &UnitIdentity::increment_name, false},
    {"AxisType", &UnitIdentity::axis_type, false},
    {"AxisCode", &UnitIdentity::axis_code, false},
    {"DriveUnit", &UnitIdentity::drive_unit, false},
    {"PowerSupply", &UnitIdentity::power_supply, false},
    {"DisplayName", &UnitIdentity::display_name, false},
    {"Tandem", &UnitIdentity::tandem, true},
    {"NameSuffix", &UnitIdentity::name_suffix, true},
};

// Identity numbers: flags (0 or 1) and bytes (0-255).
struct IdentityNumber {
  const char* key;
  std::int32_t UnitIdentity::*field;
  // Highest value allowed, itself included; the lowest is 0 for each row.
  std::int32_t high;
  bool spindle_only;
};
constexpr IdentityNumber kIdentityNumbers[] = {
    {"CounterClockwise", &UnitIdentity::counter_clockwise, 1, false},
    {"Detached", &UnitIdentity::detached, 1, false},
    {"TappingByte", &UnitIdentity::tapping, 255, true},
    {"SpFlag", &UnitIdentity::sp_flag, 255, true},
    {"Gear", &UnitIdentity::gear, 255, true},
};

// kTaken means the value is stored, kRefused that *error is set and reading must stop. kOther
// leaves the key to the caller.
enum class KeyRead { kOther, kTaken, kRefused };

// Reads an identity key of a unit section; kOther for any other key.
KeyRead ReadIdentityKey(const std::string& section, UnitKind kind, const std::string& key, const std::string& value,
                        UnitIdentity& identity, std::string* error) {
  for (const auto& t : kIdentityTexts) {
    if (key != t.key) continue;
    if (t.axis_only && kind != UnitKind::kAxis) {
      *error = "section [" + section + "]: " + key + " is a key of the axes of a part system";
      return KeyRead::kRefused;
    }
    identity.*t.field = value;
    return KeyRead::kTaken;
  }
  for (const auto& n : kIdentityNumbers) {
    if (key != n.key) continue;
    // Refused rather than passed on as kOther, since ReadUnit would then file a "Gear = 2" of an
    // axis among the mechanics.
    if (n.spindle_only && kind != UnitKind::kSpindle) {
      *error = "section [" + section + "]: " + key + " is a key of the spindles";
      return KeyRead::kRefused;
    }
    const auto v = Integer(value);
    if (!v || *v < 0 || *v > n.high) {
      *error = "section [" + section + "]: " + key + " must be a number from 0 to " + std::to_string(n.high);
      return KeyRead::kRefused;
    }
    identity.*n.field = *v;
    return KeyRead::kTaken;
  }
  return KeyRead::kOther;
}

// Fills one unit from its section. The identity keys get the first look at each key, then come the
// servo parameters, SpindleFlag and Connection; what is left over must be a number and goes into
// mechanics under its own name.
bool ReadUnit(const platform::ProfileDocument& doc, const std::string& section, UnitKind kind, AxisDescription& axis,
              std::string* error) {
  axis.drive = doc.Value(section, "Drive").value_or("");
  axis.motor = doc.Value(section, "Motor").value_or("");
  axis.detector = doc.Value(section, "Detector").value_or("");
  axis.drive_version = doc.Value(section, "DriveVersion").value_or("");
  for (const auto& key : doc.KeyNames(section)) {
    const auto value = doc.Value(section, key).value_or("");
    const KeyRead identity = ReadIdentityKey(section, kind, key, value, axis.identity, error);
    if (identity == KeyRead::kRefused) return false;
    if (identity == KeyRead::kTaken) continue;
    // Two letters and three digits: SV013 sets entry 13. SV and SP keys share one map, so SP013
    // would set the same entry. A shorter key such as SV1 does not match and is read as mechanics.
    if (key.size() == 5 && (key.rfind("SV", 0) == 0 || key.rfind("SP", 0) == 0)) {
      const auto number = Integer(key.substr(2));
      const auto v = Integer(value);
      if (!number || *number < 1 || *number > 256 || !v) {
        *error = "section [" + section + "]: " + key + " is not a parameter number 001-256 with an integer value";
        return false;
      }
      axis.servo_parameters[*number] = *v;
    } else if (key == "SpindleFlag") {
      if (value != "0" && value != "1") {
        *error = "section [" + section + "]: SpindleFlag must be 0 or 1";
        return false;
      }
      axis.spindle_flag = value;
    } else if (key == "Connection") {
      axis.connection = HexNumber(value);
      if (!axis.connection) {
        *error = "section [" + section + "]: Connection is not a hexadecimal number of 1-8 digits";
        return false;
      }
    } else if (key != "Drive" && key != "Motor" && key != "Detector" && key != "DriveVersion") {
      // The four texts read at the top are kept out of this branch, as they need not be numbers.
      const auto v = platform::ParseDouble(value);
      if (!v) {
        *error = "section [" + section + "]: " + key + " is not a number";
        return false;
      }
      axis.mechanics[key] = *v;
    }
  }
  return true;
}

// Every tandem partner is an axis of the same system other than the axis
// itself, and each axis is in one pair at most.
bool CheckTandemPairs(const SystemDescription& system, const std::string& section, std::string* error) {
  // Holds for each axis the number of its partner counted from 1, with 0 for an axis not yet in a
  // pair.
  std::vector<std::int32_t> partner(system.axes.size(), 0);
  for (std::size_t a = 0; a < system.axes.size(); ++a) {
    const std::string& name = system.axes[a].identity.tandem;
    if (name.empty()) continue;
    // Finds the first axis of that name, the same one NamedTandemPartner finds later.
    const auto it = std::find_if(system.axes.begin(), system.axes.end(),
                                 [&name](const AxisDescription& axis) { return axis.name == name; });
    const std::string where = section + ": axis " + system.axes[a].name + " names the tandem partner \"" + name + "\"";
    if (it == system.axes.end() || it == system.axes.begin() + static_cast<std::ptrdiff_t>(a)) {
      *error = where + ", which is no other axis of the system";
      return false;
    }
    const auto b = static_cast<std::size_t>(it - system.axes.begin());
    // True when axis i is free or already paired with j, so X may name Y while Y names X.
    const auto pair = [&partner](std::size_t i, std::size_t j) {
      return partner[i] == 0 || partner[i] == static_cast<std::int32_t>(j + 1);
    };
    // Both sides are tested. If X names Y and Z then names Y, Y already holds partner 1 and not 3,
    // so the description is refused.
    if (!pair(a, b) || !pair(b, a)) {
      *error = where + ", but one of them is already in another pair";
      return false;
    }
    partner[a] = static_cast<std::int32_t>(b + 1);
    partner[b] = static_cast<std::int32_t>(a + 1);
  }
  return true;
}

// A ZK5Y keeps the tandem bits of all systems in one word by serial axis.
bool CheckZk5yTandemAxes(const MachineDescription& m, std::string* error) {
  constexpr std::size_t kBits = 32;
  // Runs on from system to system: after two systems of 16 axes, the first axis of the third is
  // 33. TandemPartner finds a pair from either side, so an axis that is only named by its partner
  // counts as well.
  std::size_t serial = 0;
  for (const auto& system : m.systems)
    for (std::size_t a = 0; a < system.axes.size(); ++a)
      if (++serial > kBits && TandemPartner(system, a) != 0) {
        *error = "axis " + system.axes[a].name + ": a ZK5Y keeps tandem pairs among its first 32 axes only";
        return false;
      }
  return true;
}

// A byte of [Machine] or [System<n>]: 0-255; `*value` is kept when the key
// is not there.
bool ReadByte(const platform::ProfileDocument& doc, const std::string& section, const char* key,
              std::int32_t* value, std::string* error) {
  const auto text = doc.Value(section, key);
  // A missing key is no failure, which lets the caller's default stand.
  if (!text) return true;
  const auto v = Integer(*text);
  if (!v || *v < 0 || *v > 255) {
    *error = "[" + section + "] " + key + " must be a number from 0 to 255";
    return false;
  }
  *value = *v;
  return true;
}

// The NC-wide keys of what the NC is made of.
bool ReadMakeUp(const platform::ProfileDocument& doc, MachineDescription& m, std::string* error) {
  if (!ReadByte(doc, "Machine", "Ready", &m.ready, error) ||
      !ReadByte(doc, "Machine", "InfoByte", &m.info_byte, error) ||
      !ReadByte(doc, "Machine", "FirstGroupSystems", &m.first_group_systems, error) ||
      !ReadByte(doc, "Machine", "SecondGroupSystems", &m.second_group_systems, error))
    return false;
  // Assigned only when the key is there, so that without it the field keeps its default instead of
  // taking the local 0.
  if (doc.Value("Machine", "SamplingCycle")) {
    std::int32_t cycle = 0;
    if (!ReadByte(doc, "Machine", "SamplingCycle", &cycle, error)) return false;
    m.sampling_cycle = cycle;
  }
  // Kept as text, so leading zeros stay. A missing key means "0", but a key with an empty value is
  // refused below.
  m.name_suffix_switch = doc.Value("Machine", "NameSuffixSwitch").value_or("0");
  const std::string& bits = m.name_suffix_switch;
  if (bits.empty() || bits.size() > 32 || bits.find_first_not_of("01") != std::string::npos) {
    *error = "[Machine] NameSuffixSwitch must be a base-2 number of 1-32 digits";
    return false;
  }
  return true;
}

// Reads a key "a.b", "a.b@c" or "a.b@c.d" of decimal numbers (digits only,
// each at most 2^31 - 1); the number of fields read (2, 3 or 4), 0 for a key
// of any other form.
int ReadDottedKey(const std::string& key, std::uint32_t (&out)[4]) {
  // The lambdas share this position: number reads digits from it and next steps over one expected
  // character. Fields that the key does not have are left as the caller set them, which is how
  // callers give their defaults.
  std::size_t at = 0;
  const auto number = [&key, &at](std::uint32_t& value) {
    const std::size_t start = at;
    // 64 bits leave room for the one step that passes 2^31 - 1; the loop stops right after it and
    // the number is refused.
    std::uint64_t v = 0;
    while (at < key.size() && key[at] >= '0' && key[at] <= '9' && v <= 0x7fffffff) v = v * 10 + (key[at++] - '0');
    value = static_cast<std::uint32_t>(v);
    return at > start && v <= 0x7fffffff && (at == key.size() || key[at] < '0' || key[at] > '9');
  };
  const auto next = [&key, &at](char c) { return at < key.size() && key[at] == c ? (++at, true) : false; };
  if (!number(out[0]) || !next('.') || !number(out[1])) return 0;
  if (at == key.size()) return 2;
  if (!next('@') || !number(out[2])) return 0;
  if (at == key.size()) return 3;
  if (!next('.') || !number(out[3])) return 0;
  return at == key.size() ? 4 : 0;
}

// [ToolLife] group.tool[@system] = value,value,... (at most 16 values of at
// most 16 characters each).
bool ReadToolLife(const platform::ProfileDocument& doc, MachineDescription& m, std::string* error) {
  for (const auto& key : doc.KeyNames("ToolLife")) {
    const std::string value = doc.Value("ToolLife", key).value_or("");
    // The third number is preset to 1, so a key without "@system" belongs to system 1.
    std::uint32_t n[4] = {0, 0, 1, 0};
    const int fields = ReadDottedKey(key, n);
    const std::uint32_t group = n[0], tool = n[1], system = n[2];
    ToolLifeEntry e;
    std::istringstream in(value);
    // Unlike SplitList, this keeps spaces and empty values, as the place of a value counts: "1,,2"
    // is three values. A comma at the end adds none.
    for (std::string part; std::getline(in, part, ',');) e.values.push_back(part);
    const bool long_value =
        std::any_of(e.values.begin(), e.values.end(), [](const std::string& v) { return v.size() > 16; });
    if ((fields != 2 && fields != 3) || group > 0x7fffffff || tool > 0x7fffffff || system > 255 ||
        e.values.size() > 16 || long_value) {
      *error = "[ToolLife]: \"" + key + " = " + value +
               "\" is not group.tool[@system] = at most 16 values of at most 16 characters";
      return false;
    }
    e.system = static_cast<std::int32_t>(system);
    e.group = static_cast<std::int32_t>(group);
    e.tool = static_cast<std::int32_t>(tool);
    m.tool_life.push_back(std::move(e));
  }
  return true;
}

}  // namespace

std::optional<MachineDescription> ParseDescription(const std::string& text, std::string* error) {
  std::string ignored;
  // Lets the code below write to *error without testing for null each time.
  if (!error) error = &ignored;
  const auto doc = platform::ProfileDocument::Parse(text);
  MachineDescription m;
  m.family = doc.Value("Machine", "Family").value_or("");
  if (m.family != "ZK3" && m.family != "ZK5" && m.family != "ZK5Y" && m.family != "YQ30") {
    *error = "[Machine] Family must be ZK3, ZK5, ZK5Y or YQ30, not \"" + m.family + "\"";
    return std::nullopt;
  }
  m.name = doc.Value("Machine", "Name").value_or("");
  m.software_version = doc.Value("Machine", "SoftwareVersion").value_or("");
  m.model_text = doc.Value("Machine", "ModelText").value_or("");
  // Falls back on the software version, so that has to be read before it.
  m.discovery_version = doc.Value("Machine", "DiscoveryVersion").value_or(m.software_version);
  m.serial = doc.Value("Machine", "Serial").value_or("");
  if (const auto size = doc.Value("Machine", "DiskSize")) {
    const auto d = platform::ParseDouble(*size);
    if (!d || *d < 0 || *d > 1e12) {
      *error = "[Machine] DiskSize is not a size in bytes";
      return std::nullopt;
    }
    m.disk_size = static_cast<std::uint64_t>(*d);
  }
  // Only the exact text "1" switches this on; other values count as off and are not refused.
  m.protect_programs = doc.Value("Machine", "Protect").value_or("0") == "1";
  if (!ReadMakeUp(doc, m, error)) return std::nullopt;

  std::size_t spindles = 0;
  // Stops at the first number without a section, so with System1 and System3 alone only System1 is
  // read.
  for (std::size_t s = 1; doc.HasSection("System" + std::to_string(s)); ++s) {
    if (s > kMaxSystems) {
      *error = "more than " + std::to_string(kMaxSystems) + " systems";
      return std::nullopt;
    }
    const std::string section = "System" + std::to_string(s);
    SystemDescription system;
    for (const auto& name : SplitList(doc.Value(section, "Axes").value_or(""))) {
      AxisDescription axis;
      axis.name = name;
      // The section is found by the axis name alone, so axes of the same name in two systems read
      // the same section.
      if (!ReadUnit(doc, "Axis " + name, UnitKind::kAxis, axis, error)) return std::nullopt;
      system.axes.push_back(std::move(axis));
    }
    if (system.axes.size() > kMaxAxesPerSystem) {
      *error = section + " has more than 16 axes";
      return std::nullopt;
    }
    // Tandem partners may name an axis further down the list, so the check waits until the axes of
    // the system are read.
    if (!CheckTandemPairs(system, "[" + section + "]", error) || !ReadByte(doc, section, "Group", &system.group, error))
      return std::nullopt;
    for (const auto& name : SplitList(doc.Value(section, "Spindles").value_or(""))) {
      // Spindles go through the same reader as axes, into a temporary unit whose fields are then
      // copied over. The initializer below goes by position, so its order must follow the members
      // of SpindleDescription.
      AxisDescription unit;
      if (!ReadUnit(doc, "Spindle " + name, UnitKind::kSpindle, unit, error)) return std::nullopt;
      SpindleDescription spindle{name,          unit.drive,      unit.motor,           unit.detector,
                                 unit.drive_version, unit.identity, unit.connection, unit.servo_parameters,
                                 unit.mechanics};
      system.spindles.push_back(std::move(spindle));
    }
    // The limit is for the spindles of all systems together, not for each system.
    spindles += system.spindles.size();
    if (spindles > kMaxSpindles) {
      *error = "more than " + std::to_string(kMaxSpindles) + " spindles";
      return std::nullopt;
    }
    const std::string parameters = "NcParameters " + std::to_string(s);
    // "number" for the system, "number@axis" for one axis of it.
    for (const auto& key : doc.KeyNames(parameters)) {
      const auto at = key.find('@');
      const auto number = Integer(key.substr(0, at));
      // "100@2" is parameter 100 of the second axis, and a plain "100" gets axis 0, the system.
      const auto axis = at == std::string::npos ? std::optional<std::int32_t>(0) : Integer(key.substr(at + 1));
      // Axes are counted from 1 up to the number read for this system. An explicit "@0" is
      // refused, since 0 already means the system.
      if (!number || *number <= 0 || *number > 99999 || !axis || *axis < 0 ||
          *axis > static_cast<std::int32_t>(system.axes.size()) || (at != std::string::npos && *axis == 0)) {
        *error = "[" + parameters + "]: \"" + key + "\" is not a parameter number (or number@axis)";
        return std::nullopt;
      }
      const std::string value = doc.Value(parameters, key).value_or("");
      const std::string where = "[" + parameters + "]: \"" + key + "\"";
      if (m.family == "YQ30" && !CheckYq30Parameter(*number, *axis, value, where, error)) return std::nullopt;
      if (*axis == 0) system.nc_parameters[static_cast<int>(*number)] = value;
      else system.axis_nc_parameters[{static_cast<int>(*number), static_cast<int>(*axis)}] = value;
    }
    m.systems.push_back(std::move(system));
  }
  if (m.systems.empty()) {
    *error = "the description has no [System1]";
    return std::nullopt;
  }
  // Needs the serial count over all systems, so it cannot be made inside the loop above.
  if (m.family == "ZK5Y" && !CheckZk5yTandemAxes(m, error)) return std::nullopt;
  for (const auto& name : SplitList(doc.Value("PlcAxes", "Axes").value_or(""))) {
    AxisDescription axis;
    axis.name = name;
    if (!ReadUnit(doc, "PlcAxis " + name, UnitKind::kPlcAxis, axis, error)) return std::nullopt;
    m.plc_axes.push_back(std::move(axis));
    // Tested after each axis is added, so the 17th ends the reading.
    if (m.plc_axes.size() > kMaxPlcAxes) {
      *error = "[PlcAxes] has more than " + std::to_string(kMaxPlcAxes) + " axes";
      return std::nullopt;
    }
  }

  // [Items] section.subsection[@system[.axis]] = type:value
  for (const auto& key : doc.KeyNames("Items")) {
    RawItem item;
    const std::string value = doc.Value("Items", key).value_or("");
    std::uint32_t n[4] = {0, 0, 0, 0};
    const int fields = ReadDottedKey(key, n);
    const std::uint32_t section = n[0], subsection = n[1], system = n[2], axis = n[3];
    // The first colon parts type and value, so a text may hold further colons: "text:a:b" has the
    // value "a:b".
    const auto colon = value.find(':');
    const auto type = colon == std::string::npos ? std::nullopt : TypeOfName(value.substr(0, colon));
    // An integer item's value is a whole number the NC's 32 bits hold, a
    // double item's a finite number.
    const std::string text = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    const auto real = type == 5 ? platform::ParseDouble(text) : std::nullopt;
    // A missing type passes here and is refused by the next test; asking !type first keeps *type
    // from being read when there is none.
    const bool number_ok = !type || *type == 16 || (*type == 5 ? real && std::isfinite(*real) : bool(Integer(text)));
    if (fields == 0 || !type || !number_ok || system > 255 || axis > 16) {
      *error = "[Items]: \"" + key + " = " + value + "\" is not section.subsection[@system[.axis]] = type:value";
      return std::nullopt;
    }
    item.section = static_cast<std::int32_t>(section);
    item.subsection = static_cast<std::int32_t>(subsection);
    item.system = static_cast<std::int32_t>(system);
    item.axis = static_cast<std::int32_t>(axis);
    item.type = *type;
    // The text is kept as written; the conversions above only prove that it can be read as its
    // type.
    item.value = text;
    m.items.push_back(std::move(item));
  }
  for (const auto& key : doc.KeyNames("Files")) m.files[key] = Unescape(doc.Value("Files", key).value_or(""));
  if (!ReadToolLife(doc, m, error)) return std::nullopt;
  return m;
}

// Takes an index from 0 and returns a number from 1, with 0 for no partner. Only the name given by
// the axis itself is followed.
std::int32_t NamedTandemPartner(const SystemDescription& system, std::size_t index) {
  if (index >= system.axes.size()) return 0;
  const std::string& name = system.axes[index].identity.tandem;
  if (name.empty()) return 0;
  for (std::size_t b = 0; b < system.axes.size(); ++b)
    if (system.axes[b].name == name) return static_cast<std::int32_t>(b + 1);
  return 0;
}

// Looks from both sides, so it is enough that one axis of a pair names the other. If X (index 0)
// names Y (index 1), asking for index 1 finds no name of its own, then sees that X points to
// number 2 and returns 1.
std::int32_t TandemPartner(const SystemDescription& system, std::size_t index) {
  if (index >= system.axes.size()) return 0;
  if (const std::int32_t partner = NamedTandemPartner(system, index)) return partner;
  for (std::size_t a = 0; a < system.axes.size(); ++a)
    if (NamedTandemPartner(system, a) == static_cast<std::int32_t>(index + 1)) return static_cast<std::int32_t>(a + 1);
  return 0;
}

std::optional<MachineDescription> LoadDescription(const std::filesystem::path& file, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::error_code ec;
  // With the error code a missing file is reported through *error instead of an exception, and the
  // size is known before anything is read.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxDescriptionBytes) {
    *error = file.string() + ": " + (ec ? ec.message() : "larger than 4 MiB");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  auto m = ParseDescription(text, error);
  // ParseDescription knows nothing of the file, so its name is put before the message here.
  if (!m) *error = file.string() + ": " + *error;
  return m;
}

}  // namespace ncsim
