// The ZK3 family's access to NCLINK32: one NC data item read or written,
// the control request, the tuning request words and the drive generation.
// Every NC function is looked up by name in the loaded library at every
// call, and every call leaves one trace line in the engine log.

#include <cstring>
#include <string>

#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "entries.h"
#include "internal.h"
#include "nc_library_entries.h"
#include "platform/numbers.h"

namespace atsif {
namespace {

// Carries item reads and writes to the NC library: an item number is looked up as a row, and the
// row supplies the section, the base subsection, the value type and the way axes are counted.
// Reads and writes share one path, ItemAccess, so checks, address building, trace and error
// mapping are the same for both. The request functions below go through CallNcOpGetData and
// CallNcOpSetData instead and depend on the shared header, whose system count decides which
// systems are remapped or answered without the NC.
std::uint32_t AxisMask(std::int32_t axis) {
  if (axis <= 0) return 0;
  // Axis 1 is bit 0 and axis 32 is bit 31; axis 33 starts again at bit 0, which keeps the shift
  // below the width of the word.
  return 1u << ((axis - 1) % 32);
}

// Returns kAtsifOk, kAtsifNoSuchItem for an item whose row is empty, one of four codes taken from
// the NC's answer, or kAtsifFailed. The buffer must match the width of the row's type, since only
// the type is passed on, not a size.
std::int32_t ItemAccess(bool write, ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                        std::int32_t system, std::int32_t axis, void* buffer) {
  const char* name = write ? "kvoSetData" : "kvoGetData";
  const char* label = write ? "SetData" : "GetData";
  const auto fn = write ? ATSIF_NC_ENTRY(kvoSetData) : ATSIF_NC_ENTRY(kvoGetData);
  if (fn == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  ItemRow row{};
  if (GetNcItemDef(h, item, &row) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // A row with section and base both 0 marks an item that this NC does not have. It gets its own
  // code so that callers can tell it from a failed access.
  if (row.section == 0 && row.base == 0) {
    atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:0, SSect:0, GetData:)\n", 0u, name,
            system, axis);
    return kAtsifNoSuchItem;
  }
  // A row without a type would leave the NC to guess the buffer's width.
  if (row.type == 0) {
    ATSIF_CHECK_LOG(item);
    return kAtsifFailed;
  }
  if (row.axis_kind == 1) {
    // The serial number has to be worked out before system is cleared, because it counts the axes
    // of the systems in front. The NC is then addressed with system 0 and the serial axis.
    axis = SerialAxis(system, axis);
    system = 0;
  }
  const std::int32_t subsection = row.base + offset;
  const std::int32_t rc = fn(0, NcAddress(machine, system), row.section, subsection, AxisMask(axis), buffer, row.type);
  // After a failed read the buffer holds no value to print, but on a write it holds the caller's
  // value whatever the NC answered.
  LogItemTrace(name, label, rc, system, axis, row, subsection, buffer, rc == 0 || write);
  if (rc == 0) return kAtsifOk;
  // Only the low byte of the answer is compared, and each code belongs to one direction: 0x9D
  // gives 19 on a read but kAtsifFailed on a write.
  const std::uint32_t low = static_cast<std::uint32_t>(rc) & 0xFF;
  if (!write && low == 0x9D) return 19;
  if (!write && low == 0x9F) return 17;
  if (write && low == 0x9B) return 16;
  if (write && low == 0x9E) return 18;
  return kAtsifFailed;
}

}  // namespace

// The trace line of an item access, the value formatted by its type (only
// when the engine log takes the line).
void LogItemTrace(const char* name, const char* label, std::int32_t rc, std::int32_t system, std::int32_t axis,
                  const ItemRow& row, std::int32_t subsection, const void* buffer, bool valid) {
  const unsigned code = static_cast<unsigned>(rc);
  if (buffer == nullptr) {
    atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:%d, SSect:%d)\n", code, name, system, axis,
            row.section, subsection);
    return;
  }
  switch (row.type) {
    case 1:
      atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:%d, SSect:%d, %s:%c)\n", code, name,
              system, axis, row.section, subsection, label, valid ? *static_cast<const char*>(buffer) : ' ');
      return;
    case 2:
    case 3: {
      std::int32_t v = 0;
      // Type 2 fills only two bytes, so it is copied as 16 bits and then widened with its sign: -1
      // prints as -1(0xFFFFFFFF). Type 3 fills all four bytes. memcpy is used because the buffer's
      // alignment is not known here.
      if (valid && row.type == 2) {
        std::int16_t s = 0;
        std::memcpy(&s, buffer, sizeof s);
        v = s;
      } else if (valid) {
        std::memcpy(&v, buffer, sizeof v);
      }
      atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:%d, SSect:%d, %s:%d(0x%08X))\n", code,
              name, system, axis, row.section, subsection, label, v, static_cast<unsigned>(v));
      return;
    }
    case 5: {
      double v = 0;
      if (valid) std::memcpy(&v, buffer, sizeof v);
      atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:%d, SSect:%d, %s:%lf)\n", code, name,
              system, axis, row.section, subsection, label, v);
      return;
    }
    case 16: case 17: case 18: {
      const auto* record = static_cast<const NcTextRecord*>(buffer);
      int length = 0;
      // The text may lack a closing zero, so the search stops at the record's length and the trace
      // prints exactly the characters found.
      if (valid && record->text != nullptr && record->length > 0)
        length = static_cast<int>(strnlen(record->text, static_cast<std::size_t>(record->length)));
      atscLog(__FILE__, __LINE__, "0x%08X = %s(0, System:%d, Axis:%d, Sect:%d, SSect:%d, %s:%.*s)\n", code, name,
              system, axis, row.section, subsection, label, length, length > 0 ? record->text : "");
      return;
    }
    default: atscLog(__FILE__, __LINE__, "0x%08X = %s", code, name); return;
  }
}

// Numbers the axes through all systems by adding the axis counts of the systems before this one.
// With 3 axes in system 1 and 2 in system 2, axis 1 of system 2 becomes 4. System 1 or below
// leaves the axis unchanged.
std::int32_t SerialAxis(std::int32_t system, std::int32_t axis) {
  const Header& h = Head();
  std::int32_t serial = axis;
  for (std::int32_t s = 1; s < system && s <= kMaxSystems; ++s) serial += h.anAxisCount[s - 1];
  return serial;
}

void* NcApiFunction(const char* name) { return atscWrapGetProcAddress(ApiModule(), name); }

// The machine goes into the top byte and the system into bits 8 to 15; -1 leaves its byte at zero,
// the same as passing 0. Machine 1 with system 2 gives 0x01000200.
std::uint32_t NcAddress(std::int32_t machine, std::int32_t system) {
  std::uint32_t address = 0;
  if (machine != -1) address |= (static_cast<std::uint32_t>(machine) & 0xFF) << 24;
  if (system != -1) address |= (static_cast<std::uint32_t>(system) & 0xFF) << 8;
  return address;
}

std::int32_t atszk3GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer) {
  return ItemAccess(false, h, item, offset, machine, system, axis, buffer);
}

std::int32_t atszk3SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer) {
  return ItemAccess(true, h, item, offset, machine, system, axis, buffer);
}

std::int32_t atszk3Ioctl(std::int32_t machine, std::int32_t function, void* record, std::uint32_t size) {
  // The sized form: a record shorter than the function reads is refused by
  // the library instead of being read past.
  const auto fn = ATSIF_NC_ENTRY(kvoIoctlEx);
  if (fn == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  const std::uint32_t address = NcAddress(machine, -1);
  const std::int32_t rc = fn(0, address, function, record, size);
  atscLog(__FILE__, __LINE__, "0x%08X = kvoIoctl(0, lAddress:%08x, lFunction:%ld)\n", static_cast<unsigned>(rc),
          address, static_cast<long>(function));
  return rc == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atszk3SetAtsRequest(ATS_HANDLE h, std::int32_t system, std::int32_t word) {
  std::int32_t support = 0;
  const std::int32_t rc = CallNcOpGetData(h, 113, 0, 1, 0, 0, &support);
  if (rc != 0) return rc;
  // An NC without this bit gets no request, yet the caller sees success, so kAtsifOk does not
  // prove that the word was written.
  if ((support & 1) == 0) return kAtsifOk;
  SetVariantForSystem(h, system);
  const std::int32_t count = Head().nSystemCount;
  // With a count of 4, system 3 is sent as system 1, while systems 1 and 2 keep their numbers.
  const std::int32_t target = system >= count - 1 ? 1 : system;
  return CallNcOpSetData(h, 35, 0, target, 0, &word) == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atszk3SetAtsReqCncFunc(ATS_HANDLE h, std::int32_t word) {
  std::int32_t support = 0;
  std::int32_t rc = CallNcOpGetData(h, 113, 0, 1, 0, 0, &support);
  if (rc != 0) return rc;
  if ((support & 1) == 0) return kAtsifOk;
  // Unlike the request above, this one needs no system and hands the call's own code back
  // unchanged.
  return CallNcOpSetData(h, 120, 0, 0, 0, &word);
}

std::int32_t atszk3GetDriveGen(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen) {
  if (gen == nullptr) return kAtsifNull;
  const std::int32_t count = Head().nSystemCount;
  // The last system and those above it are answered with a fixed 2 and no NC call; the others are
  // read under variant 0.
  if (system >= count - 1) {
    *gen = 2;
    return kAtsifOk;
  }
  SetVariant(h, 0);
  return CallNcOpGetData(h, 86, 0, 1, system, axis, gen) == 0 ? kAtsifOk : kAtsifFailed;
}

}  // namespace atsif
