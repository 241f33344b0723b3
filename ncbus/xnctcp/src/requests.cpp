// The NC data and program requests: each one frame of the machine's request
// session (or of a caller's relay) under the machine mutex.

#include <cctype>
#include <cstring>
#include <span>
#include <string_view>

#include "exchange.h"
#include "internal.h"
#include "ncvalue/nc_value.h"

namespace xnctcp {
namespace {

// Each exported function checks its arguments first, then hands Run two callables: one fills the
// request frame, the other turns the reply into the caller's result. Nothing is sent when a check
// fails, and the code returned then belongs to that function alone. Replies are measured against
// the bytes received before their fields are used. The address packs its parts in bytes: machine
// in the top one, then selector, system and axis, so 0x02000100 is machine 2, system 1.
// xncReadData also passes a cache lookup, and kvoDispNcConfirm is built from two such reads.
void PutAddressFields(std::uint8_t* f, std::uint32_t address, std::int32_t section, std::int32_t subsection) {
  PutI32(f + kDataSection, section);
  PutI32(f + kDataSubsection, subsection);
  PutI32(f + kDataSystem, static_cast<std::int32_t>((address >> 8) & 0xff));
  PutI32(f + kDataAxis, static_cast<std::int32_t>(address & 0xff));
  PutI32(f + kDataSelector, static_cast<std::int32_t>((address >> 16) & 0xff));
}

// The text of a reply (i16 length at 32, the text at `at`), bounded by the
// bytes received; nothing when the length does not fit them.
std::optional<std::string_view> ReplyText(const Reply& r, std::size_t at) {
  // Without this test the subtraction below would wrap around for a short reply and let any length
  // through.
  if (r.size < at) return std::nullopt;
  // The length is taken as signed, so 0xFFFF becomes -1 and is refused instead of counting as
  // 65535 bytes.
  const auto n = static_cast<std::int16_t>(GetU16(r.bytes + kReplyTextLength));
  if (n < 0 || static_cast<std::size_t>(n) > r.size - at) return std::nullopt;
  // The view points into the reply and has no end mark: copy it out before the reply goes away.
  return std::string_view(reinterpret_cast<const char*>(r.bytes + at), static_cast<std::size_t>(n));
}

// Matches a single letter, a colon and a backslash, as in "C:\". An NC path such as "M01:\" fails
// at its second character. The length is tested first, so shorter names are not read past n, and
// the cast keeps isalpha defined for characters above 127.
bool IsPcPath(const char* name, std::size_t n) {
  return n >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' && name[2] == '\\';
}

// Bytes the value of a write takes in its frame field, or -1 when it does
// not fit (the caller's length of a text, the text of a formatted number).
std::int64_t WriteImageSize(std::int32_t type, const void* value) {
  // The size follows the capacity the caller states, not the characters in use: capacity 16 takes
  // 20 bytes. A null text passes only with capacity 0.
  if (type >= ncvalue::kText && type <= ncvalue::kBinaryText) {
    const auto* t = static_cast<const ncvalue::TextValue*>(value);
    if (t->capacity < 0 || (t->capacity > 0 && !t->text)) return -1;
    return 4 + static_cast<std::int64_t>(t->capacity);
  }
  if (type == ncvalue::kFormatted) {
    const char* text = static_cast<const char*>(value) + ncvalue::kFormattedTextOffset;
    const std::size_t room = kDataValueBytes - ncvalue::kFormattedTextOffset;
    // The search stops at the end of the room, so a text without an end mark there gives n == room
    // and is refused rather than read on.
    const std::size_t n = strnlen(text, room);
    return n >= room ? -1 : static_cast<std::int64_t>(ncvalue::kFormattedTextOffset + n + 1);
  }
  // For the remaining types 0 only means that there is nothing to check here; it is not their
  // size.
  return 0;
}

}  // namespace
}  // namespace xnctcp

using namespace xnctcp;

extern "C" {

std::int32_t xncReadData(NcRelay* relay, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                         void* destination, std::int32_t type) {
  if (!destination) return Code(0x80040196u);
  // Holds the caller's destination and type, so a cache hit can deliver the value in the same form
  // as a request would. It is a local that Run gets by pointer and must outlive that call.
  CyclicRead cached{address, section, subsection, destination, type};
  return Run(
      relay, address, {Code(0x80040190u), Code(0x80040190u)}, 296,
      [&](std::uint8_t* f) {
        BeginFrame(f, kLenReadData, kCmdReadData);
        PutAddressFields(f, address, section, subsection);
        return 0;
      },
      [&](const Reply& r) -> std::int32_t {
        // Must come before the subtraction two lines down, which would wrap around on a shorter
        // reply.
        if (r.size < kReplyDataImage) return kTransportFailed;
        // The type the NC reports decides how the image is read, and `type` decides what is
        // stored. A pair that cannot be converted comes back as the conversion's own code.
        const std::int32_t nc_type = GetI32(r.bytes + kReplyDataType);
        const std::size_t n = std::min(r.size - kReplyDataImage, kReplyDataImageBytes);
        return ncvalue::ConvertValue(nc_type, std::span(r.bytes + kReplyDataImage, n), type, destination);
      },
      CyclicLookup, &cached);
}

std::int32_t xncWriteData(NcRelay* relay, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                          const void* value, std::int32_t type) {
  if (!value) return Code(0x80040297u);
  const std::int64_t size = WriteImageSize(type, value);
  // Tested before Run, so a value too large for the field never reaches EncodeValue or the
  // connection.
  if (size < 0 || size > static_cast<std::int64_t>(kDataValueBytes)) return Code(0x80040296u);
  return Run(
      relay, address, {Code(0x80040290u), Code(0x8004029eu)}, 32,
      [&](std::uint8_t* f) {
        BeginFrame(f, kLenWriteData, kCmdWriteData);
        PutAddressFields(f, address, section, subsection);
        PutI32(f + kDataValueType, type);
        ncvalue::EncodeValue(type, value, f + kDataValueImage, kDataValueBytes);
        return 0;
      },
      [](const Reply& r) { return r.status; });
}

std::int32_t xncSelectExecPrg(NcRelay* relay, std::uint32_t address, const XncNameRecord* name,
                              std::int32_t record_type, std::int32_t sequence, std::int32_t block) {
  if (!name || !name->name) return Code(0x80051002u);
  // The name is read no further than its record says.
  const std::size_t given = name->length > 0 ? static_cast<std::size_t>(name->length) : 0;
  // Comes before the record type check, so "C:\..." gets its own code even when the record type is
  // wrong too. With a length of 0 or less nothing is read, and the name is refused further down.
  if (IsPcPath(name->name, strnlen(name->name, given))) return Code(0x80051006u);
  if (record_type != 16) return Code(0x80051094u);
  // The name and its end mark must fit the frame's 256 bytes.
  if (given == 0 || given > kPrgNameBytes) return Code(0x80051094u);
  // Stops at the end mark or at the record's length, whichever comes first. Only these characters
  // are copied, while both length fields carry the record's length: "O1" in a record of length 10
  // copies 2 bytes and reports 10.
  const std::size_t chars = strnlen(name->name, given);
  return Run(
      relay, address, {Code(0x80051090u), Code(0x80051090u)}, 32,
      [&](std::uint8_t* f) {
        BeginFrame(f, kLenSelectExecPrg, kCmdSelectExecPrg);
        PutI32(f + kPrgSystem, static_cast<std::int32_t>((address >> 8) & 0xff));
        PutI32(f + kPrgSequence, sequence);
        PutI32(f + kPrgBlock, block);
        PutI32(f + kPrgNameType, 16);
        PutI32(f + kPrgNameLength, name->length);
        std::memcpy(f + kPrgName, name->name, chars);
        PutU16(f + kPrgNameLength16, static_cast<std::uint16_t>(name->length));
        // Seven bytes: the six letters and the end mark.
        std::memcpy(f + kPrgDevice, "MEMORY", 7);
        PutI32(f + kPrgFixed, 30);
        return 0;
      },
      [](const Reply& r) { return r.status; });
}

std::int32_t xncActivatePLC(NcRelay* relay, std::uint32_t address, std::int32_t value) {
  // The value goes out unchecked, and the system byte of the address is not put into this frame.
  return Run(
      relay, address, {Code(0x80050990u), Code(0x80050990u)}, 32,
      [&](std::uint8_t* f) {
        BeginFrame(f, kLenActivatePLC, kCmdActivatePLC);
        PutI32(f + kPlcValue, value);
        return 0;
      },
      [](const Reply& r) { return r.status; });
}

std::int32_t xncGetCurrentAlarmMsg(NcRelay* relay, std::uint32_t address, std::int32_t kind, std::int32_t value,
                                   XncTextRecord* record, std::int32_t record_type) {
  if (!record) return Code(0x80050d93u);
  if (record_type != 16) return Code(0x80050d94u);
  if (kind < 1 || kind > 10) return Code(0x80050d01u);
  // A capacity of 0 with a null text passes here, but every reply text is then too long, even an
  // empty one, so the null pointer is never written to.
  if (record->capacity < 0 || (record->capacity > 0 && !record->text)) return Code(0x80050d93u);
  const Codes codes{Code(0x80050d90u), Code(0x80050d03u), Code(0x80050d04u)};
    return Run(
        relay, address, codes, 880,
        [&](std::uint8_t* f) {
          BeginFrame(f, kLenGetCurrentAlarmMsg, kCmdGetCurrentAlarmMsg);
          PutI32(f + kAlmSystem, static_cast<std::int32_t>((address >> 8) & 0xff));
          PutI32(f + kAlmKind, kind);
          PutI32(f + kAlmValue, value);
          return 0;
        },
        [&](const Reply& r) -> std::int32_t {
          const auto text = ReplyText(r, kReplyAlarmText);
          if (!text) return kTransportFailed;
          // The end mark needs a byte of its own: capacity 10 holds at most 9 characters. A longer
          // text is refused whole, not cut, and the record stays as it was.
          if (text->size() >= static_cast<std::size_t>(record->capacity)) return Code(0x80050d93u);
          std::memcpy(record->text, text->data(), text->size());
          record->text[text->size()] = '\0';
          return 0;
        });
}

std::int32_t xncGetCurrentPrgBlock(NcRelay* relay, std::uint32_t address, std::int32_t lines,
                                   XncBlockRecord* record, std::int32_t record_type) {
  if (!record) return Code(0x80050c93u);
  if (record_type != 258) return Code(0x80050c94u);
  if (record->capacity < 0 || (record->capacity > 0 && !record->text)) return Code(0x80050c93u);
  return Run(
      relay, address, {Code(0x80050c90u), Code(0x80050c03u)}, 880,
      [&](std::uint8_t* f) {
        BeginFrame(f, kLenGetCurrentPrgBlock, kCmdGetCurrentPrgBlock);
        PutI32(f + kBlkSystem, static_cast<std::int32_t>((address >> 8) & 0xff));
        // The frame always asks with this fixed 10. The caller's `lines` is not sent; it only
        // shortens the text after the reply has come.
        PutI32(f + kBlkFixed, 10);
        return 0;
      },
      [&](const Reply& r) -> std::int32_t {
        // Status 1 is a success without a block: the number becomes 0 and the caller's text is
        // left untouched.
        if (r.status == 1) {
          record->number = 0;
          return 0;
        }
        const auto text = ReplyText(r, kReplyBlockText);
        if (!text) return kTransportFailed;
        // The whole reply text must fit, even when `lines` would cut it to something shorter.
        if (text->size() >= static_cast<std::size_t>(record->capacity)) return Code(0x80050c93u);
        std::size_t keep = text->size();
        // Keeps the first `lines` lines with their line ends; 0 or less keeps everything. For
        // "N1\r\nN2\r\nN3" and 2 lines, `at` moves from 0 to 4 to 8, so "N1\r\nN2\r\n" remains.
        if (lines >= 1) {
          std::size_t at = 0;
          for (std::int32_t i = 0; i < lines; ++i) {
            const std::size_t crlf = text->find("\r\n", at);
            // Fewer line ends than asked for: the last line may lack one, so all of the text is
            // kept.
            if (crlf == std::string_view::npos) {
              at = text->size();
              break;
            }
            at = crlf + 2;
          }
          keep = at;
        }
        std::memcpy(record->text, text->data(), keep);
        record->text[keep] = '\0';
        record->number = GetI32(r.bytes + kReplyBlockNumber);
        return 0;
      });
}

// Reads two 16-bit values from the master NC and packs them as an address without selector and
// axis: machine 2 and system 1 give 0x02000100. The result is cleared before the first read and
// set only after both succeed, so a failed read leaves 0 and returns that read's code.
std::int32_t kvoDispNcConfirm(void*, void*, std::uint32_t* result) {
  const std::uint32_t master = MasterNc();
  if (master == 0) return kNoMasterNc;
  if (!result) return kNoMasterNc;
  *result = 0;
  std::int16_t machine = 0, system = 0;
  if (const std::int32_t rc = xncReadData(nullptr, master << 24, 10218, 136, &machine, 2); rc != 0) return rc;
  if (const std::int32_t rc = xncReadData(nullptr, master << 24, 10218, 137, &system, 2); rc != 0) return rc;
  *result = static_cast<std::uint32_t>(machine & 0xff) << 24 | static_cast<std::uint32_t>(system & 0xff) << 8;
  return 0;
}

}  // extern "C"
