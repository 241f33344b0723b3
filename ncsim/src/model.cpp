/*
 * Plays the NC's side of the wire: a machine description is turned into a table of typed items,
 * and request frames are answered from that table, a file system, a motion model and the modal
 * registrations. HandleFrame decodes a frame, counts it, applies a matching fault and passes it to
 * Handle, whose handlers change the request's own record and blocks; these then travel back as the
 * answer. Reads go through FindItem and PutItem; writes go through FindItem, TakeItem and the
 * motion's refusal before anything is stored. Requests, control calls and Advance share one mutex
 * that is not recursive, so helpers running under it must not call the public methods that lock.
 */
#include "ncsim/model.h"
#include "ncsim/parameter_file.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include "ncsim/identity_items.h"
#include "ncsim/item_layout.h"
#include "ncsim/modal_registrations.h"
#include "ncsim/motion.h"
#include "ncsim/nc_codes.h"
#include "ncsim/yq30_rows.h"
#include "ncvalue/nc_value.h"
#include "platform/clock.h"
#include "platform/numbers.h"

namespace ncsim {
namespace {

// The model's lock as a request or a control call takes it, counted as
// waiting until it has it (Model::RequestsWaiting).
class RequestLock {
 public:
  // The count goes up before the mutex is asked for and down once it is held, so it covers only
  // the wait. Relaxed order is enough because the counter guards no data; the mutex orders what
  // the holder reads and writes.
  RequestLock(std::mutex& mutex, std::atomic<int>& waiting) : mutex_(mutex) {
    waiting.fetch_add(1, std::memory_order_relaxed);
    mutex_.lock();
    waiting.fetch_sub(1, std::memory_order_relaxed);
  }
  ~RequestLock() { mutex_.unlock(); }
  RequestLock(const RequestLock&) = delete;
  RequestLock& operator=(const RequestLock&) = delete;

 private:
  std::mutex& mutex_;
};

using ncwire::ReadU32;
using ncwire::WriteU32;
using Bytes = std::vector<std::uint8_t>;

// Request codes the model answers.
constexpr std::uint32_t kReqIoctl = 1, kReqDiskFree = 263, kReqOpen = 273, kReqClose = 274, kReqCreate = 275,
                        kReqRead = 276, kReqWrite = 277, kReqSeek = 278, kReqRemove = 279, kReqRename = 280,
                        kReqFileControl = 281, kReqOpenDir = 282, kReqReadDir = 283, kReqCloseDir = 285,
                        kReqStat = 286, kReqGetData = 513, kReqSetData = 514, kReqRegistModal = 517,
                        kReqCancelModal = 519, kReqCancelLoopModal = 527, kReqSelectProgram = 774,
                        kReqCallStack = 802;
constexpr std::int32_t kArrayWriteType = 260;
// A text item read never answers more than this.
constexpr std::size_t kMaxItemText = 4096;

// A field past the end of the record reads as 0, so a short record looks like one with zero
// fields. Handlers where 0 is a usable value, such as the axis mask, must check the record's size
// first.
std::uint32_t Word(const ncwire::Request& q, std::size_t offset) {
  return offset + 4 <= q.record.size() ? ReadU32(q.record.data() + offset) : 0;
}

// Text of a packed type 16 item (u32 length, bytes), up to its end mark.
std::optional<std::string> PackedText(const ncwire::Block* block) {
  if (!block || block->bytes.size() < 4) return std::nullopt;
  const std::uint32_t n = ReadU32(block->bytes.data());
  // The 4 is taken from the block's size, which was just checked to be at least 4, instead of
  // being added to n, where a huge length could wrap and pass. The length word is an upper bound
  // only: with n = 10 and an end mark after 3 bytes the text has 3 characters.
  if (n > block->bytes.size() - 4) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(block->bytes.data() + 4);
  return std::string(text, strnlen(text, n));
}

// A raw text block with its end mark (disk free).
std::optional<std::string> RawText(const ncwire::Block* block) {
  if (!block || block->bytes.empty()) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(block->bytes.data());
  return std::string(text, strnlen(text, block->bytes.size()));
}

bool IsTextWire(std::int32_t type) { return type >= 16 && type <= 19; }
// Zero means that the type has no fixed size. That holds for the text types and type 20 as well as
// for unknown types, so a caller that gets 0 still has to tell these apart.
std::size_t ScalarSize(std::int32_t type) {
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: case 5: return 8;
    case 6: return 16;
    default: return 0;
  }
}

// The image of a stored value in its own type (ncvalue form).
Bytes ImageOf(const ItemValue& v) {
  // Numbers are laid out low byte first. Whatever is not type 1, 2, 3 or 5 is taken as text, and
  // its length word here counts the characters without an end mark, unlike the length PutItem
  // writes into an answer.
  Bytes b;
  switch (v.type) {
    case 1: b.push_back(static_cast<std::uint8_t>(v.integer)); break;
    case 2: {
      const auto x = static_cast<std::uint16_t>(v.integer);
      b = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8)};
      break;
    }
    case 3: b.resize(4); WriteU32(b.data(), static_cast<std::uint32_t>(v.integer)); break;
    case 5: b.resize(8); std::memcpy(b.data(), &v.real, 8); break;
    default:
      b.resize(4 + v.text.size());
      WriteU32(b.data(), static_cast<std::uint32_t>(v.text.size()));
      std::memcpy(b.data() + 4, v.text.data(), v.text.size());
  }
  return b;
}

// Writes one answer item of `wire` type at `slot` (room bytes left in the
// block). For texts the read form at the slot gives the caller's length;
// the answer's length word is the text's length with its end mark, and only
// what fits the room is written. Returns the bytes used or a negative code.
std::int64_t PutItem(const ItemValue& value, std::int32_t wire, std::uint8_t* slot, std::size_t room) {
  // A text with a number view answers its kept number to scalar types and its characters to text
  // types: bits "101" read as 5 in wire type 3 and as "101" in type 16. The second call gets a
  // type 3 value, so it cannot come back to this branch.
  if (value.type == 16 && value.number_view && ScalarSize(wire) != 0)
    return PutItem(ItemValue::Integer(3, value.integer), wire, slot, room);
  if (value.type == 16 && value.decimal_view && ScalarSize(wire) != 0) {
    const auto number = platform::ParseDouble(value.text);
    if (!number) return kDataReadType;
    if (wire == 5) return PutItem(ItemValue::Real(*number), wire, slot, room);
    // An integer type takes whole numbers only: "2.5" answers as 2.5 in wire type 5 but is refused
    // in type 3 instead of being rounded. The size limit is the largest unsigned 32 bit number,
    // since the value is next stored in 32 bits.
    if (*number != std::trunc(*number) || std::fabs(*number) > 4294967295.0) return kDataReadType;
    return PutItem(ItemValue::Integer(3, static_cast<std::int64_t>(*number)), wire, slot, room);
  }
  const Bytes image = ImageOf(value);
  if (const std::size_t size = ScalarSize(wire); size != 0) {
    if (room < size) return kDataBadRequest;
    // The conversion goes into a local buffer as large as the widest scalar, so a failed one
    // leaves the caller's slot as it was and only the type's own size is copied on success.
    std::uint8_t out[16] = {};
    if (ncvalue::ConvertValue(value.type, image, wire, out) != ncvalue::kOk) return kDataReadType;
    std::memcpy(slot, out, size);
    return static_cast<std::int64_t>(size);
  }
  std::size_t head = 4;
  char text[kMaxItemText + 1] = {};
  std::int32_t rc;
  if (IsTextWire(wire)) {
    if (room < 4) return kDataBadRequest;
    ncvalue::TextValue out{static_cast<std::int32_t>(sizeof text), text};
    rc = ncvalue::ConvertValue(value.type, image, wire, &out);
  } else if (wire == 20) {
    head = 12;
    if (room < 12) return kDataBadRequest;
    // The slot is read before it is written: its first five bytes and the word at offset 8
    // describe the wanted format. That same word at offset 8 later receives the answer's length,
    // because head is 12 and the length goes to head - 4.
    ncvalue::FormattedValue out{static_cast<std::int16_t>(slot[0] | slot[1] << 8),
                                static_cast<std::int16_t>(slot[2] | slot[3] << 8), slot[4],
                                static_cast<std::int32_t>(ReadU32(slot + 8)), text};
    // A capacity that is not positive or is over the limit becomes the limit itself. The buffer is
    // one byte longer than the limit and starts as zeros, so strlen below finds an end.
    if (out.capacity <= 0 || out.capacity > static_cast<std::int32_t>(kMaxItemText)) out.capacity = kMaxItemText;
    rc = ncvalue::ConvertValue(value.type, image, wire, &out);
  } else {
    return kDataReadType;
  }
  if (rc == ncvalue::kDestinationTooSmall) return kDataReadType;
  if (rc != ncvalue::kOk) return kDataReadType;
  // The length word tells the full size even when the text is cut. With "ABCD", a head of 4 and 7
  // bytes of room, the word says 5, three characters are written without an end mark, and 7 is
  // returned.
  const std::size_t length = std::strlen(text) + 1;
  WriteU32(slot + head - 4, static_cast<std::uint32_t>(length));
  const std::size_t fits = std::min(length, room - head);
  std::memcpy(slot + head, text, fits);
  return static_cast<std::int64_t>(head + fits);
}

// A number in base 2 without leading zeros ("0" for 0).
std::string BinaryText(std::uint32_t v) {
  // Digits are put in front, lowest bit first: 6 gives 0, then 1, then 1, which reads "110". The
  // test at the loop's end lets 0 still produce its one digit.
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
    v >>= 1;
  } while (v != 0);
  return digits;
}

// The stored value a packed item of `wire` type sets, in the item's own
// type. Returns the bytes the packed item takes, or a negative code.
std::int64_t TakeItem(const std::uint8_t* slot, std::size_t room, std::int32_t wire, ItemValue& value) {
  // The value comes in as a copy of the stored item, and its type and view flags decide how the
  // wire data is converted. On a negative return the copy may not be used. The byte count returned
  // is what WriteData steps by to reach the next packed item.
  std::size_t used = ScalarSize(wire);
  if (IsTextWire(wire) || wire == 20) {
    const std::size_t head = wire == 20 ? 12 : 4;
    if (room < head) return kDataBadRequest;
    // The used size is the head plus the length the caller states: a type 16 item with length 3
    // takes 7 bytes and the next item starts right there. The length is checked against the room
    // before anything is copied.
    used = head + ReadU32(slot + head - 4);
    if (used > room) return kDataBadRequest;
  } else if (used == 0) {
    return kDataWriteType;
  }
  if (used > room) return kDataBadRequest;
  Bytes image(slot, slot + used);
  // The extra byte goes into the copy only. The used size still counts the caller's bytes, so the
  // place of the next item does not shift.
  if (wire == 20) image.push_back(0);  // the text ends inside the image
  if (value.type == 16 && value.number_view && !IsTextWire(wire) && wire != 20) {
    std::int32_t v = 0;
    if (ncvalue::ConvertValue(wire, image, 3, &v) != ncvalue::kOk) return kDataWriteType;
    // Number and text are both renewed, as later reads choose between them by wire type. Writing 5
    // to a binary view gives the text "101"; writing 255 to a number view without it gives "FF".
    value.integer = v;
    value.text = value.binary_view ? BinaryText(static_cast<std::uint32_t>(v))
                                   : platform::FormatC("%X", static_cast<unsigned>(v));
  } else if (value.type == 16 && value.decimal_view && !IsTextWire(wire) && wire != 20) {
    if (wire == 5) {
      double d = 0;
      if (ncvalue::ConvertValue(wire, image, 5, &d) != ncvalue::kOk) return kDataWriteType;
      // Fifteen significant digits keep a decimal number in its usual form: 0.1 is stored as "0.1"
      // and not with the long tail of its binary value.
      value.text = platform::FormatC("%.15g", d);
    } else {
      std::int32_t v = 0;
      if (ncvalue::ConvertValue(wire, image, 3, &v) != ncvalue::kOk) return kDataWriteType;
      value.text = std::to_string(v);
    }
  } else if (value.type == 16) {
    char text[kMaxItemText + 1] = {};
    ncvalue::TextValue out{static_cast<std::int32_t>(sizeof text), text};
    if (ncvalue::ConvertValue(wire, image, 16, &out) != ncvalue::kOk) return kDataWriteType;
    value.text = text;
  } else if (value.type == 5) {
    if (ncvalue::ConvertValue(wire, image, 5, &value.real) != ncvalue::kOk) return kDataWriteType;
  } else {
    std::int32_t v = 0;
    if (ncvalue::ConvertValue(wire, image, 3, &v) != ncvalue::kOk) return kDataWriteType;
    // The value is converted to 32 bits first and then narrowed to the item's own width with its
    // sign: 200 written to a type 1 item is kept as -56, and ImageOf turns that back into the byte
    // 200.
    value.integer = value.type == 1 ? static_cast<std::int8_t>(v) : value.type == 2 ? static_cast<std::int16_t>(v) : v;
  }
  return static_cast<std::int64_t>(used);
}

// Bit 0 stands for axis 1, so mask 5 gives axes 1 and 3. An empty mask gives the single axis 0,
// the row of the system itself; the list is therefore never empty and callers may use its first
// element. The rising order is also the order of the items in an array request.
std::vector<std::int32_t> AxesOfMask(std::uint32_t mask) {
  std::vector<std::int32_t> axes;
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) axes.push_back(bit + 1);
  if (axes.empty()) axes.push_back(0);
  return axes;
}

using Items = std::map<ItemKey, ItemValue>;

// An entry already under the key is replaced, so among the steps of Build the later one wins. The
// offset moves the subsection, for tables that keep a numbered run of rows.
void Put(Items& items, layout::Row row, std::int32_t system, std::int32_t axis, ItemValue v,
         std::int32_t offset = 0) {
  items[ItemKey{row.section, row.subsection + offset, system, axis}] = std::move(v);
}

// A bit field of the NC as its base-2 text. Item 249 shares its row with
// extended basic parameter 21 (item 137), which reads it as its number.
ItemValue BitFieldText(const std::string& bits) {
  ItemValue v = ItemValue::Text(bits, true);
  v.number_view = v.binary_view = true;
  // The number is worked out once from the base-2 digits, so "110" keeps 6 beside its text.
  // TakeItem renews the pair when a number is written.
  v.integer = static_cast<std::int64_t>(std::strtoul(bits.c_str(), nullptr, 2));
  return v;
}

ItemValue Count(std::size_t n) { return ItemValue::Integer(3, static_cast<std::int64_t>(n), false); }
// Connection numbers are kept as upper-case hexadecimal text: 26 reads as "1A".
ItemValue HexText(std::uint32_t number) { return ItemValue::Text(platform::FormatC("%X", number)); }
// The engine's ownership mark (item 80): nobody's at power-on.
ItemValue Unowned() { return ItemValue::Integer(3, 0); }

// The drive connection numbers of the part systems' axes (by serial number),
// the PLC axes and the spindles: the description's, else the next number
// from 1 that is not taken, so that only the units the description pairs
// (a spindle and its C axis) share one.
struct Connections {
  std::vector<std::uint32_t> axes, plc_axes, spindles;
};

Connections ConnectionNumbers(const MachineDescription& d) {
  // The given numbers are collected from the whole machine before any is handed out, or an early
  // axis could take a number that a later one claims. With axes given none, 1 and none, the result
  // is 2, 1 and 3.
  std::set<std::uint32_t> taken;
  auto note = [&taken](const std::optional<std::uint32_t>& number) {
    if (number) taken.insert(*number);
  };
  for (const auto& sys : d.systems) {
    for (const auto& axis : sys.axes) note(axis.connection);
    for (const auto& spindle : sys.spindles) note(spindle.connection);
  }
  for (const auto& axis : d.plc_axes) note(axis.connection);
  std::uint32_t next = 1;
  auto number = [&](const std::optional<std::uint32_t>& given) {
    if (given) return *given;
    while (taken.count(next)) ++next;
    taken.insert(next);
    return next;
  };
  // The lists are flat over all systems, in the order the description names them. PutSystems and
  // PutSpindles index them with their running numbers, so their loops must go through the systems
  // in the same order as these.
  Connections c;
  for (const auto& sys : d.systems)
    for (const auto& axis : sys.axes) c.axes.push_back(number(axis.connection));
  for (const auto& axis : d.plc_axes) c.plc_axes.push_back(number(axis.connection));
  for (const auto& sys : d.systems)
    for (const auto& spindle : sys.spindles) c.spindles.push_back(number(spindle.connection));
  return c;
}

// The NC as a whole: identity texts and counts.
void PutNc(Items& items, const MachineDescription& d) {
  using namespace layout;
  const bool yq30 = IsYq30(d.family);
  std::size_t spindles = 0;
  for (const auto& sys : d.systems) spindles += sys.spindles.size();
  std::size_t part_axes = 0;
  for (const auto& sys : d.systems) part_axes += sys.axes.size();
  Put(items, kSystemCount, 0, 0, Count(d.systems.size()));
  Put(items, kNcAxisCount, 0, 0, Count(part_axes));
  Put(items, yq30 ? yq30::kPlcAxisCount : kPlcAxisCount, 0, 0, Count(d.plc_axes.size()));
  // YQ30 gets no total for the spindles here: PutSystems gives it a count for each system instead.
  if (!yq30) Put(items, kSpindleCount, 0, 0, Count(spindles));
  Put(items, kIdentity, 0, 0, ItemValue::Text(d.model_text));
  Put(items, kSoftwareVersion, 0, 0, ItemValue::Text(d.software_version));
  Put(items, kControllerType, 0, 0, ItemValue::Text(d.family));
  Put(items, kSerialNumber, 0, 0, ItemValue::Text(d.serial));
  if (!yq30) Put(items, kMachineName, 0, 0, ItemValue::Text(d.name));
  Put(items, kProgramProtect, 0, 0, ItemValue::Integer(3, d.protect_programs ? 1 : 0, false));
  // Programs are kept for all systems alike unless the description's
  // [Items] say otherwise.
  if (!yq30) {
    for (std::int32_t k = 0; k < kBasicParamExtCount; ++k)
      Put(items, Row{kBasicParamExt.section, kBasicParamExt.subsection + k}, 0, 0, ItemValue::Integer(3, 0));
    Put(items, kSystemPrograms, 0, 0, BitFieldText("0"));
    Put(items, kSystemProgramsByte, 0, 0, ItemValue::Integer(1, 0, false));
  }
}

// A YQ30 NC parameter in its area and type. A system's value of an axis
// parameter takes the place of the axes' power-on values, so that it
// answers for every axis (the description's values of one axis come after).
void PutYq30Parameter(Items& items, std::int32_t system, std::int32_t number, std::int32_t axis,
                      const std::string& text) {
  const std::int32_t area = yq30rows::ParameterRowOf(number).area;
  const std::int32_t subsection = yq30rows::kParameterBase + number;
  // FindItem tries the exact axis before it falls back to axis 0, so axis rows left in place would
  // hide the system's new value. The range runs from axis 1 up to the next system's axis 0 and
  // needs keys that sort by section, subsection, system and axis.
  if (axis == 0 && area == yq30rows::kAxisArea)
    items.erase(items.lower_bound(ItemKey{area, subsection, system, 1}),
                items.lower_bound(ItemKey{area, subsection, system + 1, 0}));
  items[ItemKey{area, subsection, system, axis}] = yq30rows::ParameterValue(number, text);
}

// An NC parameter of a system (axis 0: every axis of it) or of one axis. The
// ZK families keep a few in NC data rows of their own, the others by their
// number in section 1000, as texts read in any type; the drive connection
// numbers 1021 and 3031 are the connection rows of the axes and spindles.
// YQ30 keeps them all in its areas 1 and 2.
void PutNcParameter(Items& items, const MachineDescription& d, std::int32_t system, std::int32_t number,
                    std::int32_t axis, const std::string& text) {
  using namespace layout;
  if (IsYq30(d.family)) {
    PutYq30Parameter(items, system, number, axis, text);
    return;
  }
  // These two are dropped here because the connection rows are filled from ConnectionNumbers,
  // which has already settled given and free numbers for the whole machine.
  if (number == 1021 || number == 3031) return;
  const auto integer = [&text] { return std::strtoll(text.c_str(), nullptr, 10); };
  // The command type and the absolute/incremental setting of the first
  // system are also the NC's own (system 0), where the engine asks the NC
  // as a whole.
  if (number == 1037 || number == 1076) {
    const ItemValue value = number == 1037 ? ItemValue::Integer(1, integer()) : ItemValue::Integer(3, integer());
    const Row row = number == 1037 ? kCommandType : kAbsInc;
    Put(items, row, system, axis, value);
    // The copy under system 0 is also what FindItem falls back to, so another system that was
    // given no value of its own answers with the first system's.
    if (system == 1 && axis == 0) Put(items, row, 0, 0, value);
    return;
  }
  if (number == 1285) {
    Put(items, kSystemPrograms, system, axis, BitFieldText(text));
    return;
  }
  ItemValue value = ItemValue::Text(text, true);
  // With this view PutItem parses the text when a scalar type is asked for, so "100" reads as text
  // or as the number 100. The key uses the parameter number itself as subsection, which WriteData
  // relies on when it creates one.
  value.decimal_view = true;
  items[ItemKey{kNcParameterSection, number, system, axis}] = value;
}

// The drive texts and SV parameters of an axis by its serial number.
void PutDrive(Items& items, std::int32_t serial, const AxisDescription& axis) {
  using namespace layout;
  Put(items, kDriveType, 0, serial, ItemValue::Text(axis.drive));
  Put(items, kMotorType, 0, serial, ItemValue::Text(axis.motor));
  Put(items, kDetectorType, 0, serial, ItemValue::Text(axis.detector));
  Put(items, kDriveVersion, 0, serial, ItemValue::Text(axis.drive_version));
  // All 256 rows are made, with 0 for numbers the description leaves out, so that reading one of
  // them finds an item. Parameter n sits at offset n - 1.
  for (int number = 1; number <= 256; ++number) {
    const auto it = axis.servo_parameters.find(number);
    Put(items, kServoParameter, 0, serial, ItemValue::Integer(2, it == axis.servo_parameters.end() ? 0 : it->second),
        number - 1);
  }
}

// Each part system: its counts, NC parameters and axes.
void PutSystems(Items& items, const MachineDescription& d, const std::vector<std::uint32_t>& connections) {
  using namespace layout;
  const bool yq30 = IsYq30(d.family);
  // Counts the axes over all systems and is still zero-based while an axis's own rows are written;
  // it goes up at the PutDrive call. For the fourth axis of the machine it is 3 when it picks the
  // connection, and the drive rows then go under serial 4. Moving the increment would shift one of
  // the two.
  std::int32_t serial = 0;
  for (std::size_t s = 0; s < d.systems.size(); ++s) {
    const auto system = static_cast<std::int32_t>(s + 1);
    const auto& sys = d.systems[s];
    Put(items, kAxisCount, system, 0, Count(sys.axes.size()));
    if (yq30) Put(items, yq30::kSpindleCount, system, 0, Count(sys.spindles.size()));
    if (!yq30 && !sys.axes.empty()) Put(items, kHasAxes, system, 1, ItemValue::Integer(3, 1, false));
    for (std::size_t a = 0; a < sys.axes.size(); ++a) {
      const auto& axis = sys.axes[a];
      const auto number = static_cast<std::int32_t>(a + 1);
      Put(items, kAxisName, system, number, ItemValue::Text(axis.name));
      if (!yq30) {
        // The ZK5 family keeps the flag by serial axis (the engine reads its
        // item 267 there), ZK3 and ZK5Y per system and axis.
        if (d.family == "ZK5") Put(items, kSpindleFlag, 0, serial + 1, ItemValue::Text(axis.spindle_flag));
        else Put(items, kSpindleFlag, system, number, ItemValue::Text(axis.spindle_flag));
        Put(items, kConnection, system, number, HexText(connections[static_cast<std::size_t>(serial)]));
        Put(items, kOwnership, system, number, Unowned());
      }
      PutDrive(items, ++serial, axis);
    }
    // System-wide values go first and those of single axes after them. On YQ30 a system-wide axis
    // parameter erases the axis rows, so the other order would lose the single values.
    for (const auto& [number, text] : sys.nc_parameters) PutNcParameter(items, d, system, number, 0, text);
    for (const auto& [key, text] : sys.axis_nc_parameters)
      PutNcParameter(items, d, system, key.first, key.second, text);
  }
}

// The PLC axes, their drives and SV parameters under the serial numbers
// after the part systems' axes.
void PutPlcAxes(Items& items, const MachineDescription& d, const std::vector<std::uint32_t>& connections,
                std::int32_t part_axes) {
  using namespace layout;
  const bool yq30 = IsYq30(d.family);
  for (std::size_t p = 0; p < d.plc_axes.size(); ++p) {
    const auto& axis = d.plc_axes[p];
    const auto number = static_cast<std::int32_t>(p + 1);
    Put(items, kPlcAxisName, 0, number, ItemValue::Text(axis.name));
    if (!yq30) {
      Put(items, kPlcDriveType, 0, number, ItemValue::Text(axis.drive));
      Put(items, kPlcSpindleFlag, 0, number, ItemValue::Text(axis.spindle_flag));
      Put(items, kPlcConnection, 0, number, HexText(connections[p]));
      Put(items, kPlcOwnership, 0, number, Unowned());
    }
    // With 5 axes in the part systems, PLC axis 1 has its drive rows under serial 6, while its
    // name and connection stay under its own number 1.
    PutDrive(items, part_axes + number, axis);
  }
}

// The spindles, numbered over the NC.
void PutSpindles(Items& items, const MachineDescription& d, const std::vector<std::uint32_t>& connections) {
  using namespace layout;
  const bool yq30 = IsYq30(d.family);
  std::int32_t number = 0;
  for (const auto& sys : d.systems) {
    for (const auto& spindle : sys.spindles) {
      // The index takes the number before the increment and the rows below use it after: the first
      // spindle has index 0 in the connections and number 1 in the table. The number runs on from
      // one system to the next.
      const auto index = static_cast<std::size_t>(number++);
      Put(items, kSpindleName, 0, number, ItemValue::Text(spindle.name));
      if (yq30) {
        Put(items, yq30::kSpindleDrive, 0, number, ItemValue::Text(spindle.drive));
      } else {
        Put(items, kSpindleDrive, 0, number, ItemValue::Text(spindle.drive));
        Put(items, kSpindleDriveVersion, 0, number, ItemValue::Text(spindle.drive_version));
        Put(items, kSpindleConnection, 0, number, HexText(connections[index]));
        Put(items, kSpindleOwnership, 0, number, Unowned());
        Put(items, kSpindleDriveCommand, 0, number, ItemValue::Integer(3, 0));
      }
      for (int sp = 1; sp <= 256; ++sp) {
        const auto it = spindle.spindle_parameters.find(sp);
        Put(items, kSpindleParameter, 0, number,
            ItemValue::Integer(2, it == spindle.spindle_parameters.end() ? 0 : it->second), sp - 1);
      }
    }
  }
}

// The items the description gives directly; they take the place of any other.
// Their values were checked as the description was read: an integer item's
// a whole number of 32 bits, a double item's a finite number.
void PutDescribedItems(Items& items, const MachineDescription& d) {
  // Integers pass through a double without loss, as a double holds any 32 bit whole number
  // exactly. Assigning the whole value also replaces the flags an earlier step set on that row.
  for (const auto& raw : d.items) {
    ItemValue v;
    v.type = raw.type;
    if (raw.type == 16) v.text = raw.value;
    else if (raw.type == 5) v.real = platform::ParseDouble(raw.value).value_or(0);
    else v.integer = static_cast<std::int64_t>(platform::ParseDouble(raw.value).value_or(0));
    items[ItemKey{raw.section, raw.subsection, raw.system, raw.axis}] = v;
  }
}

}  // namespace

Model::Model(MachineDescription description, std::filesystem::path fs_root, std::uint64_t seed)
    : description_(std::move(description)),
      fs_(std::move(fs_root), description_.disk_size),
      calendar_start_(platform::CurrentClock().Now()) {
  fs_.set_protected(description_.protect_programs);
  // File requests and ticks call into the file system with the model's mutex held, so this must be
  // CalendarNow and not Calendar, which would lock a second time. The callbacks capture this, so
  // the model has to stay at its address.
  fs_.set_calendar([this] { return CalendarNow(); });
  Build();
  WriteInitialFiles();
  // The ZK families' parameter file shows the parameters as they are when it
  // is read (YQ30 keeps its parameters in areas of its own).
  if (!layout::IsYq30(description_.family)) {
    fs_.set_generated(kParameterFilePath, [this] { return ParameterFileText(description_, items_); });
  }
  motion_ = std::make_unique<Motion>(description_, seed);
  motion_->Declare(items_);
  // Modal data uses the same lookup and conversion as an ordinary read, so both show the same
  // bytes. An empty return means the item is absent or does not convert to the type; Register
  // refuses such a request, and PublishOne leaves the slot alone.
  modal_ = std::make_unique<ModalRegistrations>(
      [this](const ItemKey& key, std::int32_t wire) -> std::optional<std::vector<std::uint8_t>> {
        const auto it = FindItem(key);
        if (it == items_.end()) return std::nullopt;
        std::vector<std::uint8_t> image(kvo::kModalValueBytes, 0);
        const std::int64_t used = PutItem(it->second, wire, image.data(), image.size());
        if (used < 0) return std::nullopt;
        image.resize(static_cast<std::size_t>(used));
        return image;
      });
}

Model::~Model() = default;

// The order decides who wins, since a later step overwrites the rows of an earlier one. The YQ30
// rows come before the systems so that described parameters replace the declared ones, and the
// items given directly come last. The connection numbers are needed by several steps and are made
// first.
void Model::Build() {
  const auto& d = description_;
  const Connections connections = ConnectionNumbers(d);
  PutNc(items_, d);
  if (layout::IsYq30(d.family)) yq30rows::DeclareRows(items_, d, connections.axes, connections.spindles);
  PutSystems(items_, d, connections.axes);
  PutPlcAxes(items_, d, connections.plc_axes, static_cast<std::int32_t>(connections.axes.size()));
  PutSpindles(items_, d, connections.spindles);
  DeclareIdentityItems(items_, d);
  PutDescribedItems(items_, d);
}

// The row found may not be the row asked for, so writers must look at the returned key. For system
// 2, axis 3 of a ZK parameter the search goes to the exact key, then system 2 with axis 0, then
// system 0 with axis 3. YQ30 never falls back to system 0, and where it has a kept row that lookup
// is final, found or not.
std::map<ItemKey, ItemValue>::iterator Model::FindItem(const ItemKey& key) {
  auto it = items_.find(key);
  if (it != items_.end()) return it;
  const bool yq30 = layout::IsYq30(description_.family);
  if (yq30)
    if (const auto kept = yq30rows::KeptRowOf(key)) return items_.find(*kept);
  // A system's NC parameter answers for every axis of the system.
  if (key.axis != 0 && (yq30 ? yq30rows::IsParameterKey(key) : key.section == layout::kNcParameterSection)) {
    it = items_.find(ItemKey{key.section, key.subsection, key.system, 0});
    if (it != items_.end()) return it;
  }
  if (key.system == 0 || yq30) return items_.end();
  return items_.find(ItemKey{key.section, key.subsection, 0, key.axis});
}

void Model::WriteInitialFiles() {
  for (const auto& [nc_path, contents] : description_.files) {
    const auto file = fs_.Resolve(nc_path);
    if (!file) continue;
    std::error_code ec;
    // A file that is already there is left alone, so a root folder used before keeps its changed
    // contents. Paths the file system cannot resolve are passed over without an error.
    if (std::filesystem::exists(*file, ec)) continue;
    std::filesystem::create_directories(file->parent_path(), ec);
    std::ofstream(*file, std::ios::binary) << contents;
  }
}

void Model::AddFault(const Fault& fault) {
  const RequestLock lock(mutex_, waiting_);
  faults_.push_back(fault);
}

void Model::ClearFaults() {
  const RequestLock lock(mutex_, waiting_);
  faults_.clear();
}

std::uint64_t Model::RequestCount(std::uint32_t code) const {
  const RequestLock lock(mutex_, waiting_);
  const auto it = counters_.find(code);
  return it == counters_.end() ? 0 : it->second;
}

void Model::ResetCounters() {
  const RequestLock lock(mutex_, waiting_);
  counters_.clear();
}

std::optional<ItemValue> Model::ReadItem(const ItemKey& key) {
  const RequestLock lock(mutex_, waiting_);
  const auto it = FindItem(key);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

// Looks at the exact key only. ReadItem, in contrast, follows the fallbacks a request gets, so it
// can return a value where this returns none.
std::optional<ItemValue> Model::Item(const ItemKey& key) const {
  const RequestLock lock(mutex_, waiting_);
  const auto it = items_.find(key);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

void Model::SetOperator(bool on) {
  const RequestLock lock(mutex_, waiting_);
  motion_->SetOperator(on);
}

// A control call is stronger than a request: it neither asks whether the item is writable nor
// whether the motion refuses it, and it creates a missing row. It stores under the exact key, so a
// value for one axis does not change the system's row.
void Model::SetItem(const ItemKey& key, const ItemValue& value) {
  const RequestLock lock(mutex_, waiting_);
  items_[key] = value;
  // A parameter set as plain text gets the decimal view, without which PutItem would not parse it
  // for scalar reads the way it does for the described ones.
  if (key.section == layout::kNcParameterSection && value.type == 16) items_[key].decimal_view = true;
  ++item_writes_;
  motion_->Written(key, value, items_);
  modal_->Refresh();
}

bool Model::PublishModalData(const std::string& area_name) {
  const RequestLock lock(mutex_, waiting_);
  return modal_->Publish(area_name);
}

std::size_t Model::ModalRegistrationCount() const {
  const RequestLock lock(mutex_, waiting_);
  return modal_->count();
}

std::string Model::SelectedProgram(std::int32_t system) const {
  const RequestLock lock(mutex_, waiting_);
  const auto it = selected_.find(system);
  return it == selected_.end() ? std::string() : it->second;
}

void Model::Advance(std::uint64_t ticks) {
  // The mutex is taken directly, so a waiting Advance does not show among the waiting requests. It
  // is held for the whole run of ticks: requests see the state before or after the run, and the
  // modal area is refreshed once at its end.
  std::lock_guard lock(mutex_);
  // Counted tick by tick: what the NC writes during them takes their time.
  for (std::uint64_t t = 0; t < ticks; ++t, ++ticks_)
    motion_->Tick(items_, item_writes_, fs_, description_.family, selected_);
  if (ticks) modal_->Refresh();
}

void Model::WithMotion(const std::function<void(Motion&)>& fn) {
  const RequestLock lock(mutex_, waiting_);
  fn(*motion_);
}

std::uint64_t Model::ticks() const {
  const RequestLock lock(mutex_, waiting_);
  return ticks_;
}

std::chrono::system_clock::time_point Model::Calendar() const {
  const RequestLock lock(mutex_, waiting_);
  return CalendarNow();
}

// Needs the mutex held by the caller. The time follows the ticks and not the wall clock: 9000
// ticks after the start it stands one second later, however long they took to run.
std::chrono::system_clock::time_point Model::CalendarNow() const {
  // 9 ticks a millisecond.
  return calendar_start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double, std::milli>(static_cast<double>(ticks_) / 9));
}

std::vector<std::uint8_t> Model::HandleFrame(std::span<const std::uint8_t> frame) {
  auto request = ncwire::DecodeRequest(frame);
  if (!request) return {};
  // Control frames leave before the lock is taken, because the methods they call lock for
  // themselves. They are therefore neither counted nor open to faults.
  if (request->kind == ncwire::kKindControl) return SimulatorControl(*request);
  std::uint32_t delay_ms = 0;
  ncwire::Answer answer;
  {
    const RequestLock lock(mutex_, waiting_);
    // Counted before the faults are looked at, so dropped and refused requests are in the count
    // too.
    ++counters_[request->code];
    if (const Fault* fault = MatchFault(*request)) {
      // The fault is copied because the erase below makes the pointer invalid, while its mode,
      // code and delay are still needed. The pointer's distance from the start of the vector gives
      // the element to erase.
      const Fault f = *fault;
      if (f.mode == FaultMode::kRefuseOnce || f.mode == FaultMode::kDropOnce)
        faults_.erase(faults_.begin() + (fault - faults_.data()));
      if (f.mode == FaultMode::kDropOnce || f.mode == FaultMode::kDropAlways) return {};
      if (f.mode == FaultMode::kRefuseOnce || f.mode == FaultMode::kRefuseAlways) {
        // A refused request never reaches Handle, so nothing is read or changed. The answer
        // carries the record as it came and the fault's code, both as result and as last error.
        answer.result = f.nc_code;
        answer.last_error = static_cast<std::uint32_t>(f.nc_code);
        answer.record = request->record;
        return ncwire::EncodeAnswer(answer);
      }
      delay_ms = f.delay_ms;
    }
    answer = Handle(*request);
  }
  // The delay runs outside the lock, so other connections are answered.
  if (delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  // The request was already carried out before the wait, so during a delay other connections can
  // see its effect although its own answer is still held back.
  return ncwire::EncodeAnswer(answer);
}

// The first match in the order of adding wins. Code 0 fits any request, and a negative section or
// subsection fits any value; these two are compared only for data reads and writes and ignored for
// other codes. The pointer is good only until the fault list changes.
const Fault* Model::MatchFault(const ncwire::Request& q) {
  const bool data = q.code == kReqGetData || q.code == kReqSetData;
  for (const auto& f : faults_) {
    if (f.code != 0 && f.code != q.code) continue;
    if (data && f.section >= 0 && static_cast<std::uint32_t>(f.section) != Word(q, 4)) continue;
    if (data && f.subsection >= 0 && static_cast<std::uint32_t>(f.subsection) != Word(q, 8)) continue;
    return &f;
  }
  return nullptr;
}

ncwire::Answer Model::Handle(ncwire::Request& q) {
  std::int32_t result;
  switch (q.code) {
    case kReqGetData: result = ReadData(q); break;
    case kReqSetData: result = WriteData(q); break;
    case kReqIoctl: result = Control(q); break;
    case kReqSelectProgram: result = SelectProgram(q); break;
    case kReqCallStack: result = CallStack(q); break;
    case kReqRegistModal: case kReqCancelModal: case kReqCancelLoopModal: result = Modal(q); break;
    // The range from open to stat also includes 284, which has no case of its own and gets the
    // unknown request code from the default in FileRequest.
    default: result = (q.code >= kReqOpen && q.code <= kReqStat) || q.code == kReqDiskFree ? FileRequest(q)
                                                                                          : kUnknownRequest;
  }
  ncwire::Answer a;
  a.result = result;
  // Only a negative result is an error. Positive ones carry a value, such as a registration id or
  // the free bytes of a disk, and leave the last error at 0.
  a.last_error = result < 0 ? static_cast<std::uint32_t>(result) : 0;
  a.record = q.record;
  a.blocks = std::move(q.blocks);
  return a;
}

std::int32_t Model::ReadData(ncwire::Request& q) {
  if (q.record.size() < 24) return kDataBadRequest;
  // The system is the second byte of the first word: 0x0200 means system 2. Section, subsection,
  // axis mask and wire type follow at 4, 8, 12 and 16, and WriteData uses the same layout.
  const std::int32_t system = static_cast<std::int32_t>((Word(q, 0) >> 8) & 0xff);
  const ItemKey base{static_cast<std::int32_t>(Word(q, 4)), static_cast<std::int32_t>(Word(q, 8)), system, 0};
  const auto wire = static_cast<std::int32_t>(Word(q, 16));
  ncwire::Block* block = q.BlockAt(20);
  if (!block) return kDataBadRequest;
  const auto axes = AxesOfMask(Word(q, 12));
  if (base.section == kBatchCancelSection) {
    // Batch results are not in the item table: the subsection is the number that the batch write
    // answered. BatchRead removes the result it finds, so a number can be read once.
    const auto text = modal_->BatchRead(base.subsection);
    if (!text || !IsTextWire(wire) || Word(q, 12) != 0) return kDataReadFailed;
    if (PutItem(ItemValue::Text(*text), wire, block->bytes.data(), block->bytes.size()) < 0) return kDataBadRequest;
    block->changed = true;
    return 0;
  }
  // Each axis is looked up before the block is touched, so one missing item fails the read with
  // the block unchanged. The pointers stay good because the table is not changed during a read.
  std::vector<const ItemValue*> values;
  for (std::int32_t axis : axes) {
    ItemKey key = base;
    key.axis = axis;
    const auto it = FindItem(key);
    if (it == items_.end()) return kDataReadFailed;
    values.push_back(&it->second);
  }
  auto& bytes = block->bytes;
  if (axes.size() < 2) {
    const std::int64_t used = PutItem(*values[0], wire, bytes.data(), bytes.size());
    if (used < 0) return static_cast<std::int32_t>(used);
  } else {
    // Array form: wire type, count, then the items back to back.
    if (bytes.size() < 8) return kDataBadRequest;
    std::vector<std::uint32_t> lengths;  // the caller's lengths from the read form
    std::size_t at = 8;
    for (std::size_t i = 0; i < values.size() && IsTextWire(wire); ++i) {
      if (at + 4 > bytes.size()) return kDataBadRequest;
      const std::uint32_t n = ReadU32(bytes.data() + at);
      lengths.push_back(n);
      // The step is cut to what is left of the block, so a length that is too large cannot carry
      // the position past the end; the check above ensures that the subtraction does not wrap.
      at += 4 + std::min<std::size_t>(n, bytes.size() - at - 4);
    }
    // The answer is built beside the caller's block and moved in at the end, so an item that fails
    // halfway leaves the block as it came.
    Bytes out(bytes.size(), 0);
    WriteU32(out.data(), static_cast<std::uint32_t>(wire));
    at = 8;
    std::uint32_t written = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (IsTextWire(wire)) WriteU32(out.data() + at, lengths[i]);
      const std::int64_t used = PutItem(*values[i], wire, out.data() + at, out.size() - at);
      if (used < 0) return static_cast<std::int32_t>(used);
      at += static_cast<std::size_t>(used);
      ++written;
      // A full block ends the array early, and the count word tells how many items it holds. Three
      // type 3 items need 8 + 3 * 4 = 20 bytes; in a block of 16 the loop stops after two and the
      // count is 2.
      if (at >= out.size()) break;
    }
    WriteU32(out.data() + 4, written);
    bytes = std::move(out);
  }
  block->changed = true;
  return 0;
}

std::int32_t Model::WriteData(ncwire::Request& q) {
  if (q.record.size() < 24) return kDataBadRequest;
  const std::int32_t system = static_cast<std::int32_t>((Word(q, 0) >> 8) & 0xff);
  const ItemKey base{static_cast<std::int32_t>(Word(q, 4)), static_cast<std::int32_t>(Word(q, 8)), system, 0};
  std::int32_t wire = static_cast<std::int32_t>(Word(q, 16));
  const ncwire::Block* block = q.BlockAt(20);
  if (!block) return kDataBadRequest;
  const auto axes = AxesOfMask(Word(q, 12));
  const std::uint8_t* at = block->bytes.data();
  std::size_t room = block->bytes.size();
  if (base.section == kBatchCancelSection) {
    const auto text = PackedText(block);
    if (!text || wire != 16 || Word(q, 12) != 0) return kDataBadRequest;
    // Here the subsection is the count of ids in the text, and a positive return is the number
    // under which ReadData later fetches the single results.
    return modal_->BatchWrite(base.subsection, *text);
  }
  if (wire == kArrayWriteType) {
    // The array form starts with the type of its items and their count, which must equal the
    // number of axes in the mask. The items follow without gaps, so each one's start depends on
    // the size of those before it.
    if (room < 8 || ReadU32(at + 4) != axes.size()) return kDataBadRequest;
    wire = static_cast<std::int32_t>(ReadU32(at));
    at += 8;
    room -= 8;
  } else if (axes.size() > 1) {
    return kDataBadRequest;
  }
  // All items are checked before any is changed.
  const bool yq30 = layout::IsYq30(description_.family);
  std::vector<std::pair<ItemKey, ItemValue>> changes;
  for (std::int32_t axis : axes) {
    ItemKey key = base;
    key.axis = axis;
    const auto it = FindItem(key);
    ItemValue value;
    if (it != items_.end()) {
      if (!it->second.writable) return kDataWriteRefused;
      // A YQ30 axis parameter written for an axis that showed its system's
      // value becomes the axis's own; any other write goes to the row the
      // NC keeps, which the motion is told of.
      const bool own = yq30 && key.section == yq30rows::kAxisArea && yq30rows::IsParameterKey(key) &&
                       key.axis != 0 && it->first.axis == 0;
      // Taking the found row's key stores the write where reads look it up. On the ZK families two
      // axes that share their system's row therefore both write that row, and the higher axis,
      // stored last, decides its value.
      if (!own) key = it->first;
      value = it->second;
    } else if (!yq30 && key.section == layout::kNcParameterSection) {
      // The NC has every parameter: one the description does not give is
      // the system's from its first write.
      key.axis = 0;
      value = ItemValue::Text("", true);
      value.decimal_view = true;
    } else if (yq30 && yq30rows::IsParameterKey(key) &&
               yq30rows::ParameterRowOf(key.subsection - yq30rows::kParameterBase).area == key.section) {
      // On YQ30 in its area and type: a system's parameter, or one of the
      // axis written.
      const std::int32_t number = key.subsection - yq30rows::kParameterBase;
      // A parameter of the system area has one value for the system, so the axis asked for is
      // dropped. The empty text only yields an item of the right type, which TakeItem then fills.
      if (key.section == yq30rows::kSystemArea) key.axis = 0;
      value = yq30rows::ParameterValue(number, "");
    } else {
      return kDataWriteSection;
    }
    const std::int64_t used = TakeItem(at, room, wire, value);
    if (used < 0) return static_cast<std::int32_t>(used);
    // The motion is asked after the conversion, as it judges the value in the item's own type and
    // under the key that will be stored. A refusal here drops the changes collected so far,
    // including those of axes that passed.
    if (const std::int32_t refused = motion_->Refuses(key, value)) return refused;
    at += used;
    room -= static_cast<std::size_t>(used);
    changes.emplace_back(key, value);
  }
  for (auto& [key, value] : changes) {
    items_[key] = value;
    motion_->Written(key, value, items_);
  }
  // Goes up by one for a request, however many axes it wrote; Advance hands the counter to the
  // motion's ticks. The refresh waits until all changes are stored, so registered items are
  // published from the finished state.
  ++item_writes_;
  modal_->Refresh();
  return 0;
}

std::int32_t Model::Control(ncwire::Request& q) {
  const std::uint32_t function = Word(q, 4);
  ncwire::Block* data = q.BlockAt(8);
  // Queries that answer a value in the data's first word.
  if ((function == 6 || function == 16 || function == 260 || function == 262) && data && data->bytes.size() >= 4) {
    WriteU32(data->bytes.data(), 1);
    data->changed = true;
    return 1;
  }
  return 0;
}

std::int32_t Model::SelectProgram(ncwire::Request& q) {
  if (Word(q, 4) != 16) return kProgramBadName;
  const auto name = PackedText(q.BlockAt(8));
  if (!name || name->empty()) return kProgramBadName;
  // A name without a drive is looked for in the user folder: "O100" becomes "M01:\PRG\USER\O100".
  // The path is stored only after it was found, so a failed selection keeps the system's earlier
  // program.
  const std::string path = name->find(':') == std::string::npos ? "M01:\\PRG\\USER\\" + *name : *name;
  NcDirEntry entry;
  if (fs_.Stat(path, &entry) != 0 || entry.attributes & 0x10) return kProgramNotFound;
  selected_[static_cast<std::int32_t>((Word(q, 0) >> 8) & 0xff)] = path;
  return 0;
}

std::int32_t Model::CallStack(ncwire::Request& q) {
  ncwire::Block* block = q.BlockAt(8);
  if (!block || block->bytes.empty()) return kDataBadRequest;
  const auto it = selected_.find(static_cast<std::int32_t>((Word(q, 0) >> 8) & 0xff));
  const std::string text = it == selected_.end() ? std::string() : it->second;
  // One byte is kept back, and as the block was filled with zeros it ends the text: a block of 8
  // takes 7 characters of a longer path. With no program selected the answer is an empty text and
  // still a success.
  const std::size_t n = std::min(text.size(), block->bytes.size() - 1);
  std::fill(block->bytes.begin(), block->bytes.end(), 0);
  std::memcpy(block->bytes.data(), text.data(), n);
  block->changed = true;
  return 0;
}

std::int32_t Model::Modal(ncwire::Request& q) {
  if (q.code == kReqRegistModal) {
    if (q.record.size() < 24) return kDataBadRequest;
    const auto axes = AxesOfMask(Word(q, 12));
    // A registration covers one item, so a mask of several axes is refused; an empty mask
    // registers the row of axis 0. A successful return is the new id, which the cancel requests
    // take.
    if (axes.size() != 1) return kDataBadRequest;
    const ItemKey key{static_cast<std::int32_t>(Word(q, 4)), static_cast<std::int32_t>(Word(q, 8)),
                      static_cast<std::int32_t>((Word(q, 0) >> 8) & 0xff), axes[0]};
    return modal_->Register(key, static_cast<std::int32_t>(Word(q, 16)));
  }
  if (q.code == kReqCancelModal) {
    // The id lies at offset 24, so the record must reach 28 bytes. Without this check Word would
    // read a missing id as 0.
    if (q.record.size() < 28) return kDataBadRequest;
    return modal_->Cancel(static_cast<std::int32_t>(Word(q, 24)));
  }
  // The loop cancel: n ids in a block, one result word each, the number of
  // failures into the record.
  if (q.record.size() < 24) return kDataBadRequest;
  const std::uint32_t n = Word(q, 4);
  const ncwire::Block* ids = q.BlockAt(16);
  ncwire::Block* results = q.BlockAt(20);
  // The count is compared with the sizes divided by 4; multiplying a huge n by 4 could wrap and
  // pass.
  if (!ids || !results || n > ids->bytes.size() / 4 || n > results->bytes.size() / 4) return kDataBadRequest;
  std::uint32_t failures = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    // An id of -1 cancels every registration, so ids after it in the same list answer as unknown
    // and count as failures. The request itself still answers 0, with the failures in the record
    // at offset 8.
    const std::int32_t rc = modal_->Cancel(static_cast<std::int32_t>(ReadU32(ids->bytes.data() + 4 * i)));
    WriteU32(results->bytes.data() + 4 * i, static_cast<std::uint32_t>(rc));
    failures += rc < 0;
  }
  results->changed = true;
  WriteU32(q.record.data() + 8, failures);
  return 0;
}

std::int32_t Model::FileRequest(ncwire::Request& q) {
  auto put_word = [&q](std::uint32_t field, std::uint32_t value) {
    ncwire::Block* b = q.BlockAt(field);
    if (!b || b->bytes.size() < 4) return false;
    WriteU32(b->bytes.data(), value);
    b->changed = true;
    return true;
  };
  // The operation number goes into the code, so the caller can tell which file operation was
  // malformed.
  auto bad = [](std::uint32_t op) { return FileCode(op, kFileBadRequest); };
  std::uint32_t handle = 0;
  std::int32_t rc;
  switch (q.code) {
    case kReqDiskFree: {
      const auto path = RawText(q.BlockAt(4));
      // A path of no drive gets an answer without a size, as the NC gives.
      if (!path || !fs_.Resolve(*path)) return FileCode(0x06, kFileNoDrive);
      // The size is cut to the largest positive 32 bit number, since a larger one would turn
      // negative and read as an error.
      return static_cast<std::int32_t>(std::min<std::int64_t>(fs_.FreeBytes(), 0x7fffffff));
    }
    case kReqOpen: {
      const auto path = PackedText(q.BlockAt(12));
      if (!path) return bad(0x01);
      rc = fs_.Open(*path, Word(q, 4), &handle);
      if (rc == 0 && !put_word(16, handle)) return bad(0x01);
      return rc;
    }
    case kReqCreate: {
      const auto path = PackedText(q.BlockAt(8));
      if (!path) return bad(0x03);
      rc = fs_.Create(*path, &handle);
      if (rc == 0 && !put_word(12, handle)) return bad(0x03);
      return rc;
    }
    case kReqClose: return fs_.Close(Word(q, 4));
    case kReqRead: {
      ncwire::Block* data = q.BlockAt(8);
      ncwire::Block* count = q.BlockAt(12);
      if (!data || !count || data->bytes.size() < 4 || count->bytes.size() < 4) return bad(0x04);
      // The count block brings the number of bytes wanted and the data block sets the limit after
      // its leading length word. A wish for 500 bytes with a data block of 260 reads at most 256.
      // The number read is then put in both blocks.
      const std::uint32_t capacity = std::min<std::uint32_t>(
          ReadU32(count->bytes.data()), static_cast<std::uint32_t>(data->bytes.size() - 4));
      std::uint32_t n = 0;
      rc = fs_.Read(Word(q, 4), data->bytes.data() + 4, capacity, &n);
      if (rc != 0) return rc;
      WriteU32(data->bytes.data(), n);
      data->changed = true;
      put_word(12, n);
      return 0;
    }
    case kReqWrite: {
      const ncwire::Block* data = q.BlockAt(8);
      if (!data || data->bytes.size() < 4) return bad(0x05);
      const std::uint32_t length = ReadU32(data->bytes.data());
      if (length > data->bytes.size() - 4) return bad(0x05);
      std::uint32_t n = 0;
      rc = fs_.Write(Word(q, 4), data->bytes.data() + 4, length, &n);
      if (rc == 0) put_word(12, n);
      return rc;
    }
    case kReqSeek: {
      std::uint32_t position = 0;
      // The distance is taken as signed, so a seek can go backwards; the new position is reported
      // only on success.
      rc = fs_.Seek(Word(q, 4), static_cast<std::int32_t>(Word(q, 8)), Word(q, 12), &position);
      if (rc == 0) put_word(16, position);
      return rc;
    }
    case kReqRemove: {
      const auto path = PackedText(q.BlockAt(4));
      return path ? fs_.Remove(*path) : bad(0x08);
    }
    case kReqRename: {
      const auto from = PackedText(q.BlockAt(4));
      const auto to = PackedText(q.BlockAt(8));
      return from && to ? fs_.Rename(*from, *to) : bad(0x09);
    }
    case kReqFileControl: {
      // Function 2: whether the folder takes another file.
      if (Word(q, 8) != 2) return 0;
      std::int32_t room = 0;
      rc = fs_.HasRoom(Word(q, 4), &room);
      if (rc == 0) put_word(16, static_cast<std::uint32_t>(room));
      return rc;
    }
    case kReqOpenDir: {
      const auto path = PackedText(q.BlockAt(4));
      if (!path) return bad(0x0b);
      rc = fs_.OpenDirectory(*path, &handle);
      if (rc == 0 && !put_word(8, handle)) return bad(0x0b);
      return rc;
    }
    case kReqReadDir: {
      const ncwire::Block* h = q.BlockAt(4);
      ncwire::Block* entry_block = q.BlockAt(8);
      if (!h || h->bytes.size() < 4 || !entry_block || entry_block->bytes.size() < 108) return bad(0x0c);
      NcDirEntry entry;
      rc = fs_.ReadDirectory(ReadU32(h->bytes.data()), &entry);
      if (rc != 0) return rc;
      auto& b = entry_block->bytes;
      std::fill(b.begin(), b.end(), 0);
      WriteU32(b.data(), entry.size);
      WriteU32(b.data() + 4, entry.attributes);
      // The name starts at 8 and leaves at least one zero byte as its end mark: a block of 108
      // bytes takes up to 99 characters, and longer names are cut.
      std::memcpy(b.data() + 8, entry.name.data(), std::min<std::size_t>(entry.name.size(), b.size() - 9));
      entry_block->changed = true;
      return 0;
    }
    case kReqCloseDir: {
      const ncwire::Block* h = q.BlockAt(4);
      if (!h || h->bytes.size() < 4) return bad(0x0d);
      return fs_.CloseDirectory(ReadU32(h->bytes.data()));
    }
    case kReqStat: {
      const auto path = PackedText(q.BlockAt(4));
      ncwire::Block* status = q.BlockAt(8);
      if (!path || !status || status->bytes.size() < 72) return bad(0x0e);
      NcDirEntry entry;
      rc = fs_.Stat(*path, &entry);
      if (rc != 0) return rc;
      // The block is cleared first, so fields that are not set below read as 0 and not as what the
      // caller sent. It is left untouched if the path is not found.
      std::fill(status->bytes.begin(), status->bytes.end(), 0);
      WriteU32(status->bytes.data() + 8, entry.size);
      WriteU32(status->bytes.data() + 20, entry.attributes);
      WriteU32(status->bytes.data() + 28, entry.time);
      status->changed = true;
      return 0;
    }
    default: return kUnknownRequest;
  }
}

std::vector<std::uint8_t> Model::SimulatorControl(const ncwire::Request& q) {
  ncwire::Answer a;
  switch (q.code) {
    case kControlAddFault:
      // A record that does not decode adds no fault and is answered as a bad request.
      if (const auto fault = DecodeFault(q.record)) AddFault(*fault);
      else a.result = kDataBadRequest;
      break;
    case kControlClearFaults: ClearFaults(); break;
    case kControlCount:
      // The count has 64 bits and the result 32, so it stops at the largest positive number
      // instead of turning negative like an error code.
      a.result = q.record.size() >= 4
                     ? static_cast<std::int32_t>(std::min<std::uint64_t>(RequestCount(ReadU32(q.record.data())),
                                                                         0x7fffffff))
                     : kDataBadRequest;
      break;
    case kControlResetCounters: ResetCounters(); break;
    default: a.result = kUnknownRequest;
  }
  return ncwire::EncodeAnswer(a);
}

std::vector<std::uint8_t> EncodeFault(const Fault& f) {
  std::vector<std::uint8_t> out(24);
  // DecodeFault reads the words in this order, so the two must change together. A negative section
  // keeps its meaning on the way: -1 travels as 0xffffffff and is cast back to -1.
  const std::uint32_t words[6] = {f.code, static_cast<std::uint32_t>(f.section),
                                  static_cast<std::uint32_t>(f.subsection), static_cast<std::uint32_t>(f.mode),
                                  static_cast<std::uint32_t>(f.nc_code), f.delay_ms};
  for (int i = 0; i < 6; ++i) WriteU32(out.data() + 4 * i, words[i]);
  return out;
}

std::optional<Fault> DecodeFault(std::span<const std::uint8_t> record) {
  if (record.size() != 24) return std::nullopt;
  Fault f;
  f.code = ReadU32(record.data());
  f.section = static_cast<std::int32_t>(ReadU32(record.data() + 4));
  f.subsection = static_cast<std::int32_t>(ReadU32(record.data() + 8));
  const std::uint32_t mode = ReadU32(record.data() + 12);
  // The range is checked before the cast, so that no number outside it becomes a mode and
  // HandleFrame need not deal with one.
  if (mode < 1 || mode > 5) return std::nullopt;
  f.mode = static_cast<FaultMode>(mode);
  f.nc_code = static_cast<std::int32_t>(ReadU32(record.data() + 16));
  // A longer delay is cut to a minute instead of refused: 90000 becomes 60000. The limit applies
  // to faults that arrive as a record; AddFault itself takes the delay as given.
  f.delay_ms = std::min<std::uint32_t>(ReadU32(record.data() + 20), 60000);
  return f;
}

}  // namespace ncsim
