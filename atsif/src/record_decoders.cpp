/*
 * Turns the signed 64-bit items of one sampling record into output blocks of 8 bytes. The decoders
 * clear the output first, so a block they do not reach stays 0. DecodeRecordEx works in two steps:
 * RecordFieldsEx describes where a block's value lies in the items, then FieldOf cuts it out. A
 * shared channel takes no item of its own, so SharedBefore is needed to get from a channel number
 * to an item number.
 */
#include "record_decoders.h"

#include <bit>
#include <cstring>

#include "atsif/atsif.h"
#include "atsif_data.h"

namespace atsif {
namespace {

// The value's 8 bytes, little-endian.
void Put(DecodedRecord& out, std::int32_t block, std::int64_t value) {
  if (block < 0 || block >= kSmpChannels) return;
  const auto u = static_cast<std::uint64_t>(value);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out[block], &u, 8);
  } else {
    for (int b = 0; b < 8; ++b) out[block][b] = static_cast<std::uint8_t>(u >> (8 * b));
  }
}

std::int64_t Top16Signed(std::int64_t item) { return static_cast<std::int16_t>(static_cast<std::uint64_t>(item) >> 48); }
std::int64_t High32Signed(std::int64_t item) { return item >> 32; }

// An index outside the record reads as 0, so the decoders may ask for items a short record does
// not have.
std::int64_t Item(const std::int64_t* items, std::int32_t n, std::int32_t i) { return i >= 0 && i < n ? items[i] : 0; }

// The shared channels before channel i.
std::int32_t SharedBefore(const SmpSetup& s, std::int32_t i) {
  // With share indexes -1, 0, -1, channel 2 has one shared channel before it and so takes item 2 -
  // 1 = 1.
  std::int32_t shared = 0;
  for (std::int32_t j = 0; j < i && j < kSmpChannels; ++j) shared += s.anShareIndex[j] >= 0 ? 1 : 0;
  return shared;
}

}  // namespace

std::int32_t DecodeRecordD(const SmpSetup& s, bool msig, const std::int64_t* items, std::int32_t n,
                           DecodedRecord& out) {
  std::memset(out, 0, sizeof out);
  if (msig) {
    for (std::int32_t t = 0; t < 8; ++t)
      for (std::int32_t signal = 0; signal < 4; ++signal) {
        // A signal fills two items in a row, four samples in each, lowest 16 bits first. For t = 5
        // and signal 1 this is item 3 shifted by 16, stored low byte first in bytes 2 and 3 of
        // block 5.
        const auto item = static_cast<std::uint64_t>(Item(items, n, 2 * signal + t / 4));
        const auto sample = static_cast<std::uint16_t>(item >> (16 * (t % 4)));
        out[t][2 * signal] = static_cast<std::uint8_t>(sample & 0xFF);
        out[t][2 * signal + 1] = static_cast<std::uint8_t>(sample >> 8);
      }
    return kAtsifOk;
  }
  const std::int32_t pattern = s.nLm3Pattern;
  std::int64_t pending = 0;
  bool flag = false;
  for (std::int32_t i = 0; i < n && i < kSmpChannels; ++i) {
    const std::int64_t item = items[i];
    const std::int32_t c = s.anLm3Code[i];
    std::int64_t v = item;
    switch (pattern) {
      case 1: v = item >> 16; break;
      case 4:
        // Pattern 4 keeps the record's first item, whatever its code, and cuts the code 16 and
        // code 0 values from it; other codes use their own item.
        if (!flag) pending = item, flag = true;
        v = c == 16 ? High32Signed(pending) : c == 0 ? pending >> 16 : item;
        break;
      case 7:
        // Pattern 7 works in pairs: the first channel of code 16 or 1 keeps its item, the next
        // such channel reads that kept item instead of its own and clears the flag, so a third
        // starts a new pair.
        if (!flag) {
          if (c == 16 || c == 1) {
            pending = item, flag = true;
            v = c == 16 ? High32Signed(item) : item;
          }
        } else if (c == 16 || c == 1) {
          v = c == 16 ? High32Signed(pending) : pending;
          flag = false;
        }
        break;
      case 2: case 3: case 5: case 6: case 8: case 9: break;
      default: return kAtsifFailed;
    }
    Put(out, i, v);
  }
  return kAtsifOk;
}

std::int32_t RecordFieldsEx(const SmpSetup& s, std::int32_t n, std::int32_t flag, RecordFields& out) {
  out = RecordFields{};
  // The shared channels' items lie among the others': n + S channels.
  const std::int32_t channels = n + s.bSharedCount;
  // Must come before the loop, which indexes the per-channel arrays and out.field up to this
  // count; on refusal out.count stays 0.
  if (channels > kSmpChannels) return kAtsifFailed;
  constexpr std::uint64_t kAll = ~std::uint64_t{0};
  for (std::int32_t i = 0; i < channels; ++i) {
    // Channels past the rows get -1 and so the default case: the whole item, or nothing if shared.
    const std::int32_t rc = i < s.nRowCount ? s.astRow[i].nCode : -1;
    const std::int32_t sh = s.anShareIndex[i];
    const bool shared = sh >= 0, last = s.anChannelVariant[i] == 2;
    const std::int32_t from = shared ? sh : i - SharedBefore(s, i);
    // FieldOf does not know n, so an item number outside the record has to become -1 here.
    ItemField f{from >= 0 && from < n ? from : -1, 0, 0, kAll};
    auto high_word = [&f] { f.logical = 32; };
    auto none = [&f] { f.mask = 0; };
    switch (rc) {
      case 1: high_word(); break;
      case 38:
        if (shared && last) none();
        else if (shared || !last) high_word();
        break;
      case 0:
        // The shift is logical, so the top 16 bits come out without their sign.
        if (last) f.logical = 48;
        else if (shared) none();
        break;
      case 17: break;
      case 96:
      case 97:
        if (shared) none();
        else f.logical = GetCodeChannelOffset(flag, rc);
        break;
      case 101: {
        // Byte 2 of the code counts the bytes to skip. With 4 the item moves right by 32 and the
        // mask keeps the low 32 bits, which removes the copied sign bits; an odd count keeps them.
        // The mask is not built for 64, as a shift by the full width is undefined.
        const std::int32_t b = s.astRow[i].abCode[2];
        if (b > 0 && b < 8) f.arith = 8 * b;
        const std::int32_t keep = b == 2 ? 48 : b == 4 ? 32 : b == 6 ? 16 : 64;
        if (keep < 64) f.mask = (std::uint64_t{1} << keep) - 1;
        break;
      }
      default:
        if (shared) none();
        break;
    }
    if (f.mask == 0) f.item = -1;
    out.field[i] = f;
  }
  out.count = channels;
  return kAtsifOk;
}

std::int32_t DecodeRecordEx(const SmpSetup& s, const std::int64_t* items, std::int32_t n, std::int32_t flag,
                            DecodedRecord& out) {
  std::memset(out, 0, sizeof out);
  RecordFields fields;
  if (const std::int32_t rc = RecordFieldsEx(s, n, flag, fields); rc != 0) return rc;
  for (std::int32_t i = 0; i < fields.count; ++i) Put(out, i, FieldOf(fields.field[i], items));
  return kAtsifOk;
}

void DecodeRecordB(const std::int64_t* items, std::int32_t n, DecodedRecord& out) {
  std::memset(out, 0, sizeof out);
  for (std::int32_t i = 0; i < n && i < kSmpChannels; ++i) {
    // A low word of 0x44332211 gives the bytes 44 11 22 33; the upper four bytes of the block stay
    // 0.
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(items[i]));
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(low >> 8),
                               static_cast<std::uint8_t>(low >> 16), static_cast<std::uint8_t>(low >> 24)};
    out[i][0] = b[3], out[i][1] = b[0], out[i][2] = b[1], out[i][3] = b[2];
  }
}

std::int32_t DecodeRecordSp(const SmpSetup& s, bool msig, const std::int64_t* items, std::int32_t n,
                            DecodedRecord& out) {
  std::memset(out, 0, sizeof out);
  if (msig) return kAtsifFailed;
  const std::int32_t channels = n + s.bSharedCount;
  // Unlike RecordFieldsEx, too many channels are not refused here: those past the last block are
  // left out.
  for (std::int32_t j = 0; j < channels && j < kSmpChannels; ++j) {
    const std::int32_t sh = s.anShareIndex[j];
    const std::int32_t k = j - SharedBefore(s, j);
    std::int64_t v = 0;
    if (sh < 0) {
      v = s.anChannelCode[j] == 1 ? Top16Signed(Item(items, n, k)) : Item(items, n, k);
    } else {
      const std::int32_t code = k >= 0 && k < kSmpChannels ? s.anChannelCode[k] : 0;
      v = code == 1 ? Top16Signed(Item(items, n, sh)) : code == 17 ? Item(items, n, sh) : 0;
    }
    Put(out, j, v);
  }
  return kAtsifFailed;
}

}  // namespace atsif
