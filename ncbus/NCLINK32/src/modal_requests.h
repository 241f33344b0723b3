#pragma once
// The requests of the modal data cache: registering an item as modal data
// (517), cancelling one registration (519) or many (527 over TCP, else the
// batch-cancel text written to and read from section 900000000), and
// reading a registered item through the modal data loader.

#include <cstdint>
#include <vector>

namespace nclink {

// Registration id, or an error (0x800404a0 for a mask of several axes).
std::int32_t RegistModal(std::uint32_t context, std::uint32_t address, std::int32_t section,
                         std::int32_t subsection, std::uint32_t mask, std::int32_t type);
// Id -1 cancels every registration of the machine.
std::int32_t CancelModal(std::uint32_t context, std::uint32_t address, std::int32_t id);
// Number of ids the NC failed to cancel, or an error (KV_CMD_NOCOMMAND when
// the NC knows no batch cancel).
std::int32_t BatchCancel(std::uint32_t context, std::uint32_t address, const std::vector<std::int32_t>& ids,
                         std::vector<std::int32_t>* results);
// The item of a registration from the modal data loader into the caller's
// item; the loader's own error becomes the thread's last NC error.
std::int32_t ReadModal(std::int32_t index, std::int32_t id, void* data, std::int32_t type);

// Bounded repeats of the batch-cancel write while the NC is short of memory.
inline constexpr int kBatchWriteAttempts = 5;
inline constexpr std::size_t kMaxBatchIds = 101;

}  // namespace nclink
