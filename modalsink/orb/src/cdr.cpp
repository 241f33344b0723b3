/*
 * Marshals CORBA basic types into and out of one growable byte buffer. A single position serves
 * both directions: writers make room through Reserve and advance it, while readers advance it
 * towards an end mark set by BeginBody or BeginRead. Numbers are aligned on their own size,
 * counted from the buffer start, and are written little-endian; readers take the opposite order
 * only when the swap flag is on. A failed read or write returns false with an exception in the
 * Environment, whereas the alignment and capacity helpers only return false.
 */
#include "modalorb/cdr.h"

#include <bit>
#include <cstring>
#include <new>

namespace modalorb {

namespace {
constexpr std::int32_t kMinorReadPast = -2815;
constexpr std::int32_t kMinorNoGrowth = -2814;
}  // namespace

// Lent memory is not owned: it must outlive the stream, or at least last until growth moves the
// contents to a heap block.
CdrStream::CdrStream(std::span<std::uint8_t> lent) { Adopt(lent.data(), lent.size()); }

CdrStream::CdrStream(std::size_t capacity) {
  // Alignment can skip at most 15 bytes, so the extra 15 leave the requested capacity whole. A
  // failed allocation does not throw; Adopt is then not called.
  owned_.reset(new (std::nothrow) std::uint8_t[capacity + 15]);
  if (owned_) Adopt(owned_.get(), capacity + 15);
}

// Moving the unique_ptr does not move the heap block, so the copied start_ stays valid. The source
// is left with no buffer and zero capacity.
CdrStream::CdrStream(CdrStream&& other) noexcept
    : read_completion(other.read_completion),
      owned_(std::move(other.owned_)),
      start_(other.start_),
      capacity_(other.capacity_),
      pos_(other.pos_),
      end_(other.end_),
      swap_(other.swap_) {
  other.start_ = nullptr;
  other.capacity_ = other.pos_ = other.end_ = 0;
}

// The start is the first 16-aligned address in the raw buffer.
void CdrStream::Adopt(std::uint8_t* raw, std::size_t raw_size) {
  auto addr = reinterpret_cast<std::uintptr_t>(raw);
  // An address ending in 8 modulo 16 skips 8 bytes; the outer modulo turns the 16 of an aligned
  // address into 0.
  std::size_t skip = (16 - addr % 16) % 16;
  if (!raw || raw_size < skip) {
    start_ = nullptr;
    capacity_ = 0;
  } else {
    start_ = raw + skip;
    capacity_ = raw_size - skip;
  }
  pos_ = 0;
  end_ = capacity_;
}

void CdrStream::Rewind() {
  pos_ = 0;
  end_ = capacity_;
  swap_ = false;
}

// Grows to at least n bytes and keeps only the first pos_ bytes, so anything stored beyond the
// position is lost. A failed allocation leaves the stream unchanged.
bool CdrStream::EnsureCapacity(std::size_t n) {
  if (n <= capacity_) return true;
  // Small buffers grow by 4096 and larger ones double: from 64 bytes, a need of 100 gives 4160,
  // and a need of 5000 gives 8320.
  std::size_t cap = capacity_;
  while (cap < n) cap = cap < 4096 ? cap + 4096 : cap * 2;
  std::unique_ptr<std::uint8_t[]> fresh(new (std::nothrow) std::uint8_t[cap + 15]);
  if (!fresh) return false;
  std::uint8_t* raw = fresh.get();
  std::uint8_t* start = raw + (16 - reinterpret_cast<std::uintptr_t>(raw) % 16) % 16;
  if (pos_ && start_) std::memcpy(start, start_, pos_);
  // An end equal to the capacity marks a stream being written, whose end must follow the growth; a
  // shorter end is a read limit and stays.
  bool writing = end_ == capacity_;
  // This frees the previous owned block, so it has to come after the copy out of start_.
  owned_ = std::move(fresh);
  start_ = start;
  capacity_ = cap;
  if (writing) end_ = capacity_;
  return true;
}

bool CdrStream::Reserve(std::size_t bytes) {
  if (Left() >= bytes) return true;
  return EnsureCapacity(pos_ + bytes);
}

bool CdrStream::Room(std::size_t n, Environment& env) {
  if (Reserve(n)) return true;
  env.raise<CORBA::NO_MEMORY>(kMinorNoGrowth, CORBA::COMPLETED_MAYBE);
  return false;
}

// Padding is zeroed so that no stale buffer bytes go out with the message. At position 5 an
// alignment of 4 adds 3 bytes; at 8 it adds none.
bool CdrStream::AlignWrite(std::size_t n) {
  std::size_t pad = (n - pos_ % n) % n;
  if (!Reserve(pad)) return false;
  std::memset(start_ + pos_, 0, pad);
  pos_ += pad;
  return true;
}

bool CdrStream::WriteOctet(std::uint8_t v, Environment& env) {
  if (!Room(1, env)) return false;
  start_[pos_++] = v;
  return true;
}

bool CdrStream::WriteUShort(std::uint16_t v, Environment& env) {
  if (!AlignWrite(2) || !Room(2, env)) {
    // AlignWrite fails without an exception while Room raises its own, so one is added only if
    // none is set yet.
    if (!env.failed()) env.raise<CORBA::NO_MEMORY>(kMinorNoGrowth, CORBA::COMPLETED_MAYBE);
    return false;
  }
  start_[pos_] = static_cast<std::uint8_t>(v);
  start_[pos_ + 1] = static_cast<std::uint8_t>(v >> 8);
  pos_ += 2;
  return true;
}

bool CdrStream::WriteULong(std::uint32_t v, Environment& env) {
  if (!AlignWrite(4) || !Room(4, env)) {
    if (!env.failed()) env.raise<CORBA::NO_MEMORY>(kMinorNoGrowth, CORBA::COMPLETED_MAYBE);
    return false;
  }
  for (int i = 0; i < 4; ++i) start_[pos_ + i] = static_cast<std::uint8_t>(v >> (8 * i));
  pos_ += 4;
  return true;
}

bool CdrStream::WriteBytes(const void* data, std::size_t n, Environment& env) {
  if (!Room(n, env)) return false;
  if (n) std::memcpy(start_ + pos_, data, n);
  pos_ += n;
  return true;
}

bool CdrStream::WriteString(std::string_view v, Environment& env) {
  // The size sent includes the terminating zero, so 0xFFFFFFFF characters would wrap the 32-bit
  // length to 0. "abc" goes out as length 4, three letters and a zero byte.
  if (v.size() >= 0xFFFFFFFFu) {
    env.raise<CORBA::MARSHAL>(kMinorReadPast, CORBA::COMPLETED_MAYBE);
    return false;
  }
  if (!WriteULong(static_cast<std::uint32_t>(v.size() + 1), env)) return false;
  if (!WriteBytes(v.data(), v.size(), env)) return false;
  return WriteOctet(0, env);
}

bool CdrStream::WriteOctetSeq(std::span<const std::uint8_t> v, Environment& env) {
  if (v.size() > 0xFFFFFFFFu) {
    env.raise<CORBA::MARSHAL>(kMinorReadPast, CORBA::COMPLETED_MAYBE);
    return false;
  }
  if (!WriteULong(static_cast<std::uint32_t>(v.size()), env)) return false;
  return WriteBytes(v.data(), v.size(), env);
}

// Overwrites a number already in the buffer without moving the position, as a message size is
// known only at the end. An offset too close to the capacity is ignored.
void CdrStream::PatchULong(std::size_t offset, std::uint32_t v) {
  if (offset + 4 > capacity_) return;
  for (int i = 0; i < 4; ++i) start_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void CdrStream::BeginBody(std::size_t size, bool swap) {
  // Reading starts after the 12-byte header, but the header stays in the buffer so that alignment
  // still counts from the start of the message.
  pos_ = 12;
  end_ = 12 + size <= capacity_ ? 12 + size : capacity_;
  swap_ = swap;
}

void CdrStream::BeginRead(std::size_t size, bool swap) {
  pos_ = 0;
  end_ = size <= capacity_ ? size : capacity_;
  swap_ = swap;
}

bool CdrStream::Have(std::size_t n, Environment& env) {
  if (Left() >= n) return true;
  env.raise<CORBA::MARSHAL>(kMinorReadPast, read_completion);
  return false;
}

// Reports missing padding by false alone; the number readers that call it then raise MARSHAL.
bool CdrStream::Align(std::size_t n) {
  std::size_t pad = (n - pos_ % n) % n;
  if (Left() < pad) return false;
  pos_ += pad;
  return true;
}

bool CdrStream::ReadOctet(std::uint8_t& v, Environment& env) {
  if (!Have(1, env)) return false;
  v = start_[pos_++];
  return true;
}

bool CdrStream::ReadBoolean(bool& v, Environment& env) {
  std::uint8_t b = 0;
  if (!ReadOctet(b, env)) return false;
  v = b == 1;
  return true;
}

bool CdrStream::ReadUShort(std::uint16_t& v, Environment& env) {
  if (!Align(2) || !Have(2, env)) {
    if (!env.failed()) env.raise<CORBA::MARSHAL>(kMinorReadPast, read_completion);
    return false;
  }
  std::uint16_t lo = start_[pos_], hi = start_[pos_ + 1];
  // Bytes 12 34 (hex) give 0x3412 normally and 0x1234 when swapped. Building the value by shifts
  // makes the result independent of the host's byte order.
  v = swap_ ? static_cast<std::uint16_t>((lo << 8) | hi) : static_cast<std::uint16_t>((hi << 8) | lo);
  pos_ += 2;
  return true;
}

bool CdrStream::ReadShort(std::int16_t& v, Environment& env) {
  std::uint16_t u = 0;
  if (!ReadUShort(u, env)) return false;
  v = static_cast<std::int16_t>(u);
  return true;
}

bool CdrStream::ReadULong(std::uint32_t& v, Environment& env) {
  if (!Align(4) || !Have(4, env)) {
    if (!env.failed()) env.raise<CORBA::MARSHAL>(kMinorReadPast, read_completion);
    return false;
  }
  std::uint32_t r = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t b = start_[pos_ + i];
    r |= swap_ ? b << (8 * (3 - i)) : b << (8 * i);
  }
  v = r;
  pos_ += 4;
  return true;
}

bool CdrStream::ReadLong(std::int32_t& v, Environment& env) {
  std::uint32_t u = 0;
  if (!ReadULong(u, env)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool CdrStream::ReadBytes(void* data, std::size_t n, Environment& env) {
  if (!Have(n, env)) return false;
  if (n) std::memcpy(data, start_ + pos_, n);
  pos_ += n;
  return true;
}

bool CdrStream::Skip(std::size_t n, Environment& env) {
  if (!Have(n, env)) return false;
  pos_ += n;
  return true;
}

// Reads an element count and refuses one that the remaining bytes cannot hold, before a caller
// loops or allocates by it. Dividing avoids an overflowing product: with 20 bytes left and
// elements of at least 8, a count of 3 fails. An element size of 0 turns the check off.
bool CdrStream::ReadCount(std::uint32_t& count, std::size_t element_size, Environment& env) {
  if (!ReadULong(count, env)) return false;
  if (element_size && count > Left() / element_size) {
    env.raise<CORBA::MARSHAL>(kMinorReadPast, read_completion);
    return false;
  }
  return true;
}

bool CdrStream::ReadString(std::string& v, Environment& env) {
  std::uint32_t length = 0;
  if (!ReadULong(length, env)) return false;
  // The length counts the terminating zero: 0 is malformed, as is a string
  // longer than the message or one whose last byte is not its zero.
  if (length == 0 || length > Left() || start_[pos_ + length - 1] != 0) {
    env.raise<CORBA::MARSHAL>(kMinorReadPast, read_completion);
    return false;
  }
  v.assign(reinterpret_cast<const char*>(start_ + pos_), length - 1);
  pos_ += length;
  return true;
}

bool CdrStream::ReadOctetSeq(std::vector<std::uint8_t>& v, Environment& env) {
  std::uint32_t count = 0;
  if (!ReadCount(count, 1, env)) return false;
  // ReadCount has already proved that count bytes remain, so the range stays inside the message.
  v.assign(start_ + pos_, start_ + pos_ + count);
  pos_ += count;
  return true;
}

}  // namespace modalorb
