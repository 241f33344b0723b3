#pragma once
// The handle's channel list and signal list: the rows the drive tables
// register at a sampling set-up (what each NC channel carries and how it
// converts) and the signals a caller reads, one row or the sum or
// difference of two.

#include <cstdint>

#include "atsif/shared_state.h"

namespace atsif {

void ResetChannelList(SmpSetup* s);
// Each adds nothing when an equal row exists; 2 when the list is full.
std::int32_t AddChannelRow(SmpSetup* s, std::int32_t axis, std::int32_t code, std::int32_t size, std::int32_t type);
std::int32_t AddTextChannelRow(SmpSetup* s, std::int32_t axis, std::int32_t code, const char* text);
std::int32_t AddCodeChannelRow(SmpSetup* s, std::int32_t axis, std::int32_t code, std::int32_t size,
                               const std::uint8_t (&bytes)[4]);
// A signal of the rows of the last rows of the axis with the codes (second
// -1: none); the text and code forms find their rows by the device text or
// code bytes too. 2 when the list is full.
std::int32_t AddSignalEntry(SmpSetup* s, std::int32_t axis, std::int32_t combination, std::int32_t first,
                            std::int32_t second);
std::int32_t AddTextSignalEntry(SmpSetup* s, std::int32_t axis, std::int32_t code, const char* text);
std::int32_t AddCodeSignalEntry(SmpSetup* s, std::int32_t axis, std::int32_t code, const std::uint8_t (&bytes)[4]);
// Rebuilds the rows in signal order, one row per signal.
void MoveSignalsToRows(SmpSetup* s);
// The bytes of one record: the sum of the rows' data sizes.
std::int32_t GetRecordSize(const SmpSetup& s);

}  // namespace atsif
