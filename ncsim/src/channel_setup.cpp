// The ZK families' channel descriptions: index codes, PLC devices and API
// texts in place of an address word.

#include "ncsim/channel_setup.h"

#include <cstdio>
#include <cstdlib>

#include "platform/numbers.h"

namespace ncsim::channels {

namespace {

// Channels are numbered 0 to 7, and each subsection base starts a run of eight: channel k is at
// base + k.
constexpr int kChannels = 8;

// Returns a pointer into the map, good only while the item stays there, or null when the item is
// missing or is not a text (type 16). An empty text still gives a pointer, so callers that need
// content test for that themselves.
const std::string* TextAt(const std::map<ItemKey, ItemValue>& items, std::int32_t subsection) {
  const auto it = items.find(ItemKey{kSection, subsection, 0, 0});
  return it == items.end() || it->second.type != 16 ? nullptr : &it->second.text;
}

// "X12" and the like: the PLC device items' letter index and number (X and
// Y numbered in hexadecimal, M and D in decimal); nullopt for other names.
std::optional<std::pair<int, int>> PlcDevice(const std::string& name) {
  static const std::string kLetters = "XYMD";
  if (name.size() < 2 || kLetters.find(name[0]) == std::string::npos) return std::nullopt;
  char* end = nullptr;
  // "X1F" is letter 1 and number 31, while "D100" is letter 4 and number 100.
  const long n = std::strtol(name.c_str() + 1, &end, name[0] == 'X' || name[0] == 'Y' ? 16 : 10);
  // A character left over refuses the name, so "M1F" is no device. The limit holds for the
  // converted number: X270F (9999) is the last X.
  if (*end != '\0' || n < 0 || n > 9999) return std::nullopt;
  return std::pair{static_cast<int>(kLetters.find(name[0])) + 1, static_cast<int>(n)};
}

// The kind number the NC shows beside a ZK5 kind text.
std::int64_t KindNumber(const std::string& kind) {
  if (kind == "IDX") return 1;
  if (kind == "PLC") return 3;
  if (kind == "API") return 4;
  return 0;
}

// An axis text of a ZK5 channel as a serial axis number (from 1) or a
// spindle number: "$s-NAME", "NAME" (the first axis of that name), "PLCn"
// or "Pn" (a PLC axis), "Sn" (a spindle).
void ResolveAxis(const std::string& text, const AxisNames& names, Described& d) {
  int serial = 0;
  for (std::size_t s = 0; s < names.systems.size(); ++s)
    for (std::size_t a = 0; a < names.systems[s].size(); ++a) {
      // Counts on through all systems: with axes X, Y in the first and X in the second, "X" gives
      // 1 and "$2-X" gives 3.
      ++serial;
      const std::string& name = names.systems[s][a];
      if (text == name || text == platform::FormatC("$%zu-%s", s + 1, name.c_str())) {
        if (d.serial_axis == 0) d.serial_axis = serial;
      }
    }
  // A matching axis name wins over the forms below, so an axis named "S1" is not taken for a
  // spindle.
  if (d.serial_axis != 0) return;
  auto number_after = [&](std::size_t at) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str() + at, &end, 10);
    return at < text.size() && *end == '\0' ? static_cast<int>(n) : 0;
  };
  // "PLC" has to be tried before "P", which would match it too and find no number in "LC2".
  const int plc = text.rfind("PLC", 0) == 0 ? number_after(3) : text.rfind("P", 0) == 0 ? number_after(1) : 0;
  // After the loops serial is the total of the system axes, and PLC axes are numbered on from
  // there: with a total of 5, "P1" is 6.
  if (plc >= 1 && plc <= names.plc_axes) d.serial_axis = serial + plc;
  if (text.rfind("S", 0) == 0) d.spindle = number_after(1);
}

}  // namespace

// Gives each of the eight channels its empty text items; try_emplace leaves an item that is
// already there as it is. The number_view set here decides which items Written will turn into
// numbers.
void Declare(std::map<ItemKey, ItemValue>& items, const std::string& family) {
  if (family == "YQ30") return;
  auto text = [&](std::int32_t subsection, bool number) {
    ItemValue v = ItemValue::Text("", true);
    v.number_view = number;
    items.try_emplace(ItemKey{kSection, subsection, 0, 0}, v);
  };
  for (int k = 0; k < kChannels; ++k) {
    text(kZk3Code + k, true);
    for (const std::int32_t base : {kZk5Kind, kZk5Size, kZk5BitFlag}) text(base + k, true);
    for (const std::int32_t base : {kZk5Text, kZk5Axis, kZk5Bit, kZk5Letter}) text(base + k, false);
  }
}

// Expects the new value to be in the map already and brings the rest in line with it. A 0 in
// channel k's clear word empties the texts of that channel; a text in an item with number_view
// gets its integer worked out.
void Written(const ItemKey& key, std::map<ItemKey, ItemValue>& items, std::int32_t clear_word_subsection) {
  if (key.section != kSection || key.system != 0 || key.axis != 0) return;
  const std::int32_t n = key.subsection;
  if (n >= clear_word_subsection && n < clear_word_subsection + kChannels) {
    const auto it = items.find(key);
    if (it != items.end() && it->second.integer == 0 && it->second.type != 16) {
      const int k = n - clear_word_subsection;
      for (const std::int32_t base : {kZk3Code, kZk5Kind, kZk5Text, kZk5Axis, kZk5Size, kZk5Bit, kZk5BitFlag, kZk5Letter}) {
        const auto c = items.find(ItemKey{kSection, base + k, 0, 0});
        if (c != items.end()) c->second.text.clear(), c->second.integer = 0;
      }
    }
    return;
  }
  auto in = [n](std::int32_t base) { return n >= base && n < base + kChannels; };
  const auto it = items.find(key);
  if (it == items.end() || it->second.type != 16 || !it->second.number_view) return;
  ItemValue& v = it->second;
  if (in(kZk3Code)) {
    // An index code reads back in hexadecimal; a device text has no number.
    v.integer = v.text.empty() || v.text[0] == '/' ? 0 : std::strtoll(v.text.c_str(), nullptr, 16);
  } else if (in(kZk5Kind)) {
    v.integer = KindNumber(v.text);
  } else if (in(kZk5Size) || in(kZk5BitFlag)) {
    v.integer = std::strtoll(v.text.c_str(), nullptr, 10);
  }
}

// A non-empty ZK5 kind decides alone; only without one is the ZK3 code read.
std::optional<Described> Of(const std::map<ItemKey, ItemValue>& items, int k, const AxisNames& names) {
  if (k < 0 || k >= kChannels) return std::nullopt;
  Described d;
  if (const std::string* kind = TextAt(items, kZk5Kind + k); kind && !kind->empty()) {
    const std::string* text = TextAt(items, kZk5Text + k);
    const std::string* axis = TextAt(items, kZk5Axis + k);
    const std::string* size = TextAt(items, kZk5Size + k);
    if (*kind == "IDX") {
      d.kind = Described::kIndex;
      d.signal = text ? static_cast<int>(std::strtol(text->c_str(), nullptr, 16) & 0xFF) : 0;
      if (axis) ResolveAxis(*axis, names, d);
    } else if (*kind == "PLC") {
      d.kind = Described::kPlc;
      if (const auto device = text ? PlcDevice(*text) : std::nullopt) d.plc_letter = device->first, d.plc_number = device->second;
      d.plc_bytes = size ? std::max(1, std::atoi(size->c_str())) : 1;
    } else {
      d.kind = Described::kApi;
    }
    return d;
  }
  const std::string* code = TextAt(items, kZk3Code + k);
  if (!code || code->empty()) return std::nullopt;
  if ((*code)[0] == '/') {
    // "/name", "/name,S" (word) or "/name,D" (double word).
    const auto comma = code->find(',');
    d.kind = Described::kPlc;
    if (const auto device = PlcDevice(code->substr(1, comma == std::string::npos ? std::string::npos : comma - 1)))
      d.plc_letter = device->first, d.plc_number = device->second;
    const std::string suffix = comma == std::string::npos ? std::string() : code->substr(comma);
    d.plc_bytes = suffix == ",S" ? 2 : suffix == ",D" ? 4 : 1;
    return d;
  }
  // The low byte is the signal, the next the axis, the third the spindle, which counts only when
  // the axis byte is 0: "0301" is signal 1 on axis 3, "020001" signal 1 on spindle 2.
  const auto v = static_cast<std::uint32_t>(std::strtoul(code->c_str(), nullptr, 16));
  d.kind = Described::kIndex;
  d.signal = static_cast<int>(v & 0xFF);
  if ((v >> 8) & 0xFF)
    d.serial_axis = static_cast<int>((v >> 8) & 0xFF);
  else
    d.spindle = static_cast<int>((v >> 16) & 0xFF);
  return d;
}

// Sets the integers itself, as Written is not called from here. The size, bit and ZK3 items stay
// as they were.
void Show(std::map<ItemKey, ItemValue>& items, int k, int signal_byte, const std::string& axis) {
  if (k < 0 || k >= kChannels) return;
  auto put = [&](std::int32_t subsection, const std::string& text, std::int64_t number) {
    ItemValue& v = items.try_emplace(ItemKey{kSection, subsection + k, 0, 0}, ItemValue::Text("", true)).first->second;
    v.text = text, v.integer = number;
  };
  char code[8];
  std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(signal_byte) & 0xFFu);
  put(kZk5Kind, "IDX", KindNumber("IDX"));
  put(kZk5Text, code, 0);
  put(kZk5Axis, axis, 0);
}

// Does not create missing items. With the kind empty, Of falls back on the ZK3 code.
void Unshow(std::map<ItemKey, ItemValue>& items, int k) {
  if (k < 0 || k >= kChannels) return;
  for (const std::int32_t base : {kZk5Kind, kZk5Text, kZk5Axis}) {
    const auto it = items.find(ItemKey{kSection, base + k, 0, 0});
    if (it != items.end()) it->second.text.clear(), it->second.integer = 0;
  }
}

// A missing item still gives its line break, so the fields keep their places: signal 5 on axis X
// gives "IDX\n05\nX\n".
std::string Zk5Texts(const std::map<ItemKey, ItemValue>& items, int k) {
  std::string all;
  for (const std::int32_t base : {kZk5Kind, kZk5Text, kZk5Axis}) {
    const std::string* text = TextAt(items, base + k);
    all += (text ? *text : std::string()) + '\n';
  }
  return all;
}

}  // namespace ncsim::channels
