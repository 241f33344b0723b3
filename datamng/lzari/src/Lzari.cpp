#include "Lzari.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace datamng {
namespace {

constexpr int N = LZARI::kRingSize;
constexpr int F = LZARI::kMaxMatch;
constexpr int kThreshold = LZARI::kThreshold;
constexpr int kSymbols = LZARI::kSymbols;
constexpr int kStart = N - F;  // coding starts here, behind 4036 spaces

// Coder precision M = 15. Products range * cum stay below 2^32, so 32-bit
// arithmetic gives the same results as the original's unsigned long.
constexpr uint32_t Q1 = 1u << 15;
constexpr uint32_t Q2 = 2 * Q1;
constexpr uint32_t Q3 = 3 * Q1;
constexpr uint32_t Q4 = 4 * Q1;
constexpr uint32_t kMaxCum = Q1 - 1;

uint64_t LoadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint16_t LoadPair(const uint8_t* p) {
  uint16_t pair;
  std::memcpy(&pair, p, sizeof pair);
  return pair;
}

// Number of equal leading bytes of a and b, counted up to limit (at most
// F); both may be read 8 bytes past limit.
int MatchLength(const uint8_t* a, const uint8_t* b, int limit) {
  for (int i = 0; i < limit; i += 8) {
    const uint64_t x = LoadWord(a + i) ^ LoadWord(b + i);
    if (x != 0) return std::min(limit, i + std::countr_zero(x) / 8);
  }
  return limit;
}

}  // namespace

namespace detail {

// Where the encoder's bytes go: a block that is handed on (or grown) when full.
struct ByteOutput {
  uint8_t* data = nullptr;
  size_t pos = 0;
  size_t capacity = 0;
  bool failed = false;

  virtual ~ByteOutput() = default;
  void Put(uint8_t byte) {
    if (pos == capacity) MakeRoom();
    data[pos++] = byte;
  }
  // Makes room for at least one byte (pos < capacity afterwards).
  virtual void MakeRoom() = 0;
  // Hands on what is left at the end; false when any write failed.
  virtual bool Finish() = 0;
};

}  // namespace detail

namespace {

// Bits into bytes, most significant bit first, into the output's block.
class BitWriter {
 public:
  explicit BitWriter(detail::ByteOutput& out) : out_(out) {}

  // Appends the low count bits of bits (count <= 32).
  void Put(uint32_t bits, int count) {
    acc_ = (acc_ << count) | bits;
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      out_.Put(static_cast<uint8_t>(acc_ >> pending_));
    }
  }

  // Appends count copies of one bit.
  void Repeat(uint32_t bit, uint32_t count) {
    while (count > 0) {
      const int step = static_cast<int>(std::min<uint32_t>(count, 32));
      Put(bit ? static_cast<uint32_t>((uint64_t{1} << step) - 1) : 0, step);
      count -= static_cast<uint32_t>(step);
    }
  }

  // Bits left short of a byte are dropped, as the original did.

 private:
  detail::ByteOutput& out_;
  uint64_t acc_ = 0;
  int pending_ = 0;
};

// The interval is [low, high) in 17 bits. Renormalising, the original
// doubles it one bit at a time: while low and high - 1 share their top bit
// (that bit is settled; the encoder sends it and the bits its pending
// steps owe), then while low is 01... and high - 1 is 10... (the middle
// half: the second bit is dropped and one more step is pending). Both runs
// are counted at once with a leading-bit count; the result is the same.
struct Interval {
  uint32_t low = 0;
  uint32_t last = Q4 - 1;  // high - 1

  // Number of settled top bits (at most 17).
  int SettledBits() const {
    return std::min(17, std::countl_zero((low ^ last) << 15));
  }
  // Number of middle-half steps that follow the settled bits.
  int MiddleSteps() const { return std::countl_one((low & ~last) << 16); }

  static uint32_t Shift(uint32_t x, int bits, uint32_t in) {
    return ((x << bits) | in) & (Q4 - 1);
  }
  static uint32_t Squeeze(uint32_t x, int steps, uint32_t in) {
    return (x & Q2) | ((x << steps) & (Q2 - 1)) | in;
  }
  static uint32_t Ones(int count) { return (1u << count) - 1; }

  void Narrow(uint32_t cum_high, uint32_t cum_low, uint32_t total) {
    const uint32_t range = last - low + 1;
    last = low + range * cum_high / total - 1;
    low += range * cum_low / total;
  }
  // The same, dividing by total through its reciprocal (see Reciprocal).
  void Narrow(uint32_t cum_high, uint32_t cum_low, uint64_t reciprocal) {
    const uint32_t range = last - low + 1;
    last = low + Divide(range * cum_high, reciprocal) - 1;
    low += Divide(range * cum_low, reciprocal);
  }

  // a / d for every 32-bit a, as the high half of a * ceil(2^64 / d)
  // (Lemire, Kaser and Kurz, 2019): a multiplication in place of a
  // division on the decoder's path from one symbol to the next.
  static uint64_t Reciprocal(uint32_t d) { return UINT64_MAX / d + 1; }  // d >= 2
  static uint32_t Divide(uint32_t a, uint64_t reciprocal) {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(a) * reciprocal) >> 64);
  }
};

class ArithEncoder {
 public:
  explicit ArithEncoder(BitWriter& bits) : bits_(bits) {}

  // Narrows the interval to the part [cum_low, cum_high) of total.
  void Encode(uint32_t cum_high, uint32_t cum_low, uint32_t total) {
    interval_.Narrow(cum_high, cum_low, total);
    const int settled = interval_.SettledBits();
    if (settled > 0) {
      const uint32_t top = interval_.low >> (17 - settled);
      Output(top >> (settled - 1));
      bits_.Put(top & Interval::Ones(settled - 1), settled - 1);
      interval_.low = Interval::Shift(interval_.low, settled, 0);
      interval_.last = Interval::Shift(interval_.last, settled, Interval::Ones(settled));
    }
    const int middle = interval_.MiddleSteps();
    shifts_ += static_cast<uint32_t>(middle);
    interval_.low = Interval::Squeeze(interval_.low, middle, 0);
    interval_.last = Interval::Squeeze(interval_.last, middle, Interval::Ones(middle));
  }

  // One more pending step, the bit that selects the final quarter, and
  // 7 zero bits so that the last byte is complete.
  void Finish() {
    ++shifts_;
    Output(interval_.low < Q1 ? 0 : 1);
    bits_.Put(0, 7);
  }

 private:
  // A settled bit, followed by the opposite bits its pending steps owe.
  void Output(uint32_t bit) {
    bits_.Put(bit, 1);
    if (shifts_ == 0) return;
    bits_.Repeat(bit ^ 1, shifts_);
    shifts_ = 0;
  }

  BitWriter& bits_;
  Interval interval_;
  uint32_t shifts_ = 0;
};

}  // namespace

namespace detail {

// Bits out of bytes, most significant bit first; past the end they read 0.
// The bytes are one buffer, or blocks read from a source one after another.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size)
      : data_(data), end_(data + size), delivered_bits_(uint64_t{size} * 8) {}
  BitReader(LzariSource& source, uint8_t* block, size_t block_size)
      : data_(block), end_(block), source_(&source), block_(block), block_size_(block_size) {}

  // The next whole byte, before any bit is taken; -1 at the end.
  int Byte() {
    if (data_ == end_ && !NextBlock()) return -1;
    taken_ += 8;
    return *data_++;
  }

  // The next count bits (count <= 17) as a number.
  uint32_t Get(int count) {
    if (left_ < count) Refill();
    const auto bits = static_cast<uint32_t>((word_ >> 1) >> (63 - count));
    word_ <<= count;
    left_ -= count;
    taken_ += static_cast<uint64_t>(count);
    return bits;
  }

  // Bits taken beyond the end of the data (the zeros read there).
  uint64_t PastEnd() const { return taken_ > delivered_bits_ ? taken_ - delivered_bits_ : 0; }

  // The source reported a failure (its data ended there).
  bool Failed() const { return failed_; }

 private:
  void Refill() {
    while (left_ <= 56) {
      if (data_ == end_ && !NextBlock()) {
        left_ = 64;  // the rest of the window is zero bits
        return;
      }
      word_ |= uint64_t{*data_++} << (56 - left_);
      left_ += 8;
    }
  }

  bool NextBlock() {
    if (source_ == nullptr) return false;
    const ptrdiff_t got = source_->Read(block_, block_size_);
    if (got <= 0) {
      failed_ = got < 0;
      source_ = nullptr;  // the end stays the end
      return false;
    }
    data_ = block_;
    end_ = block_ + got;
    delivered_bits_ += static_cast<uint64_t>(got) * 8;
    return true;
  }

  const uint8_t* data_;
  const uint8_t* end_;
  LzariSource* source_ = nullptr;
  uint8_t* block_ = nullptr;
  size_t block_size_ = 0;
  uint64_t delivered_bits_ = 0;
  uint64_t taken_ = 0;
  uint64_t word_ = 0;
  int left_ = 0;
  bool failed_ = false;
};

// The encoder's input: one buffer, or blocks of at most the stated length
// read from a source.
struct ByteInput {
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;
  LzariSource* source = nullptr;
  uint8_t* block = nullptr;
  size_t block_size = 0;
  uint64_t remaining = 0;  // bytes the source still owes
  bool failed = false;

  // Called when next == end: true when another block is there.
  bool Refill() {
    if (source == nullptr || remaining == 0) return false;
    const ptrdiff_t got = source->Read(block, static_cast<size_t>(std::min<uint64_t>(block_size, remaining)));
    if (got <= 0) {
      failed = got < 0;
      source = nullptr;
      return false;
    }
    next = block;
    end = block + got;
    remaining -= static_cast<uint64_t>(got);
    return true;
  }
};

// Where the decoder writes: out[-4096, 0) is the ring's history, and when
// out reaches flush_at the decoded bytes are handed on (the history kept).
struct DecodeWindow {
  uint8_t* out = nullptr;
  uint8_t* flush_at = nullptr;

  virtual ~DecodeWindow() = default;
  virtual bool Flush() = 0;
};

// The encoder's match search. The text lies in a window behind the 4036
// spaces the ring starts with, so that a match is a string compare at any
// distance; strings of 3 bytes are found through hash chains, newest first.
// Every match it gives is compared byte by byte against the text before it
// (a decoder copies from there one byte after another, so a match may run
// into its own bytes), reaches back at most N - 1 bytes and never into the
// ring's tail behind the spaces, which the 1989 program leaves zero but a
// coder need not clear.
struct MatchFinder {
  static constexpr int kHashBits = 14;
  static constexpr int32_t kNone = INT32_MIN / 2;  // no string of the hash within reach
  // Strings looked at per search, newest first: on text the walks end far
  // sooner, and the bound keeps inputs of two or three byte values (chains
  // of hundreds of strings) faster than the 1989 tree walk (bench/README.md).
  static constexpr int kMaxChain = 256;
  // A match of 3 bytes from farther back codes longer, on text, than its
  // bytes as literals: its position alone takes 10 to 14 bits.
  static constexpr int kFarthestShort = 64;
  // The window slides forward in whole rings, so chain[p % N] stays the
  // entry of the same string, keeping at least N - 1 bytes behind.
  static constexpr int kBlock = 256 << 10;
  static constexpr int kLookahead = F + 8;  // refilled when fewer lie ahead, so that every string has its 3 bytes
  static constexpr int kCapacity = 2 * N + kLookahead + kBlock;
  static constexpr int kSlack = 64;  // compares and hashes read whole words past the end

  int32_t head[1 << kHashBits];  // newest window offset of each hash, or kNone
  uint16_t chain[N];             // from the string at p (index p % N) back to the previous one of its hash; 0: none in reach
  int end = 0;                   // window offset behind the last byte of text
  bool ended = false;            // no more text
  uint8_t text[kCapacity + kSlack];

  static uint32_t Hash(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return ((word & 0xFFFFFF) * 0x9E3779B1u) >> (32 - kHashBits);
  }

  // The spaces, the first block of text and the strings of the spaces that
  // can take part in a match (those farther back are the same 60 spaces);
  // returns the offset where the coding starts.
  int Start(ByteInput& in) {
    std::fill(std::begin(head), std::end(head), kNone);
    std::memset(text, ' ', kStart);
    end = kStart;
    ended = false;
    Fill(in, false);
    InsertUpTo(kStart - F, kStart);
    return kStart;
  }

  // Moves the window on (keeping N - 1 bytes before at) and reads more
  // text; returns where at now lies.
  int Refill(ByteInput& in, int at, bool stop) {
    const int shift = at >= N - 1 ? (at - (N - 1)) / N * N : 0;
    if (shift > 0) {
      std::memmove(text, text + shift, static_cast<size_t>(end - shift));
      end -= shift;
      at -= shift;
      for (int32_t& offset : head) offset = offset >= shift ? offset - shift : kNone;
    }
    Fill(in, stop);
    return at;
  }

  // Reads text behind end until the window is full or the text ends (with
  // stop, after a failed write, nothing more is read).
  void Fill(ByteInput& in, bool stop) {
    while (!stop && end < kCapacity && (in.next != in.end || in.Refill())) {
      const size_t n = std::min(static_cast<size_t>(kCapacity - end), static_cast<size_t>(in.end - in.next));
      std::memcpy(text + end, in.next, n);
      in.next += n;
      end += static_cast<int>(n);
    }
    ended = stop || end < kCapacity;
    std::memset(text + end, 0, kSlack);
  }

  // Enters the strings at offsets from to to - 1 that have their 3 bytes.
  void InsertUpTo(int from, int to) {
    to = std::min(to, end - 2);
    for (int p = from; p < to; ++p) {
      int32_t& newest = head[Hash(text + p)];
      const int32_t back = p - newest;
      chain[p & (N - 1)] = static_cast<uint16_t>(back < N ? back : 0);
      newest = p;
    }
  }

  // The longest match for the string at `at`, cut to limit, the nearest
  // among equally long ones (a nearer position codes shorter); its length
  // (kThreshold or less when none pays) and *distance.
  int Find(int at, int limit, int* distance) const {
    const uint8_t* key = text + at;
    int best = kThreshold;
    if (limit <= best) return best;
    const int reach = std::min(N - 1, at);
    int back = at - head[Hash(key)];
    for (int depth = kMaxChain; back <= reach && depth > 0; --depth) {
      const uint8_t* other = key - back;
      // Only a longer match counts: its bytes best - 1 and best must agree.
      if (LoadPair(other + best - 1) == LoadPair(key + best - 1)) {
        const int length = MatchLength(key, other, limit);
        if (length > best) {
          best = length;
          *distance = back;
          if (length == limit) break;
        }
      }
      const int step = chain[(at - back) & (N - 1)];
      if (step == 0) break;
      back += step;
    }
    return best == kThreshold + 1 && *distance > kFarthestShort ? kThreshold : best;
  }
};

}  // namespace detail

namespace {

using detail::BitReader;

// The decoder holds 17 bits ahead of what the encoder has settled, and the
// encoder's last step writes at least 2 bits (the pending step and the final
// quarter; 7 zero bits complete the byte unless it was already complete). A
// whole stream is therefore read at most 15 bits past its end; a stream that
// needs more ended before its stored length was decoded.
constexpr uint64_t kMaxReadAhead = 15;

class ArithDecoder {
 public:
  explicit ArithDecoder(BitReader& bits) : bits_(bits), value_(bits.Get(17)) {}  // M + 2 bits

  // Where the value lies in a table of the given total.
  uint32_t Target(uint32_t total) const {
    return ((value_ - interval_.low + 1) * total - 1) / (interval_.last - interval_.low + 1);
  }

  // Narrows as the encoder did and reads the bits that settled.
  // total is given as its Interval::Reciprocal.
  [[gnu::always_inline]] void Decode(uint32_t cum_high, uint32_t cum_low, uint64_t total) {
    interval_.Narrow(cum_high, cum_low, total);
    const int settled = interval_.SettledBits();
    interval_.low = Interval::Shift(interval_.low, settled, 0);
    interval_.last = Interval::Shift(interval_.last, settled, Interval::Ones(settled));
    value_ = Interval::Shift(value_, settled, bits_.Get(settled));
    const int middle = interval_.MiddleSteps();
    interval_.low = Interval::Squeeze(interval_.low, middle, 0);
    interval_.last = Interval::Squeeze(interval_.last, middle, Interval::Ones(middle));
    value_ = Interval::Squeeze(value_, middle, bits_.Get(middle));
  }

 private:
  BitReader& bits_;
  Interval interval_;
  uint32_t value_;
};

// First index i in [first, first + n) with table[i] <= x, for a strictly
// decreasing table whose entry first + n - 1 is known to be <= x (so the
// answer is unique). Branch-free halving.
int SearchCum(const uint16_t* table, int first, int n, uint32_t x) {
  const uint16_t* base = table + first;
  while (n > 1) {
    const int half = n / 2;
    base = base[half - 1] > x ? base + half : base;
    n -= half;
  }
  return static_cast<int>(base - table);
}

// Adds 1 to table[0] to table[count - 1] (count >= 1). The front entries
// 1 to 32 are changed as the four words SearchSymbol loads, so that its
// loads of the next symbol take the stored words straight from the store
// (a load that spans several narrower stores waits for them to retire).
void IncrementCum(uint16_t* table, int count) {
  ++table[0];
#ifdef __SSE2__
  const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(count));
  for (int at = 1; at <= 25; at += 8) {
    __m128i* words = reinterpret_cast<__m128i*>(table + at);
    const __m128i index = _mm_add_epi16(_mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), _mm_set1_epi16(static_cast<int16_t>(at)));
    // Lanes below count are all ones (-1): subtracting them adds 1.
    _mm_storeu_si128(words, _mm_sub_epi16(_mm_loadu_si128(words), _mm_cmpgt_epi16(limit, index)));
  }
  for (int k = 33; k < count; ++k) ++table[k];
#else
  for (int k = 1; k < count; ++k) ++table[k];
#endif
}

// The symbol table keeps frequent symbols at the front, so most searches
// end within the first 32 entries (99 % on sampling text, 78 % within 16).
// Those are counted at once (how many are larger than x: the table
// decreases, so that count places x); the rest of the table is searched by
// halving.
constexpr int kFrontSymbols = 32;

int SearchSymbol(const uint16_t* sym_cum, uint32_t x) {
#ifdef __SSE2__
  // Entries are at most MAX_CUM, so they compare correctly as signed.
  const __m128i target = _mm_set1_epi16(static_cast<int16_t>(std::min<uint32_t>(x, kMaxCum)));
  const auto larger = [&](int at) {
    return _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sym_cum + at)), target);
  };
  const auto low = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(larger(1), larger(9))));
  const auto high = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(larger(17), larger(25))));
  // The larger entries are a prefix, so their count is the run of low ones.
  const int count = std::countr_one(low | (high << 16));
  if (count < kFrontSymbols) return 1 + count;
#else
  if (sym_cum[kFrontSymbols] <= x) return SearchCum(sym_cum, 1, kFrontSymbols, x);
#endif
  return SearchCum(sym_cum, kFrontSymbols + 1, kSymbols - kFrontSymbols, x);
}

}  // namespace

namespace detail {

void OutputBuffer::Allocate(size_t bytes) {
  Free();
  data = std::make_unique_for_overwrite<uint8_t[]>(bytes);
  capacity = bytes;
}

void OutputBuffer::Grow() {
  auto larger = std::make_unique_for_overwrite<uint8_t[]>(capacity * 2);
  std::memcpy(larger.get(), data.get(), size);
  data = std::move(larger);
  capacity *= 2;
}

void OutputBuffer::Free() {
  data.reset();
  size = 0;
  capacity = 0;
}

namespace {

// Compress: the code goes into the coder's buffer, grown as needed.
struct MemoryOutput final : ByteOutput {
  explicit MemoryOutput(OutputBuffer& buffer) : buffer_(buffer) {
    data = buffer.data.get();
    capacity = buffer.capacity;
  }
  void MakeRoom() override {
    buffer_.size = pos;
    buffer_.Grow();
    data = buffer_.data.get();
    capacity = buffer_.capacity;
  }
  bool Finish() override {
    buffer_.size = pos;
    return true;
  }

  OutputBuffer& buffer_;
};

// CompressStream: full blocks go to the sink.
struct SinkOutput final : ByteOutput {
  SinkOutput(LzariSink& sink, uint8_t* block, size_t size) : sink_(sink) {
    data = block;
    capacity = size;
  }
  void MakeRoom() override {
    if (!failed && !sink_.Write(data, pos)) failed = true;
    pos = 0;  // after a failure the rest is dropped
  }
  bool Finish() override {
    if (pos > 0) MakeRoom();
    return !failed;
  }

  LzariSink& sink_;
};

// Decompress: the whole text in one buffer behind the history; never full.
struct MemoryWindow final : DecodeWindow {
  bool Flush() override { return true; }
};

// DecompressStream: a block of decoded bytes at a time goes to the sink, and
// the last 4 KiB stay as the history of the next.
struct SinkWindow final : DecodeWindow {
  SinkWindow(LzariSink& sink, uint8_t* window, size_t block) : sink_(sink), start_(window + LZARI::kRingSize) {
    out = start_;
    flush_at = start_ + block;
  }
  bool Flush() override {
    if (out > start_ && !sink_.Write(start_, static_cast<size_t>(out - start_))) return false;
    std::memmove(start_ - LZARI::kRingSize, out - LZARI::kRingSize, LZARI::kRingSize);
    out = start_;
    return true;
  }

  LzariSink& sink_;
  uint8_t* const start_;
};

}  // namespace
}  // namespace detail

namespace {

// Stream blocks: input, output, and the decoder's window (history, block,
// and room for a match's last word written whole).
constexpr size_t kBlock = size_t{64} << 10;
constexpr size_t kWindowSlack = 128;
constexpr size_t kInputBlock = 0;
constexpr size_t kOutputBlock = kBlock;
constexpr size_t kWindow = 2 * kBlock;
constexpr size_t kBlocksSize = kWindow + N + kBlock + kWindowSlack;

// The ring as the coding starts, laid out as the history before the first
// decoded byte: 60 zeros (the ring's tail, N - F to N - 1), then N - F spaces.
void StartHistory(uint8_t* history) {
  std::memset(history, 0, F);
  std::memset(history + F, ' ', kStart);
}

}  // namespace

namespace {

// The position of every target the position table can give (the table's
// total is below 2^15), the same as a binary search over it would find:
// one load in place of a search on the decoder's path. Made on first use
// and shared; the table never changes.
constexpr uint32_t kPositionTargets = 32768;

const uint16_t* PositionOf() {
  struct Table {
    uint16_t of[kPositionTargets];
    Table() {
      uint16_t cum[N + 1];
      cum[N] = 0;
      for (int i = N; i >= 1; --i) cum[i - 1] = static_cast<uint16_t>(cum[i] + 10000 / (i + 200));
      // Target x belongs to position p when cum[p + 1] <= x < cum[p]; every
      // target from cum[1] up belongs to position 0.
      int p = N - 1;
      for (uint32_t x = 0; x < kPositionTargets; ++x) {
        while (p > 0 && cum[p] <= x) --p;
        of[x] = static_cast<uint16_t>(p);
      }
    }
  };
  static const Table table;
  return table.of;
}

}  // namespace

LZARI::LZARI() = default;

LZARI::~LZARI() { Reset(); }

void LZARI::Reset() {
  output_.Free();
  error_ = LzariError::kNone;
}

const uint8_t* LZARI::Fail(LzariError error, size_t* length) {
  output_.Free();
  error_ = error;
  *length = 0;
  return nullptr;
}

void LZARI::StartModel() {
  sym_cum_[kSymbols] = 0;
  for (int sym = kSymbols; sym >= 1; --sym) {
    const int ch = sym - 1;
    char_to_sym_[ch] = static_cast<uint16_t>(sym);
    sym_to_char_[sym] = static_cast<uint16_t>(ch);
    sym_freq_[sym] = 1;
    sym_cum_[sym - 1] = static_cast<uint16_t>(sym_cum_[sym] + 1);
  }
  sym_freq_[0] = 0;
  position_cum_[N] = 0;
  for (int i = N; i >= 1; --i)
    position_cum_[i - 1] = static_cast<uint16_t>(position_cum_[i] + 10000 / (i + 200));
}

void LZARI::UpdateModel(int sym) {
  if (sym_cum_[0] >= kMaxCum) {
    uint16_t c = 0;
    for (int i = kSymbols; i > 0; --i) {
      sym_cum_[i] = c;
      sym_freq_[i] = static_cast<uint16_t>((sym_freq_[i] + 1) >> 1);
      c = static_cast<uint16_t>(c + sym_freq_[i]);
    }
    sym_cum_[0] = c;
  }
  // Swap with the first symbol of the run of equal frequencies so that the
  // table stays sorted after the increment.
  int i = sym;
  while (sym_freq_[i] == sym_freq_[i - 1]) --i;
  if (i < sym) {
    const uint16_t ch_i = sym_to_char_[i];
    const uint16_t ch_sym = sym_to_char_[sym];
    sym_to_char_[i] = ch_sym;
    sym_to_char_[sym] = ch_i;
    char_to_sym_[ch_i] = static_cast<uint16_t>(sym);
    char_to_sym_[ch_sym] = static_cast<uint16_t>(i);
  }
  ++sym_freq_[i];
  IncrementCum(sym_cum_, i);
}

void LZARI::AllocateBlocks() {
  if (!blocks_) blocks_ = std::make_unique_for_overwrite<uint8_t[]>(kBlocksSize);
}

// Unlike the published program, nothing here prints progress or totals:
// a library writes nothing to standard output.
const uint8_t* LZARI::Compress(const uint8_t* input, size_t count, size_t* length) {
  if (count > UINT32_MAX) return Fail(LzariError::kTooLarge, length);
  try {
    // Sized for typical text in one go; grows by doubling if ever needed.
    output_.Allocate(4 + count / 2 + 64);
    detail::ByteInput in;
    in.next = input;
    in.end = input + count;
    detail::MemoryOutput out(output_);
    if (const LzariError error = Encode(in, count, out); error != LzariError::kNone) return Fail(error, length);
  } catch (const std::bad_alloc&) {
    return Fail(LzariError::kNoMemory, length);
  }
  error_ = LzariError::kNone;
  *length = output_.size;
  return output_.data.get();
}

LzariError LZARI::CompressStream(LzariSource& source, uint64_t length, LzariSink& sink) {
  output_.Free();
  error_ = LzariError::kNone;
  if (length > UINT32_MAX) return error_ = LzariError::kTooLarge;
  try {
    AllocateBlocks();
  } catch (const std::bad_alloc&) {
    return error_ = LzariError::kNoMemory;
  }
  detail::ByteInput in;
  in.source = &source;
  in.block = blocks_.get() + kInputBlock;
  in.block_size = kBlock;
  in.remaining = length;
  detail::SinkOutput out(sink, blocks_.get() + kOutputBlock, kBlock);
  error_ = Encode(in, length, out);
  if (error_ == LzariError::kNone) {
    // The source must end where its length said.
    uint8_t probe;
    const ptrdiff_t more = source.Read(&probe, 1);
    if (more != 0) error_ = more < 0 ? LzariError::kReadFailed : LzariError::kLengthMismatch;
  }
  return error_;
}

LzariError LZARI::Encode(detail::ByteInput& in, uint64_t length, detail::ByteOutput& out) {
  for (int i = 0; i < 4; ++i) out.Put(static_cast<uint8_t>(length >> (8 * i)));
  if (length > 0) {
    if (in.next == in.end && !in.Refill()) return in.failed ? LzariError::kReadFailed : LzariError::kLengthMismatch;
    EncodeText(in, out);
  }
  if (in.failed) return LzariError::kReadFailed;
  if (!out.Finish()) return LzariError::kWriteFailed;
  return in.next != in.end || in.remaining != 0 ? LzariError::kLengthMismatch : LzariError::kNone;
}

void LZARI::EncodeText(detail::ByteInput& in, detail::ByteOutput& out) {
  BitWriter bits(out);
  ArithEncoder coder(bits);
  StartModel();
  if (!finder_) finder_ = std::make_unique_for_overwrite<detail::MatchFinder>();
  detail::MatchFinder& finder = *finder_;
  int at = finder.Start(in);
  while (at < finder.end) {
    if (finder.end - at < detail::MatchFinder::kLookahead && !finder.ended) at = finder.Refill(in, at, out.failed);
    int distance = 0;
    int length = finder.Find(at, std::min(F, finder.end - at), &distance);
    if (length <= kThreshold) {
      length = 1;
      const int sym = char_to_sym_[finder.text[at]];
      coder.Encode(sym_cum_[sym - 1], sym_cum_[sym], sym_cum_[0]);
      UpdateModel(sym);
    } else {
      const int sym = char_to_sym_[255 - kThreshold + length];
      coder.Encode(sym_cum_[sym - 1], sym_cum_[sym], sym_cum_[0]);
      UpdateModel(sym);
      const int position = distance - 1;
      coder.Encode(position_cum_[position], position_cum_[position + 1], position_cum_[0]);
    }
    finder.InsertUpTo(at, at + length);
    at += length;
  }
  coder.Finish();
}

const uint8_t* LZARI::Decompress(const uint8_t* input, size_t count, size_t* length,
                                 size_t limit) {
  // The published program threw on a short input; here it is a result.
  if (count < 4) return Fail(LzariError::kShortInput, length);
  size_t text_size = 0;
  for (int i = 0; i < 4; ++i) text_size |= size_t{input[i]} << (8 * i);
  // The length is untrusted: refuse rather than allocate or decode past
  // what the caller can hold.
  if (text_size > limit) return Fail(LzariError::kOverLimit, length);
  try {
    output_.Allocate(N + text_size + kWindowSlack);
  } catch (const std::bad_alloc&) {
    return Fail(LzariError::kNoMemory, length);
  }
  uint8_t* text = output_.data.get() + N;
  StartHistory(output_.data.get());
  detail::MemoryWindow window;
  window.out = text;
  window.flush_at = text + text_size + 1;  // never reached
  BitReader bits(input + 4, count - 4);
  if (text_size > 0) {
    if (const LzariError error = DecodeText(bits, text_size, window); error != LzariError::kNone) {
      return Fail(error, length);
    }
  }
  text[text_size] = 0;
  output_.size = N + text_size + 1;
  error_ = LzariError::kNone;
  *length = text_size + 1;
  return text;
}

LzariError LZARI::DecompressStream(LzariSource& source, LzariSink& sink, uint64_t limit, uint64_t* length) {
  output_.Free();
  if (length) *length = 0;
  try {
    AllocateBlocks();
  } catch (const std::bad_alloc&) {
    return error_ = LzariError::kNoMemory;
  }
  BitReader bits(source, blocks_.get() + kInputBlock, kBlock);
  uint64_t text_size = 0;
  for (int i = 0; i < 4; ++i) {
    const int byte = bits.Byte();
    if (byte < 0) return error_ = bits.Failed() ? LzariError::kReadFailed : LzariError::kShortInput;
    text_size |= uint64_t(byte) << (8 * i);
  }
  if (length) *length = text_size;
  if (text_size > limit) return error_ = LzariError::kOverLimit;
  uint8_t* const history = blocks_.get() + kWindow;
  StartHistory(history);
  detail::SinkWindow window(sink, history, kBlock);
  error_ = text_size > 0 ? DecodeText(bits, text_size, window) : LzariError::kNone;
  if (error_ == LzariError::kNone && !window.Flush()) error_ = LzariError::kWriteFailed;
  return error_;
}

LzariError LZARI::DecodeText(BitReader& bits, uint64_t text_size, detail::DecodeWindow& window) {
  ArithDecoder coder(bits);
  StartModel();
  const uint16_t* const position_of = PositionOf();
  uint8_t* out = window.out;
  uint64_t left = text_size;
  const uint64_t position_total = Interval::Reciprocal(position_cum_[0]);
  const auto truncated = [&bits] { return bits.Failed() ? LzariError::kReadFailed : LzariError::kTruncated; };
  while (left > 0) {
    if (out >= window.flush_at) {
      window.out = out;
      if (!window.Flush()) return LzariError::kWriteFailed;
      out = window.out;
    }
    if (bits.PastEnd() > kMaxReadAhead) return truncated();
    const int sym = SearchSymbol(sym_cum_, coder.Target(sym_cum_[0]));
    coder.Decode(sym_cum_[sym - 1], sym_cum_[sym], Interval::Reciprocal(sym_cum_[0]));
    const int c = sym_to_char_[sym];
    UpdateModel(sym);
    if (c < 256) {
      *out++ = static_cast<uint8_t>(c);
      --left;
      continue;
    }
    const int position = position_of[std::min<uint32_t>(coder.Target(position_cum_[0]), kPositionTargets - 1)];
    coder.Decode(position_cum_[position], position_cum_[position + 1], position_total);
    // The history lies right before out, so a match is a copy from
    // position + 1 bytes back. A damaged stream may end in a match longer
    // than what is left; the output stops at the stored length.
    const size_t distance = static_cast<size_t>(position) + 1;
    const auto copy = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(c - 255 + kThreshold), left));
    const uint8_t* from = out - distance;
    if (distance >= 8) {
      // Whole words: each reads only bytes written before it. The last may
      // write up to 7 bytes past the match, into room the window keeps.
      for (size_t k = 0; k < copy; k += 8) std::memcpy(out + k, from + k, 8);
    } else {
      for (size_t k = 0; k < copy; ++k) out[k] = from[k];
    }
    out += copy;
    left -= copy;
  }
  window.out = out;
  return bits.PastEnd() <= kMaxReadAhead ? LzariError::kNone : truncated();
}

}  // namespace datamng
