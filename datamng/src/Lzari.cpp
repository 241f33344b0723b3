#include "datamng/Lzari.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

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

// Length of the common prefix of key and other, from byte 1 up to F, and
// the sign of the first difference (0 when all F bytes agree).
int MatchLength(const uint8_t* key, const uint8_t* other, int* cmp) {
  for (int i = 1; i < F; i += 8) {
    const uint64_t diff = LoadWord(key + i) ^ LoadWord(other + i);
    if (diff == 0) continue;
    const int at = i + std::countr_zero(diff) / 8;  // little-endian: first byte is lowest
    if (at >= F) break;
    *cmp = int{key[at]} - int{other[at]};
    return at;
  }
  *cmp = 0;
  return F;
}

// Bits into bytes, most significant bit first, in a growable buffer.
class BitWriter {
 public:
  BitWriter(std::vector<uint8_t>& out, size_t pos) : out_(out), pos_(pos) {}

  // Appends the low count bits of bits (count <= 32).
  void Put(uint32_t bits, int count) {
    acc_ = (acc_ << count) | bits;
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      Emit(static_cast<uint8_t>(acc_ >> pending_));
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
  size_t Size() const { return pos_; }

 private:
  void Emit(uint8_t byte) {
    if (pos_ == out_.size()) out_.resize(out_.size() * 2);
    out_[pos_++] = byte;
  }

  std::vector<uint8_t>& out_;
  size_t pos_;
  uint64_t acc_ = 0;
  int pending_ = 0;
};

class ArithEncoder {
 public:
  explicit ArithEncoder(BitWriter& bits) : bits_(bits) {}

  // Narrows [low, high) to the part [cum_low, cum_high) of total.
  void Encode(uint32_t cum_high, uint32_t cum_low, uint32_t total) {
    const uint32_t range = high_ - low_;
    high_ = low_ + range * cum_high / total;
    low_ += range * cum_low / total;
    for (;;) {
      if (high_ <= Q2) {
        Output(0);
      } else if (low_ >= Q2) {
        Output(1);
        low_ -= Q2;
        high_ -= Q2;
      } else if (low_ >= Q1 && high_ <= Q3) {
        ++shifts_;
        low_ -= Q1;
        high_ -= Q1;
      } else {
        break;
      }
      low_ += low_;
      high_ += high_;
    }
  }

  // One more pending step, the bit that selects the final quarter, and
  // 7 zero bits so that the last byte is complete.
  void Finish() {
    ++shifts_;
    Output(low_ < Q1 ? 0 : 1);
    bits_.Put(0, 7);
  }

 private:
  void Output(uint32_t bit) {
    bits_.Put(bit, 1);
    if (shifts_ == 0) return;
    bits_.Repeat(bit ^ 1, shifts_);
    shifts_ = 0;
  }

  BitWriter& bits_;
  uint32_t low_ = 0;
  uint32_t high_ = Q4;
  uint32_t shifts_ = 0;
};

// Bits out of bytes, most significant bit first; past the end they read 0.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}

  uint32_t Get() {
    if (left_ == 0) Refill();
    const auto bit = static_cast<uint32_t>(word_ >> 63);
    word_ <<= 1;
    --left_;
    return bit;
  }

 private:
  void Refill() {
    word_ = 0;
    const size_t take = std::min<size_t>(8, static_cast<size_t>(end_ - data_));
    for (size_t i = 0; i < take; ++i) word_ |= uint64_t{data_[i]} << (56 - 8 * i);
    data_ += take;
    left_ = 64;  // a short or empty tail pads with zero bits
  }

  const uint8_t* data_;
  const uint8_t* end_;
  uint64_t word_ = 0;
  int left_ = 0;
};

class ArithDecoder {
 public:
  explicit ArithDecoder(BitReader& bits) : bits_(bits) {
    for (int i = 0; i < 17; ++i) value_ = 2 * value_ + bits_.Get();  // M + 2 bits
  }

  // Where the value lies in a table of the given total.
  uint32_t Target(uint32_t total) const {
    return ((value_ - low_ + 1) * total - 1) / (high_ - low_);
  }

  void Decode(uint32_t cum_high, uint32_t cum_low, uint32_t total) {
    const uint32_t range = high_ - low_;
    high_ = low_ + range * cum_high / total;
    low_ += range * cum_low / total;
    for (;;) {
      if (low_ >= Q2) {
        value_ -= Q2;
        low_ -= Q2;
        high_ -= Q2;
      } else if (low_ >= Q1 && high_ <= Q3) {
        value_ -= Q1;
        low_ -= Q1;
        high_ -= Q1;
      } else if (high_ > Q2) {
        break;
      }
      low_ += low_;
      high_ += high_;
      value_ = 2 * value_ + bits_.Get();
    }
  }

 private:
  BitReader& bits_;
  uint32_t low_ = 0;
  uint32_t high_ = Q4;
  uint32_t value_ = 0;
};

// First index i in [1, n] with table[i] <= x; table strictly decreases and
// table[n] is 0, so the answer is unique. Branch-free halving.
int SearchCum(const uint16_t* table, int n, uint32_t x) {
  const uint16_t* base = table + 1;
  int len = n;
  while (len > 1) {
    const int half = len / 2;
    base = base[half - 1] > x ? base + half : base;
    len -= half;
  }
  return static_cast<int>(base - table) + (*base > x ? 1 : 0);
}

}  // namespace

LZARI::LZARI() = default;

LZARI::~LZARI() { Reset(); }

void LZARI::Reset() {
  std::vector<uint8_t>().swap(output_);
  error_ = LzariError::kNone;
}

const uint8_t* LZARI::Fail(LzariError error, size_t* length) {
  std::vector<uint8_t>().swap(output_);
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
  for (int k = 0; k < i; ++k) ++sym_cum_[k];
}

void LZARI::InitTree() {
  for (int i = N + 1; i <= N + 256; ++i) rson_[i] = kNil;
  for (int i = 0; i < N; ++i) dad_[i] = kNil;
}

// Inserts the string at r into the tree of its first byte and leaves the
// longest match (nearest among equal lengths) in match_length_ and
// match_position_ (a distance). A full match of F replaces the old node.
void LZARI::InsertNode(int r) {
  const uint8_t* key = &ring_[r];
  int p = N + 1 + key[0];
  int cmp = 1;
  rson_[r] = lson_[r] = kNil;
  match_length_ = 0;
  for (;;) {
    uint16_t* child = cmp >= 0 ? &rson_[p] : &lson_[p];
    if (*child == kNil) {
      *child = static_cast<uint16_t>(r);
      dad_[r] = static_cast<uint16_t>(p);
      return;
    }
    p = *child;
    const int i = MatchLength(key, &ring_[p], &cmp);
    if (i > kThreshold) {
      const int distance = (r - p) & (N - 1);
      if (i > match_length_) {
        match_position_ = distance;
        match_length_ = i;
        if (i >= F) break;
      } else if (i == match_length_ && distance < match_position_) {
        match_position_ = distance;
      }
    }
  }
  dad_[r] = dad_[p];
  lson_[r] = lson_[p];
  rson_[r] = rson_[p];
  dad_[lson_[p]] = static_cast<uint16_t>(r);
  dad_[rson_[p]] = static_cast<uint16_t>(r);
  if (rson_[dad_[p]] == p)
    rson_[dad_[p]] = static_cast<uint16_t>(r);
  else
    lson_[dad_[p]] = static_cast<uint16_t>(r);
  dad_[p] = kNil;
}

void LZARI::DeleteNode(int p) {
  if (dad_[p] == kNil) return;
  int q;
  if (rson_[p] == kNil) {
    q = lson_[p];
  } else if (lson_[p] == kNil) {
    q = rson_[p];
  } else {
    q = lson_[p];
    if (rson_[q] != kNil) {
      do q = rson_[q];
      while (rson_[q] != kNil);
      rson_[dad_[q]] = lson_[q];
      dad_[lson_[q]] = dad_[q];
      lson_[q] = lson_[p];
      dad_[lson_[p]] = static_cast<uint16_t>(q);
    }
    rson_[q] = rson_[p];
    dad_[rson_[p]] = static_cast<uint16_t>(q);
  }
  dad_[q] = dad_[p];
  if (rson_[dad_[p]] == p)
    rson_[dad_[p]] = static_cast<uint16_t>(q);
  else
    lson_[dad_[p]] = static_cast<uint16_t>(q);
  dad_[p] = kNil;
}

// Unlike the published program, nothing here prints progress or totals:
// a library writes nothing to standard output.
const uint8_t* LZARI::Compress(const uint8_t* input, size_t count, size_t* length) {
  if (count > UINT32_MAX) return Fail(LzariError::kTooLarge, length);
  try {
    // Sized for typical text in one go; grows by doubling if ever needed.
    output_.assign(4 + count / 2 + 64, 0);
    for (int i = 0; i < 4; ++i) output_[i] = static_cast<uint8_t>(count >> (8 * i));
    if (count == 0) {
      output_.resize(4);
    } else {
      EncodeText(input, count);
    }
  } catch (const std::bad_alloc&) {
    return Fail(LzariError::kNoMemory, length);
  }
  error_ = LzariError::kNone;
  *length = output_.size();
  return output_.data();
}

void LZARI::EncodeText(const uint8_t* input, size_t count) {
  BitWriter bits(output_, 4);
  ArithEncoder coder(bits);
  StartModel();
  InitTree();
  // The published program starts with a zeroed ring behind the spaces; the
  // tail takes part in tree compares, so it is cleared for equal output.
  std::memset(ring_, ' ', kStart);
  std::memset(ring_ + kStart, 0, sizeof ring_ - kStart);
  const uint8_t* next = input;
  const uint8_t* const end = input + count;
  int len = static_cast<int>(std::min<size_t>(F, count));
  std::memcpy(ring_ + kStart, next, static_cast<size_t>(len));
  next += len;
  int s = 0;
  int r = kStart;
  for (int i = 1; i <= F; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    match_length_ = std::min(match_length_, len);
    if (match_length_ <= kThreshold) {
      match_length_ = 1;
      const int sym = char_to_sym_[ring_[r]];
      coder.Encode(sym_cum_[sym - 1], sym_cum_[sym], sym_cum_[0]);
      UpdateModel(sym);
    } else {
      const int sym = char_to_sym_[255 - kThreshold + match_length_];
      coder.Encode(sym_cum_[sym - 1], sym_cum_[sym], sym_cum_[0]);
      UpdateModel(sym);
      const int position = match_position_ - 1;
      coder.Encode(position_cum_[position], position_cum_[position + 1], position_cum_[0]);
    }
    const int last_match_length = match_length_;
    int i = 0;
    for (; i < last_match_length && next != end; ++i) {
      DeleteNode(s);
      const uint8_t c = *next++;
      ring_[s] = c;
      if (s < F - 1) ring_[s + N] = c;
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(r);
    }
    for (; i < last_match_length; ++i) {  // input used up: drain the look-ahead
      DeleteNode(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);
  coder.Finish();
  output_.resize(bits.Size());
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
    output_.assign(text_size + 1, 0);
  } catch (const std::bad_alloc&) {
    return Fail(LzariError::kNoMemory, length);
  }
  if (text_size > 0) DecodeText(input + 4, count - 4, text_size);
  error_ = LzariError::kNone;
  *length = output_.size();
  return output_.data();
}

void LZARI::DecodeText(const uint8_t* input, size_t count, size_t text_size) {
  BitReader bits(input, count);
  ArithDecoder coder(bits);
  StartModel();
  std::memset(ring_, ' ', kStart);
  std::memset(ring_ + kStart, 0, sizeof ring_ - kStart);
  uint8_t* out = output_.data();
  size_t produced = 0;
  int r = kStart;
  while (produced < text_size) {
    const int sym = SearchCum(sym_cum_, kSymbols, coder.Target(sym_cum_[0]));
    coder.Decode(sym_cum_[sym - 1], sym_cum_[sym], sym_cum_[0]);
    const int c = sym_to_char_[sym];
    UpdateModel(sym);
    if (c < 256) {
      out[produced++] = static_cast<uint8_t>(c);
      ring_[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (N - 1);
      continue;
    }
    const int position = SearchCum(position_cum_, N, coder.Target(position_cum_[0])) - 1;
    coder.Decode(position_cum_[position], position_cum_[position + 1], position_cum_[0]);
    const int from = (r - position - 1) & (N - 1);
    // A damaged stream may end in a match longer than what is left; the
    // output stops at the stored length (the original wrote past it).
    const int copy = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(c - 255 + kThreshold), text_size - produced));
    for (int k = 0; k < copy; ++k) {
      const uint8_t byte = ring_[(from + k) & (N - 1)];
      out[produced++] = byte;
      ring_[r] = byte;
      r = (r + 1) & (N - 1);
    }
  }
}

}  // namespace datamng
