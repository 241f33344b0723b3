/*
 * Builds the two lists a sampling set-up works from, both kept in the caller's SmpSetup: rows,
 * merged when equal, and signal entries that point at rows by index. After a reset, a channel's
 * row is added first and its signal entry second, because the entry looks its row up at once and
 * stores the index found. Rebuilding the rows in signal order comes after the last entry, since it
 * renumbers the indexes.
 */
#include "channel_list.h"

#include <cstring>

#include "atsif/atsif.h"

namespace atsif {
namespace {

// The comparison ends after 31 characters, so texts that differ only beyond that count as equal.
bool SameText(const char* a, const char* b) { return std::strncmp(a, b, 31) == 0; }

// The last row of the axis and code that also matches `extra`; 0 when
// there is none.
template <typename Match>
std::int16_t RowOf(const SmpSetup& s, std::int32_t axis, std::int32_t code, Match extra) {
  std::int16_t found = 0;
  for (std::int16_t r = 0; r < s.nRowCount; ++r)
    if (s.astRow[r].nAxis == axis && s.astRow[r].nCode == code && extra(s.astRow[r])) found = r;
  return found;
}

template <typename Match>
std::int32_t AddRow(SmpSetup* s, std::int32_t axis, std::int32_t code, std::int32_t size, std::int32_t type,
                    Match equal, SmpChannelRow fill) {
  // The search for an equal row comes before the check for room, so registering a known channel
  // still succeeds on a full list.
  for (std::int16_t r = 0; r < s->nRowCount; ++r) {
    const SmpChannelRow& row = s->astRow[r];
    if (row.nAxis == axis && row.nCode == code && row.nSize == size && row.nType == type && equal(row))
      return kAtsifOk;
  }
  // A full list takes no further row: the set-up cannot read that channel.
  if (s->nRowCount >= kSmpChannels) return kAtsifFailed;
  // These four fields overwrite whatever the caller left in `fill`; callers prepare only the
  // device text or the code bytes.
  fill.nAxis = static_cast<std::int16_t>(axis);
  fill.nCode = static_cast<std::int16_t>(code);
  fill.nSize = static_cast<std::int16_t>(size);
  fill.nType = static_cast<std::int16_t>(type);
  fill.dFactor = 1.0;
  s->astRow[s->nRowCount++] = fill;
  return kAtsifOk;
}

// Entries are not merged as rows are: the same signal added twice yields two entries on one row.
std::int32_t AddEntry(SmpSetup* s, std::int32_t combination, std::int16_t first, std::int16_t second) {
  if (s->nEntryCount >= kSmpChannels) return kAtsifFailed;
  s->astEntry[s->nEntryCount++] =
      SmpSignalEntry{static_cast<std::int16_t>(combination), first, second};
  return kAtsifOk;
}

}  // namespace

// Old row contents stay in place; the counts alone decide what the functions here read.
void ResetChannelList(SmpSetup* s) {
  s->nRowCount = 0;
  s->nEntryCount = 0;
  for (SmpChannelRow& row : s->astRow) row.dFactor = 1.0;
}

std::int32_t AddChannelRow(SmpSetup* s, std::int32_t axis, std::int32_t code, std::int32_t size, std::int32_t type) {
  return AddRow(s, axis, code, size, type, [](const SmpChannelRow&) { return true; }, SmpChannelRow{});
}

std::int32_t AddTextChannelRow(SmpSetup* s, std::int32_t axis, std::int32_t code, const char* text) {
  SmpChannelRow fill{};
  if (text != nullptr) std::strncpy(fill.szDevice, text, sizeof fill.szDevice - 1);
  return AddRow(s, axis, code, 8, 0, [&](const SmpChannelRow& r) { return SameText(r.szDevice, fill.szDevice); },
                fill);
}

std::int32_t AddCodeChannelRow(SmpSetup* s, std::int32_t axis, std::int32_t code, std::int32_t size,
                               const std::uint8_t (&bytes)[4]) {
  SmpChannelRow fill{};
  std::memcpy(fill.abCode, bytes, sizeof bytes);
  return AddRow(s, axis, code, size, 0,
                [&](const SmpChannelRow& r) { return std::memcmp(r.abCode, bytes, sizeof bytes) == 0; }, fill);
}

std::int32_t AddSignalEntry(SmpSetup* s, std::int32_t axis, std::int32_t combination, std::int32_t first,
                            std::int32_t second) {
  const auto any = [](const SmpChannelRow&) { return true; };
  const std::int16_t r1 = RowOf(*s, axis, first, any);
  const std::int16_t r2 = second == -1 ? std::int16_t{0} : RowOf(*s, axis, second, any);
  return AddEntry(s, combination, r1, r2);
}

std::int32_t AddTextSignalEntry(SmpSetup* s, std::int32_t axis, std::int32_t code, const char* text) {
  const std::int16_t r =
      RowOf(*s, axis, code, [&](const SmpChannelRow& row) { return text != nullptr && SameText(row.szDevice, text); });
  return AddEntry(s, 0, r, 0);
}

std::int32_t AddCodeSignalEntry(SmpSetup* s, std::int32_t axis, std::int32_t code, const std::uint8_t (&bytes)[4]) {
  const std::int16_t r = RowOf(
      *s, axis, code, [&](const SmpChannelRow& row) { return std::memcmp(row.abCode, bytes, sizeof bytes) == 0; });
  return AddEntry(s, 0, r, 0);
}

void MoveSignalsToRows(SmpSetup* s) {
  // The rows are copied aside first because the list is overwritten in place. With entries on rows
  // 1 and 0, writing row 0 directly would destroy the row the second entry still needs. Entries
  // that share a row each get a copy of it.
  SmpChannelRow rows[kSmpChannels];
  for (std::int16_t e = 0; e < s->nEntryCount; ++e) rows[e] = s->astRow[s->astEntry[e].nFirst];
  for (std::int16_t e = 0; e < s->nEntryCount; ++e) {
    s->astRow[e] = rows[e];
    s->astEntry[e] = SmpSignalEntry{s->astEntry[e].nCombination, e, e};
  }
  s->nRowCount = s->nEntryCount;
}

std::int32_t GetRecordSize(const SmpSetup& s) {
  // Rows of 4, 8 and 16 bytes give 28; an empty list gives 0.
  std::int32_t size = 0;
  for (std::int16_t r = 0; r < s.nRowCount; ++r) size += s.astRow[r].nSize;
  return size;
}

}  // namespace atsif
