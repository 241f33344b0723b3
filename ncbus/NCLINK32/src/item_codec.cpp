/*
 * Converts items between the caller's structs, which hold a length and a pointer, and the packed
 * byte form exchanged with the NC. The wire type chooses the layout: scalars are copied as they
 * are, while other items carry optional leading words, a 32-bit length or count and then their
 * data. Wide caller types share the wire type of a multibyte type, so their text is converted on
 * the way out and back. Packing checks the needed size before it writes, and unpacking takes the
 * length in the caller's item as the room offered. Arrays put an 8-byte header before their items.
 */
#include "nclink/item_codec.h"

#include <cstring>
#include <string>
#include <vector>

#include "kvo/kvowin.h"

namespace nclink {
namespace {

// Builds the word low byte first, so p needs no alignment and the host's byte order does not
// matter: bytes 04 01 00 00 give 0x104, or 260. Each byte is widened before its shift, because an
// int shifted left by 24 could run into the sign bit.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// These types hold char16_t text in the caller's buffer but count its length in bytes, so a length
// of 10 is room for five characters.
bool IsWide(std::int32_t type) { return (type >= 21 && type <= 25) || type == 266 || type == 267; }

// Words before the length in the packed form, by wire type.
std::size_t LeadingBytes(std::int32_t wire) {
  // Must agree with what PartsOf puts into Parts::leading and SetLeading takes out again, because
  // the length field follows directly after these bytes.
  switch (wire) {
    case 20: return 8;
    case 258: return 4;
    case 261: return 8;
    default: return 0;
  }
}

// This test, or the narrower one for 16 to 20 in the array functions, has to come before PartsOf,
// whose default branch takes any other item for a BytesItem.
bool HasPackedBytes(std::int32_t wire) {
  return (wire >= 16 && wire <= 20) || wire == 258 || wire == 259 || wire == 261;
}

// The caller's length and buffer of a record item.
struct Parts {
  // Already in wire byte order, so packing copies it with a single memcpy.
  std::uint8_t leading[8] = {};
  std::int32_t length = 0;
  // Borrowed from the caller's item; nothing here frees it.
  void* data = nullptr;
};

// Switching on the wire type lets a wide item be read through the struct of its multibyte twin: 25
// as 20, 266 as 258 and 267 as 261.
Parts PartsOf(std::int32_t type, const void* item) {
  Parts p;
  switch (WireType(type)) {
    case 20: {
      const auto* f = static_cast<const FormattedItem*>(item);
      Put16(p.leading, f->width);
      Put16(p.leading + 2, f->decimals);
      Put32(p.leading + 4, f->flags);
      p.length = f->length;
      p.data = f->text;
      break;
    }
    case 258: {
      const auto* r = static_cast<const NumberedItem*>(item);
      Put32(p.leading, r->number);
      p.length = r->length;
      p.data = r->text;
      break;
    }
    case 261: {
      const auto* r = static_cast<const PairItem*>(item);
      Put32(p.leading, r->a);
      Put32(p.leading + 4, r->b);
      p.length = r->length;
      p.data = r->data;
      break;
    }
    default: {
      const auto* b = static_cast<const BytesItem*>(item);
      p.length = b->length;
      p.data = b->data;
    }
  }
  // A negative length counts as empty. Without this the later casts to unsigned types would turn
  // -1 into a huge size.
  if (p.length < 0) p.length = 0;
  return p;
}

void SetCallerLength(std::int32_t type, void* item, std::int32_t length) {
  switch (WireType(type)) {
    case 20: static_cast<FormattedItem*>(item)->length = length; break;
    case 258: static_cast<NumberedItem*>(item)->length = length; break;
    case 261: static_cast<PairItem*>(item)->length = length; break;
    default: static_cast<BytesItem*>(item)->length = length;
  }
}

// The reverse of the leading words built by PartsOf: for wire type 20, first bytes 02 01 become a
// width of 0x102, or 258.
void SetLeading(std::int32_t type, void* item, const std::uint8_t* leading) {
  switch (WireType(type)) {
    case 20: {
      auto* f = static_cast<FormattedItem*>(item);
      f->width = static_cast<std::uint16_t>(leading[0] | leading[1] << 8);
      f->decimals = static_cast<std::uint16_t>(leading[2] | leading[3] << 8);
      f->flags = Get32(leading + 4);
      break;
    }
    case 258: static_cast<NumberedItem*>(item)->number = Get32(leading); break;
    case 261:
      static_cast<PairItem*>(item)->a = Get32(leading);
      static_cast<PairItem*>(item)->b = Get32(leading + 4);
      break;
    default: break;
  }
}

// The multibyte form of a caller's wide text (length in bytes of the wide
// buffer), or nothing when it does not convert into that many bytes.
bool WideToPacked(const Parts& p, std::uint8_t* out) {
  if (p.length == 0) return true;
  if (!p.data) return false;
  // The caller's wide text ends at its end mark or at the buffer's end.
  const std::size_t units = static_cast<std::size_t>(p.length) / 2;
  // The copy has an end mark of its own, so it can be searched even when the caller's buffer is
  // full without one. A length of 8 gives 4 units; "AB" and an end mark within them are cut to 2
  // characters.
  std::u16string text(static_cast<const char16_t*>(p.data), units);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  // All p.length bytes belong to the packed item, so those behind the converted text are cleared
  // instead of keeping what out held before.
  std::memset(out, 0, static_cast<std::size_t>(p.length));
  return kvowinWideToMultiByte(text.c_str(), reinterpret_cast<char*>(out), p.length) == 0;
}

// The wide form of a packed multibyte text into a caller buffer of
// capacity wide characters.
int PackedToWide(const std::uint8_t* bytes, std::size_t n, void* destination, std::int32_t capacity) {
  if (!destination) return kUnpackDoesNotFit;
  // Packed text may fill all n bytes without an end mark. strnlen stops at n, and the string adds
  // the mark that the conversion needs.
  const std::string text(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), n));
  // The result of the conversion is handed on unchanged as the result of the unpacking.
  return kvowinMultiByteToWide(text.c_str(), static_cast<char16_t*>(destination), capacity);
}

// The array form of type 25 is sized by this value and not by the caller's buffer. ArraySize and
// PackArray both take it from here, or their offsets would disagree.
std::size_t MultiByteSizeOfWide(const Parts& p) {
  if (!p.data || p.length <= 0) return 0;
  std::u16string text(static_cast<const char16_t*>(p.data), static_cast<std::size_t>(p.length) / 2);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return static_cast<std::size_t>(kvowinMultiByteNeeded(text.c_str()));
}

}  // namespace

// Also the stride by which the array functions step through the caller's items, so it must be the
// size of the struct that PartsOf casts to.
std::size_t CallerItemSize(std::int32_t type) {
  if (const std::size_t s = ScalarSize(type)) return s;
  switch (WireType(type)) {
    case 20: return sizeof(FormattedItem);
    case 257: return sizeof(CountedRecordsItem);
    case 258: return sizeof(NumberedItem);
    case 261: return sizeof(PairItem);
    default: return sizeof(BytesItem);
  }
}

namespace {

// One packed answer item at `packed` (room bytes) into a caller item;
// *used receives the bytes it takes.
int UnpackOne(std::int32_t type, const std::uint8_t* packed, std::size_t room, void* item, std::size_t* used) {
  const std::int32_t wire = WireType(type);
  if (const std::size_t s = ScalarSize(type)) {
    if (room < s) return kUnpackDamaged;
    std::memcpy(item, packed, s);
    *used = s;
    return kUnpackOk;
  }
  if (wire == 257) {
    auto* r = static_cast<CountedRecordsItem*>(item);
    if (room < 4) return kUnpackDamaged;
    const std::uint32_t count = Get32(packed);
    // Dividing the room instead of multiplying the count keeps a huge count from overflowing. With
    // 40 bytes of room, 36 remain after the count, enough for 2 records.
    if (count > (room - 4) / 16) return kUnpackDamaged;
    // On entry count is the number of records the caller has room for; on success it becomes the
    // number delivered. A failure leaves it as it was.
    if (r->count < 0 || count > static_cast<std::uint32_t>(r->count) || (count && !r->records))
      return kUnpackDoesNotFit;
    r->count = static_cast<std::int32_t>(count);
    std::memcpy(r->records, packed + 4, count * 16);
    *used = 4 + count * 16;
    return kUnpackOk;
  }
  if (!HasPackedBytes(wire)) return kUnpackUnsupported;
  // The length is the last word of the head. For wire type 258 the head is 4 + 4 = 8 bytes and the
  // length lies at offset 4.
  const std::size_t head = LeadingBytes(wire) + 4;
  if (room < head) return kUnpackDamaged;
  const std::uint32_t n = Get32(packed + head - 4);
  Parts caller = PartsOf(type, item);
  // An answer longer than the caller offered does not fit; one longer than
  // its own block is damaged.
  if (n > static_cast<std::uint32_t>(caller.length) && type != 266 && type != 267) return kUnpackDoesNotFit;
  // room - head cannot wrap after the check above. The second test keeps n within the signed
  // 32-bit length fields it is written to below.
  if (n > room - head || n > 0x7fffffff) return kUnpackDamaged;
  const std::uint8_t* bytes = packed + head;
  *used = head + n;
  if (!IsWide(type)) {
    // Tested before anything is stored, so an item that does not fit keeps its old length and
    // leading words.
    if (n > static_cast<std::uint32_t>(caller.length) || (n && !caller.data)) return kUnpackDoesNotFit;
    SetLeading(type, item, packed);
    SetCallerLength(type, item, static_cast<std::int32_t>(n));
    if (n) std::memcpy(caller.data, bytes, n);
    return kUnpackOk;
  }
  // Wide forms: the caller's length counts bytes of its wide buffer.
  const std::string text(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), n));
  const auto needed = static_cast<std::size_t>(kvowinWideNeeded(text.c_str()));
  if (type >= 21 && type <= 24) {
    const std::size_t capacity_units = static_cast<std::size_t>(caller.length) / 2;
    if (n > static_cast<std::uint32_t>(caller.length)) return kUnpackDoesNotFit;
    if (type == 24) {
      // Binary text: a '1' in the first half means a value too wide for it.
      if (std::memchr(bytes, '1', n / 2)) return kUnpackDoesNotFit;
      // Only the second half is kept, because n bytes of the caller's buffer hold n / 2 wide
      // characters. With n = 16, bytes 0 to 7 were searched for a '1' and bytes 8 to 15 are
      // converted.
      const std::string tail(reinterpret_cast<const char*>(bytes + n / 2),
                             strnlen(reinterpret_cast<const char*>(bytes + n / 2), n - n / 2));
      SetCallerLength(type, item, static_cast<std::int32_t>(n));
      return kvowinMultiByteToWide(tail.c_str(), static_cast<char16_t*>(caller.data),
                                   static_cast<std::int32_t>(capacity_units));
    }
    if (needed > capacity_units) return kUnpackDoesNotFit;
    // The length written back is the packed byte count n, not the size of the converted text.
    SetCallerLength(type, item, static_cast<std::int32_t>(n));
    return PackedToWide(bytes, n, caller.data, static_cast<std::int32_t>(capacity_units));
  }
  if (type == 25) {
    SetLeading(type, item, packed);
    // The room is judged from n: 12 bytes hold 6 wide characters, so the text may have 5 plus its
    // end mark. The leading words are already stored when this check fails.
    if (n / 2 < text.size() + 1 || n > static_cast<std::uint32_t>(caller.length)) return kUnpackDoesNotFit;
    SetCallerLength(type, item, static_cast<std::int32_t>(n));
    return PackedToWide(bytes, n, caller.data, static_cast<std::int32_t>(n / 2));
  }
  // 266, 267
  if (static_cast<std::size_t>(caller.length) < needed * 2) return kUnpackDoesNotFit;
  // These two types need only room for the converted text, and the caller's length stays as it
  // was.
  SetLeading(type, item, packed);
  return PackedToWide(bytes, n, caller.data, caller.length / 2);
}

}  // namespace

// Types 21 to 24 become 16 to 19. A type with no wide form comes back unchanged, even an unknown
// one, so callers still have to check the result.
std::int32_t WireType(std::int32_t type) {
  if (type >= 21 && type <= 24) return type - 5;
  if (type == 25) return 20;
  if (type == 266) return 258;
  if (type == 267) return 261;
  return type;
}

bool IsScalarType(std::int32_t type) { return type >= 1 && type <= 6; }

// Zero doubles as the sign that a type is no scalar, which the other functions test first.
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

// A wide item counts with its full buffer length in bytes, not its converted length: type 25 with
// length 20 takes 8 + 4 + 20 = 32. A null item gives 0, except for scalars, whose size does not
// depend on it.
std::size_t PackedSize(std::int32_t type, const void* item) {
  if (const std::size_t s = ScalarSize(type)) return s;
  if (!item) return 0;
  const std::int32_t wire = WireType(type);
  if (wire == 257) {
    const auto* r = static_cast<const CountedRecordsItem*>(item);
    return r->count < 0 ? 4 : 4 + static_cast<std::size_t>(r->count) * 16;
  }
  if (!HasPackedBytes(wire)) return 0;
  return LeadingBytes(wire) + 4 + static_cast<std::size_t>(PartsOf(type, item).length);
}

bool Pack(std::int32_t type, const void* item, std::uint8_t* out, std::size_t size) {
  const std::size_t need = PackedSize(type, item);
  if (need > size) return false;
  // Nothing to write counts as success, with out untouched.
  if (need == 0) return true;
  if (const std::size_t s = ScalarSize(type)) {
    std::memcpy(out, item, s);
    return true;
  }
  const std::int32_t wire = WireType(type);
  if (wire == 257) {
    const auto* r = static_cast<const CountedRecordsItem*>(item);
    const std::uint32_t count = r->count < 0 ? 0 : static_cast<std::uint32_t>(r->count);
    Put32(out, count);
    if (count) {
      if (!r->records) return false;
      std::memcpy(out + 4, r->records, count * 16);
    }
    return true;
  }
  const Parts p = PartsOf(type, item);
  const std::size_t lead = LeadingBytes(wire);
  std::memcpy(out, p.leading, lead);
  // The head is written before the text is checked, so out may be partly filled when the result is
  // false.
  Put32(out + lead, static_cast<std::uint32_t>(p.length));
  if (IsWide(type)) return WideToPacked(p, out + lead + 4);
  if (p.length) {
    if (!p.data) return false;
    std::memcpy(out + lead + 4, p.data, static_cast<std::size_t>(p.length));
  }
  return true;
}

// Writes the leading words and the room the caller offers, but no text. The bytes behind the
// length are left alone, which is why PackArray clears its buffer first. A buffer too small for
// the head is left untouched, without any report.
void PackReadForm(std::int32_t type, const void* item, std::uint8_t* out, std::size_t size) {
  if (IsScalarType(type) || !item) return;
  const std::int32_t wire = WireType(type);
  if (wire == 257) {
    if (size >= 4) Put32(out, static_cast<std::uint32_t>(static_cast<const CountedRecordsItem*>(item)->count));
    return;
  }
  if (!HasPackedBytes(wire)) return;
  const Parts p = PartsOf(type, item);
  const std::size_t lead = LeadingBytes(wire);
  if (size < lead + 4) return;
  std::memcpy(out, p.leading, lead);
  Put32(out + lead, static_cast<std::uint32_t>(p.length));
}

// Bytes left over behind the item are not an error, so the size that UnpackOne reports is dropped.
int Unpack(std::int32_t type, const std::uint8_t* packed, std::size_t size, void* item) {
  if (!item) return kUnpackDoesNotFit;
  std::size_t used = 0;
  return UnpackOne(type, packed, size, item, &used);
}

// Has to add up the same sizes that PackArray steps through. The 8 bytes hold the wire type and
// the count, so three items of type 4 take 8 + 3 * 8 = 32. A type that cannot form an array gets
// the bare header size.
std::size_t ArraySize(std::int32_t type, const void* items, std::size_t n) {
  if (const std::size_t s = ScalarSize(type)) return 8 + n * s;
  const std::int32_t wire = WireType(type);
  if (!(wire >= 16 && wire <= 20)) return 8;
  std::size_t size = 8;
  const auto* bytes = static_cast<const std::uint8_t*>(items);
  for (std::size_t i = 0; i < n; ++i) {
    const void* item = bytes + i * CallerItemSize(type);
    size += type == 25 ? LeadingBytes(20) + 4 + MultiByteSizeOfWide(PartsOf(type, item)) : PackedSize(type, item);
  }
  return size;
}

bool PackArray(std::int32_t type, const void* items, std::size_t n, bool read_form, std::uint8_t* out,
               std::size_t size) {
  if (size < 8) return false;
  // The read form depends on this: it steps over the text bytes without writing them, so they go
  // out as zeros.
  std::memset(out, 0, size);
  Put32(out, static_cast<std::uint32_t>(WireType(type)));
  Put32(out + 4, static_cast<std::uint32_t>(n));
  const std::size_t scalar = ScalarSize(type);
  if (scalar) {
    if (!read_form) {
      if (size < 8 + n * scalar) return false;
      std::memcpy(out + 8, items, n * scalar);
    }
    return true;
  }
  const std::int32_t wire = WireType(type);
  if (!(wire >= 16 && wire <= 20)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(items);
  std::size_t at = 8;
  for (std::size_t i = 0; i < n; ++i) {
    const void* item = bytes + i * CallerItemSize(type);
    Parts p = PartsOf(type, item);
    if (type == 25) {
      // An array carries the multibyte size of a wide formatted text.
      const std::size_t mb = MultiByteSizeOfWide(p);
      // Pack fills the caller's whole buffer length while the array entry carries only mb bytes,
      // so the scratch space must hold the larger. A 20-byte buffer whose text needs 3 takes 32
      // bytes of scratch and gives an entry of 15.
      std::vector<std::uint8_t> packed(12 + std::max<std::size_t>(p.length, mb), 0);
      if (!read_form && !Pack(type, item, packed.data(), packed.size())) return false;
      std::memcpy(packed.data(), p.leading, 8);
      // Has to follow Pack, because it replaces the buffer length that Pack wrote.
      Put32(packed.data() + 8, static_cast<std::uint32_t>(mb));
      if (at + 12 + mb > size) return false;
      std::memcpy(out + at, packed.data(), 12 + (read_form ? 0 : mb));
      at += 12 + mb;
      continue;
    }
    const std::size_t need = PackedSize(type, item);
    if (at + need > size) return false;
    if (read_form) PackReadForm(type, item, out + at, need);
    else if (!Pack(type, item, out + at, need)) return false;
    at += need;
  }
  return true;
}

int UnpackArray(std::int32_t type, const std::uint8_t* packed, std::size_t size, void* items, std::size_t n) {
  if (size < 8 || !items) return kUnpackDamaged;
  // The second header word is the number of items answered, which may be smaller or larger than n.
  const std::uint32_t p = Get32(packed + 4);
  const std::size_t scalar = ScalarSize(type);
  auto* bytes = static_cast<std::uint8_t*>(items);
  if (scalar) {
    // For type 3 with n = 5 and p = 3, 12 bytes are copied and the last 8 cleared. Answers beyond
    // n are ignored.
    const std::size_t taken = std::min<std::size_t>(n, p);
    if (8 + taken * scalar > size) return kUnpackDamaged;
    std::memcpy(bytes, packed + 8, taken * scalar);
    if (taken < n) std::memset(bytes + taken * scalar, 0, (n - taken) * scalar);
    return kUnpackOk;
  }
  const std::int32_t wire = WireType(type);
  if (!(wire >= 16 && wire <= 20)) return kUnpackUnsupported;
  std::size_t at = 8;
  for (std::size_t i = 0; i < n; ++i) {
    void* item = bytes + i * CallerItemSize(type);
    if (i >= p) {
      // Items the NC did not answer get an empty text.
      Parts c = PartsOf(type, item);
      if (c.data && c.length > 0) std::memset(c.data, 0, IsWide(type) ? 2 : 1);
      SetCallerLength(type, item, 0);
      continue;
    }
    std::size_t used = 0;
    // Items vary in size, so the next position is known only from a successful unpack. A failure
    // therefore ends the loop, and the items before it stay unpacked.
    const int rc = UnpackOne(type, packed + at, size - at, item, &used);
    if (rc != kUnpackOk) return rc;
    at += used;
  }
  return kUnpackOk;
}

}  // namespace nclink
