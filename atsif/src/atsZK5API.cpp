// The ZK5 family's item access: some items are read and written through
// others, and the two free-text request items are written as texts.

#include <cstring>
#include <string>

#include "entries.h"
#include "internal.h"
#include "platform/numbers.h"

namespace atsif {
namespace {

// Writes text into item 142 and then item 144, the NC's two copies of a
// trigger text; the first failure ends it.
std::int32_t WriteTriggerText(ATS_HANDLE h, std::int32_t offset, std::int32_t machine, std::int32_t system,
                              std::int32_t axis, const std::string& value) {
  // The zeroed buffer and the limit of 31 characters keep the text terminated; a longer text is
  // cut without an error.
  char text[32] = {};
  std::memcpy(text, value.data(), std::min<std::size_t>(value.size(), sizeof text - 1));
  NcTextRecord record{static_cast<std::int32_t>(std::strlen(text) + 1), text};
  // When this write succeeds and the next one fails, item 142 holds the new text and item 144
  // still the old one.
  const std::int32_t rc = atszk3SetData(h, 142, offset, machine, system, axis, &record);
  if (rc != 0) return rc;
  return atszk3SetData(h, 144, offset, machine, system, axis, &record);
}

}  // namespace

std::int32_t atszk5GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer) {
  if (item == 23) {
    // The NC keeps the sampling request as one byte.
    std::uint8_t byte = 0;
    // The byte is read into a local and widened, since callers of item 23 expect 32 bits. Their
    // buffer needs room for four bytes and is left alone when the read fails; with a null buffer
    // only the result code comes back.
    const std::int32_t rc = atszk3GetData(h, 269, offset, machine, system, axis, &byte);
    if (rc != 0) return rc;
    if (buffer != nullptr) {
      const std::int32_t value = byte;
      std::memcpy(buffer, &value, sizeof value);
    }
    return kAtsifOk;
  }
  if (item == 54) item = 267;
  return atszk3GetData(h, item, offset, machine, system, axis, buffer);
}

std::int32_t atszk5SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer) {
  switch (item) {
    case 23: {
      std::int32_t value = 0;
      if (buffer != nullptr) std::memcpy(&value, buffer, sizeof value);
      // Only the low byte reaches the NC, so 256 is written as 0 and 257 as 1. A null buffer
      // writes 0.
      std::uint8_t byte = static_cast<std::uint8_t>(value & 0xFF);
      return atszk3SetData(h, 269, offset, machine, system, axis, &byte);
    }
    case 54: return atszk3SetData(h, 267, offset, machine, system, axis, buffer);
    // The number goes out as decimal text, 120 as "120" and a null buffer as "0". Item 107 writes
    // to the same two NC items, so the later of the two requests replaces the earlier.
    case 106: {
      std::int32_t value = 0;
      if (buffer != nullptr) std::memcpy(&value, buffer, sizeof value);
      return WriteTriggerText(h, offset, machine, system, axis, platform::FormatC("%ld", static_cast<long>(value)));
    }
    case 107: {
      const auto* record = static_cast<const NcTextRecord*>(buffer);
      std::string text;
      // The length bounds the search for the terminator, so an unterminated text is not read past
      // its end. A null record, a null text or a length below 1 writes an empty text.
      if (record != nullptr && record->text != nullptr && record->length > 0)
        text.assign(record->text, strnlen(record->text, static_cast<std::size_t>(record->length)));
      return WriteTriggerText(h, offset, machine, system, axis, text);
    }
    default: return atszk3SetData(h, item, offset, machine, system, axis, buffer);
  }
}

std::int32_t atszk5yGetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer) {
  switch (item) {
    case 6: return atszk5GetData(h, 248, offset, machine, system, axis, buffer);
    // Item 270 passes through atszk5GetData unchanged, so the widening done there for item 23 does
    // not apply and the buffer receives item 270 in its own form.
    case 23: return atszk5GetData(h, 270, offset, machine, system, axis, buffer);
    case 54: return atszk5GetData(h, 268, offset, machine, system, axis, buffer);
    default: break;
  }
  // The flag is looked up only for these items and only outside the last two systems: with a
  // system count of 4, systems 1 and 2 qualify.
  const bool drive_item = item == 7 || item == 8 || item == 9 || item == 94 || item == 128;
  if (!drive_item || system < 1 || system > Head().nSystemCount - 2)
    return atszk5GetData(h, item, offset, machine, system, axis, buffer);
  // An axis driven as a spindle has its drive texts in the spindle's rows.
  char flag[33] = {};
  NcTextRecord record{32, flag};
  const std::int32_t rc = atszk5GetData(h, 268, 0, machine, system, axis, &record);
  if (rc != 0) return rc;
  if (std::strcmp(flag, "1") == 0) {
    // Items 7 and 94 have spindle counterparts with other numbers; 8, 9 and 128 keep theirs and
    // change only system and axis.
    if (item == 7) item = 90;
    if (item == 94) item = 95;
    // The conversion works on copies, so a failed one leaves the system and axis of the final read
    // as the caller gave them.
    std::int32_t s = system, a = axis;
    if (atsifCnvSPCNoToSPNo(h, &s, &a) == 0) {
      system = s;
      axis = a;
    } else {
      SetVariant(h, 0);
    }
  }
  const std::int32_t result = atszk5GetData(h, item, offset, machine, system, axis, buffer);
  // The variant goes back to 0 whether or not the read succeeded, so a later access does not
  // inherit one left by the conversion.
  SetVariant(h, 0);
  return result;
}

}  // namespace atsif
