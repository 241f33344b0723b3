/*
 * Builds, sends and interprets the requests that register, cancel and read modal data items. A
 * request travels as a block of little-endian 32-bit words whose handle goes through SendRequest.
 * Bulk cancelling takes one of two routes by machine kind: a single binary request with id and
 * result blocks, or text written to a section and read back in batches. Reading an item sends
 * nothing from here; it asks the modal data loader and unpacks what comes back. Negative results
 * are errors, while results from zero up carry an id or a count of failures.
 */
#include "modal_requests.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "kvo/modal_cancel_text.h"
#include "kvo/small_components.h"
#include "modal_cache.h"
#include "nclink/nclink32.h"
#include "state.h"

namespace nclink {
namespace {

constexpr std::uint32_t kReqRegistModal = 517, kReqCancelModal = 519, kReqCancelLoopModal = 527;
constexpr std::int32_t kBatchSection = 900000000;
// The one write error that TextBatch retries; it is also the starting value of its loop.
constexpr std::int32_t kNcShortOfMemory = static_cast<std::int32_t>(0x81008001u);
constexpr std::int32_t kRegistMask = static_cast<std::int32_t>(0x800404a0u);
constexpr std::int32_t kCancelAddr = static_cast<std::int32_t>(0x80040590u);
constexpr std::int32_t kBatchAddr = static_cast<std::int32_t>(0x80040490u);
constexpr std::int32_t kModalReadAddr = static_cast<std::int32_t>(0x80040690u);
constexpr std::int32_t kModalReadNotRegist = static_cast<std::int32_t>(0x80040601u);
constexpr std::int32_t kModalReadRead = static_cast<std::int32_t>(0x8004069du);
constexpr std::uint32_t kModalBufferSize = 4096;

// The error literals exceed the signed 32-bit range, so their bits are turned into a negative
// number that the `< 0` tests recognise.
std::int32_t Code(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// A record of 32-bit words sent with its code.
std::int32_t SendWords(std::uint32_t context, std::uint32_t address, std::uint32_t code, std::uint32_t size,
                       std::initializer_list<std::pair<std::size_t, std::uint32_t>> words,
                       std::uint8_t* answer = nullptr) {
  Block record(size);
  if (!record.ok()) return KV_PCSYS_MALLOC;
  {
    // The inner scope ends the lock before the handle is sent. Unlock is called explicitly because
    // the destructor would drop its failure.
    Locked r(record);
    if (!r.get()) return KV_PCSYS_MLOCK;
    // Offsets a caller does not list go out as zero: CancelModal fills words 0 and 24 of its 28
    // bytes, so 4 to 20 are zero. PutWord checks no bounds, so an offset plus 4 must stay within
    // size.
    std::memset(r.get(), 0, size);
    for (const auto& [offset, value] : words) PutWord(r.get(), offset, value);
    if (!r.Unlock()) return KV_PCSYS_MLOCK;
  }
  const std::int32_t rc = SendRequest(context, address, code, record.handle());
  // The answer is read from the same record that was sent, and is copied even after a negative rc,
  // so callers test rc before using it.
  if (answer) {
    Locked r(record);
    if (!r.get()) return KV_PCSYS_MLOCK;
    std::memcpy(answer, r.get(), size);
  }
  return rc;
}

// Whole names are compared, not prefixes; a match lowers TextCancel's text limit from 503 to 123.
bool IsQjx(const char* model) {
  return std::strcmp(model, "QJX") == 0 || std::strcmp(model, "ZK3QJX") == 0 || std::strcmp(model, "ZK5QJX") == 0;
}

std::int32_t LoopCancel(std::uint32_t context, std::uint32_t address, const std::vector<std::int32_t>& ids,
                        std::vector<std::int32_t>* results) {
  Stamp("CanclLpMdlTCP", 'I');
  const auto n = static_cast<std::uint32_t>(ids.size());
  // The request carries just the handles of these two blocks, so both must stay allocated until
  // SendWords has returned. BatchCancel has already turned away an empty list, so n is at least 1.
  Block id_block(4 * n), result_block(4 * n);
  if (!id_block.ok() || !result_block.ok()) return KV_PCSYS_MALLOC;
  {
    Locked b(id_block);
    if (!b.get()) return KV_PCSYS_MLOCK;
    for (std::uint32_t i = 0; i < n; ++i) PutWord(b.get(), 4 * i, static_cast<std::uint32_t>(ids[i]));
    if (!b.Unlock()) return KV_PCSYS_MLOCK;
  }
  std::uint8_t answer[24] = {};
  const std::int32_t rc = SendWords(context, address, kReqCancelLoopModal, 24,
                                    {{0, address}, {4, n}, {16, id_block.handle()}, {20, result_block.handle()}},
                                    answer);
  // On an error the caller's results are left as they were.
  if (rc < 0) return rc;
  // The NC's count of failures is bounded by the ids it was given.
  const std::uint32_t failures = std::min(GetWord(answer, 8), n);
  if (results) {
    Locked b(result_block);
    if (!b.get()) return KV_PCSYS_MLOCK;
    results->assign(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) (*results)[i] = static_cast<std::int32_t>(GetWord(b.get(), 4 * i));
  }
  Stamp("CanclLpMdlTCP", 'O');
  // A failure count takes precedence over a non-negative rc: with 3 failures and rc 0 the caller
  // gets 3.
  return failures > 0 ? static_cast<std::int32_t>(failures) : rc;
}

// Moves a data-write error into the 0x800405xx range and keeps its low byte: 0x80040291 is masked
// to 0x80040091 and becomes 0x80040591. Codes without the 0x80040200 bits pass unchanged.
std::int32_t MapWriteError(std::int32_t r) {
  if (r == KV_DATA_WRITE_SECT) return KV_CMD_NOCOMMAND;
  const auto u = static_cast<std::uint32_t>(r);
  return (u & 0x80040200u) == 0x80040200u ? Code((u & 0xF00405FFu) | 0x80040500u) : r;
}

// One batch of the data-write cancel: the text of ids[from, to), its write
// and the read of its results.
std::int32_t TextBatch(std::uint32_t context, std::uint32_t address, const std::vector<std::int32_t>& ids,
                       std::size_t from, std::size_t to, std::vector<std::int32_t>* results) {
  std::string text;
  // A line depends on the id before it. Starting again from 0 makes a batch's text independent of
  // the previous batch, and TextCancel measures lengths the same way.
  std::uint32_t previous = 0;
  for (std::size_t i = from; i < to; ++i) {
    text += kvo::CancelTextLine(static_cast<std::uint32_t>(ids[i]), previous);
    previous = static_cast<std::uint32_t>(ids[i]);
  }
  const auto count = static_cast<std::int32_t>(to - from);
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\0');
  // The length includes the terminating zero, so a text of 10 characters is sent as 11 bytes.
  BytesItem item{static_cast<std::int32_t>(bytes.size()), bytes.data()};
  // Starting with the retry code makes the loop write at least once. After five refusals the code
  // reaches MapWriteError, which returns it unchanged.
  std::int32_t written = kNcShortOfMemory;
  for (int attempt = 0; attempt < kBatchWriteAttempts && written == kNcShortOfMemory; ++attempt)
    written = PlainWrite(context, address, kBatchSection, count, 0, &item, 16);
  if (written < 0) return MapWriteError(written);

  // Nine bytes are reserved per id plus a terminator, so 3 ids need 28. The non-negative result of
  // the write is the subsection to read from.
  std::vector<char> answer(9 * static_cast<std::size_t>(count) + 1, '\0');
  BytesItem read{static_cast<std::int32_t>(answer.size()), answer.data()};
  const std::int32_t rc = PlainRead(context, address, kBatchSection, written, 0, &read, 16);
  if (rc < 0) {
    if (rc == Code(0x80040191u)) return KV_CMD_NOCOMMAND;
    // The outcome of this second read is dropped so that the caller gets the first read's error,
    // mapped as for writes: 0x80040194 becomes 0x80040594.
    std::uint8_t ignored = 0;
    PlainRead(context, address, kBatchSection, written, 1, &ignored, 1);
    const auto u = static_cast<std::uint32_t>(rc);
    return (u & 0x80040100u) == 0x80040100u ? Code((u & 0xF00405FFu) | 0x80040500u) : rc;
  }
  // The reported length is clamped between 0 and the buffer size before the search for the
  // terminator.
  const std::size_t length = strnlen(answer.data(), std::min<std::size_t>(answer.size(), read.length > 0 ? read.length : 0));
  const auto values = kvo::DecodeCancelText(std::string_view(answer.data(), length), static_cast<std::size_t>(count));
  std::int32_t failures = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto v = static_cast<std::int32_t>(values[i]);
    // An id without a decoded value keeps the 0 that TextCancel assigned beforehand.
    if (results && from + i < results->size()) (*results)[from + i] = v;
    failures += v < 0;
  }
  return failures;
}

std::int32_t TextCancel(std::uint32_t context, std::uint32_t address, const char* model,
                        const std::vector<std::int32_t>& ids, std::vector<std::int32_t>* results) {
  Stamp("CanclLpMdlSub", 'I');
  const std::size_t limit = IsQjx(model) ? 123 : 503;
  if (results) results->assign(ids.size(), 0);
  std::int32_t failures = 0;
  for (std::size_t from = 0; from < ids.size();) {
    // A batch takes ids while its text is shorter than the limit.
    std::size_t to = from, length = 0;
    std::uint32_t previous = 0;
    // Length is tested before a line is added, so the last line may pass the limit: at 500 of 503
    // one more id is taken. A batch therefore has at least one id and the outer loop advances.
    while (to < ids.size() && length < limit && to - from < kMaxBatchIds) {
      length += kvo::CancelTextLine(static_cast<std::uint32_t>(ids[to]), previous).size();
      previous = static_cast<std::uint32_t>(ids[to]);
      ++to;
    }
    const std::int32_t rc = TextBatch(context, address, ids, from, to, results);
    // An error stops the remaining batches; earlier ones have already been sent and their results
    // stay filled in.
    if (rc < 0) return rc;
    failures += rc;
    from = to;
  }
  Stamp("CanclLpMdlSub", 'O');
  return failures;
}

}  // namespace

std::int32_t RegistModal(std::uint32_t context, std::uint32_t address, std::int32_t section,
                         std::int32_t subsection, std::uint32_t mask, std::int32_t type) {
  Stamp("RegistMdlSub", 'I');
  std::int32_t n = 0;
  // One registration covers at most one axis, so a wider mask is refused before anything is sent.
  if (kvowinAxisCount(mask, &n) < 0 || n > 1) return kRegistMask;
  const std::int32_t rc =
      SendWords(context, address, kReqRegistModal, 28,
                {{0, address}, {4, static_cast<std::uint32_t>(section)}, {8, static_cast<std::uint32_t>(subsection)},
                 {12, mask}, {16, static_cast<std::uint32_t>(WireType(type))}, {20, 1}});
  Stamp("RegistMdlSub", 'O');
  return rc;
}

std::int32_t CancelModal(std::uint32_t context, std::uint32_t address, std::int32_t id) {
  Stamp("CancelMdl", 'I');
  // Checked here so that an unknown address gives this function's own negative code instead of
  // SendRequest's 65.
  if (!kvocfgCheckAddress(address, nullptr)) return kCancelAddr;
  const std::int32_t rc =
      SendWords(context, address, kReqCancelModal, 28, {{0, address}, {24, static_cast<std::uint32_t>(id)}});
  Stamp("CancelMdl", 'O');
  return rc;
}

std::int32_t BatchCancel(std::uint32_t context, std::uint32_t address, const std::vector<std::int32_t>& ids,
                         std::vector<std::int32_t>* results) {
  Stamp("CanclLpMdl", 'I');
  std::int32_t kind = 0;
  std::uint32_t loader = 0;
  char model[40] = {};
  if (kvocfgMachineKind(kvocfgMachineIndex(address), &kind, &loader) != 1 || !kvocfgCheckAddress(address, model))
    return kBatchAddr;
  // The address is checked first, so an empty list for an unknown machine is still an error.
  // Otherwise results is left untouched.
  if (ids.empty()) return 0;
  const std::int32_t rc =
      kind == 3 ? LoopCancel(context, address, ids, results) : TextCancel(context, address, model, ids, results);
  Stamp("CanclLpMdl", 'O');
  return rc;
}

std::int32_t ReadModal(std::int32_t index, std::int32_t id, void* data, std::int32_t type) {
  Stamp("ReadMdl", 'I');
  std::int32_t kind = 0;
  std::uint32_t loader = 0;
  if (kvocfgMachineKind(index, &kind, &loader) != 1 || (kind != 1 && kind != 3)) return kModalReadAddr;
  std::vector<std::uint8_t> buffer(kModalBufferSize, 0);
  std::uint32_t word1 = 0, word2 = 0;
  const std::int32_t r = kvomdldrReadModal(loader, id, buffer.data(), kModalBufferSize, &word1, &word2, 0);
  if (r < 0) {
    // The caller gets one of two general codes, so the loader's exact error is kept as the last NC
    // error.
    kvowinSetLastNcError(static_cast<std::uint32_t>(r));
    return r == Code(0x80000003u) || r == KV_DATA_READ_READ ? kModalReadRead : kModalReadNotRegist;
  }
  const std::size_t size = PackedSize(type, data);
  Block item(static_cast<std::uint32_t>(size));
  if (!item.ok()) return KV_PCSYS_MALLOC;
  // Declared after item, so it is destroyed first and the block is unlocked before it is freed.
  Locked bytes(item);
  if (!bytes.get()) return KV_PCSYS_MLOCK;
  PackReadForm(type, data, bytes.get(), size);
  std::int32_t t = kvowinTakeModalItem(item.handle(), buffer.data(), WireType(type), bytes.get(),
                                       static_cast<std::uint32_t>(size));
  if (t < 0) {
    // This code is renumbered before the mapping: 0x80000099 becomes 0x80000097 and leaves as
    // 0x80040697.
    if (t == Code(0x80000099u)) t = Code(0x80000097u);
    return Code((static_cast<std::uint32_t>(t) & 0xF00406FFu) | 0x80040600u);
  }
  const int unpacked = Unpack(type, bytes.get(), size, data);
  Stamp("ReadMdl", 'O');
  if (unpacked == kUnpackOk) return 0;
  return unpacked == kUnpackDoesNotFit ? KV_DATA_READ_DATASIZE : KV_PCSYS_CONVERT;
}

}  // namespace nclink
