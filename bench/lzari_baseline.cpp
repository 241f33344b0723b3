/*
 * Compresses and expands byte buffers with an LZSS match finder whose literals, match lengths and
 * distances go through an adaptive arithmetic coder. InsertNode leaves the longest earlier match
 * in match_length and match_position, and Encode codes these before sliding the ring. Decode
 * repeats the same ring contents and the same model updates in the same order, since nothing in
 * the stream describes them. Each call works on a new Coder, so no state passes between calls.
 */
#include "lzari_baseline.h"

#include <memory>

namespace lzaribench {
namespace {

constexpr int N = 4096;
constexpr int F = 60;
constexpr int THRESHOLD = 2;
constexpr int NIL = N;
constexpr int M = 15;
constexpr unsigned long Q1 = 1UL << M;
constexpr unsigned long Q2 = 2 * Q1;
constexpr unsigned long Q3 = 3 * Q1;
constexpr unsigned long Q4 = 4 * Q1;
// Kept below Q1 because a renormalized range is wider than Q1, so even a frequency of 1 gets a
// non-empty interval. Products of range and total also stay below 2^32.
constexpr unsigned long MAX_CUM = Q1 - 1;
// 314 codes: 0 to 255 are literal bytes, 256 to 313 are match lengths 3 to 60.
constexpr int N_CHAR = 256 - THRESHOLD + F;

struct Coder {
  // Bit I/O
  std::vector<uint8_t> out;
  unsigned int put_buffer = 0, put_mask = 128;
  const uint8_t* in = nullptr;
  size_t in_size = 0, in_pos = 0;
  // A zero mask makes the first GetBit load a byte.
  unsigned int get_buffer = 0, get_mask = 0;

  // LZSS with binary trees
  unsigned char text_buf[N + F - 1] = {};
  int match_position = 0, match_length = 0;
  // rson[N + 1 + byte] is the root of the tree of strings starting with that byte. Index NIL of
  // dad is a spare slot, so links can be written without testing for a missing child.
  int lson[N + 1] = {}, rson[N + 257] = {}, dad[N + 1] = {};

  // Arithmetic coding
  unsigned long low = 0, high = Q4, value = 0;
  // Bits held back until the next decided bit, whose opposite they will be.
  int shifts = 0;
  int char_to_sym[N_CHAR] = {}, sym_to_char[N_CHAR + 1] = {};
  // Cumulative counts run downwards: index 0 holds the total, and symbol sym owns the span from
  // sym_cum[sym] up to sym_cum[sym - 1].
  unsigned int sym_freq[N_CHAR + 1] = {}, sym_cum[N_CHAR + 1] = {}, position_cum[N + 1] = {};

  void PutBit(int bit) {
    if (bit) put_buffer |= put_mask;
    if ((put_mask >>= 1) == 0) {
      out.push_back(static_cast<uint8_t>(put_buffer));
      put_buffer = 0;
      put_mask = 128;
    }
  }

  void FlushBitBuffer() {
    // Seven zeros complete a partly filled byte, and write nothing if no bits were pending.
    for (int i = 0; i < 7; i++) PutBit(0);
  }

  int GetBit() {
    if ((get_mask >>= 1) == 0) {
      // Past the end of the input the decoder reads zero bits.
      get_buffer = in_pos < in_size ? in[in_pos++] : 0;
      get_mask = 128;
    }
    return (get_buffer & get_mask) != 0;
  }

  void InitTree() {
    for (int i = N + 1; i <= N + 256; i++) rson[i] = NIL;
    for (int i = 0; i < N; i++) dad[i] = NIL;
  }

  void InsertNode(int r) {
    int i, p, cmp = 1, temp;
    unsigned char* key = &text_buf[r];
    p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    match_length = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson[p] != NIL) {
          p = rson[p];
        } else {
          rson[p] = r;
          dad[r] = p;
          return;
        }
      } else {
        if (lson[p] != NIL) {
          p = lson[p];
        } else {
          lson[p] = r;
          dad[r] = p;
          return;
        }
      }
      for (i = 1; i < F; i++)
        if ((cmp = key[i] - text_buf[p + i]) != 0) break;
      if (i > THRESHOLD) {
        if (i > match_length) {
          // The mask gives the distance across the wrap: r = 5 and p = 4090 give 11.
          match_position = (r - p) & (N - 1);
          if ((match_length = i) >= F) break;
        } else if (i == match_length) {
          // On equal lengths the nearer match wins, as small distances have the larger shares in
          // position_cum and cost fewer bits.
          if ((temp = (r - p) & (N - 1)) < match_position) match_position = temp;
        }
      }
    }
    // All F bytes agree, so r takes over p's place in the tree. Clearing dad[p] afterwards makes a
    // later DeleteNode(p) return at once.
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p)
      rson[dad[p]] = r;
    else
      lson[dad[p]] = r;
    dad[p] = NIL;
  }

  void DeleteNode(int p) {
    int q;
    if (dad[p] == NIL) return;
    if (rson[p] == NIL) {
      q = lson[p];
    } else if (lson[p] == NIL) {
      q = rson[p];
    } else {
      // With two children, p is replaced by the largest node of its left subtree, which keeps the
      // order.
      q = lson[p];
      if (rson[q] != NIL) {
        do q = rson[q];
        while (rson[q] != NIL);
        rson[dad[q]] = lson[q];
        dad[lson[q]] = dad[q];
        lson[q] = lson[p];
        dad[lson[p]] = q;
      }
      rson[q] = rson[p];
      dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
      rson[dad[p]] = q;
    else
      lson[dad[p]] = q;
    dad[p] = NIL;
  }

  void StartModel() {
    sym_cum[N_CHAR] = 0;
    for (int sym = N_CHAR; sym >= 1; sym--) {
      int ch = sym - 1;
      char_to_sym[ch] = sym;
      sym_to_char[sym] = ch;
      sym_freq[sym] = 1;
      sym_cum[sym - 1] = sym_cum[sym] + sym_freq[sym];
    }
    // No real symbol has frequency 0, so this entry stops the scan in UpdateModel.
    sym_freq[0] = 0;
    position_cum[N] = 0;
    // Fixed weights that fall with distance, from 49 for the nearest to 2 for the farthest; they
    // never adapt.
    for (int i = N; i >= 1; i--) position_cum[i - 1] = position_cum[i] + 10000 / (i + 200);
  }

  void UpdateModel(int sym) {
    int i, c, ch_i, ch_sym;
    if (sym_cum[0] >= MAX_CUM) {
      c = 0;
      for (i = N_CHAR; i > 0; i--) {
        sym_cum[i] = c;
        // Rounding up keeps every frequency at least 1.
        c += (sym_freq[i] = (sym_freq[i] + 1) >> 1);
      }
      sym_cum[0] = c;
    }
    // Finds the first symbol of equal frequency, to swap with it so that the table stays sorted
    // after the increment. With 5, 3, 3, 3 and sym 4, i stops at 2 and the result is 5, 4, 3, 3.
    for (i = sym; sym_freq[i] == sym_freq[i - 1]; i--) {
    }
    if (i < sym) {
      ch_i = sym_to_char[i];
      ch_sym = sym_to_char[sym];
      sym_to_char[i] = ch_sym;
      sym_to_char[sym] = ch_i;
      char_to_sym[ch_i] = sym;
      char_to_sym[ch_sym] = i;
    }
    sym_freq[i]++;
    while (--i >= 0) sym_cum[i]++;
  }

  void Output(int bit) {
    PutBit(bit);
    for (; shifts > 0; shifts--) PutBit(!bit);
  }

  void Renormalize() {
    for (;;) {
      if (high <= Q2) {
        Output(0);
      } else if (low >= Q2) {
        Output(1);
        low -= Q2;
        high -= Q2;
      } else if (low >= Q1 && high <= Q3) {
        // The interval straddles the middle, so the bit is still open. For example 40000 to 90000
        // becomes 14464 to 114464 with one more bit owed.
        shifts++;
        low -= Q1;
        high -= Q1;
      } else {
        break;
      }
      low += low;
      high += high;
    }
  }

  void EncodeChar(int ch) {
    int sym = char_to_sym[ch];
    unsigned long range = high - low;
    // high must come first, since both lines need the old low.
    high = low + (range * sym_cum[sym - 1]) / sym_cum[0];
    low += (range * sym_cum[sym]) / sym_cum[0];
    Renormalize();
    UpdateModel(sym);
  }

  void EncodePosition(int position) {
    unsigned long range = high - low;
    high = low + (range * position_cum[position]) / position_cum[0];
    low += (range * position_cum[position + 1]) / position_cum[0];
    Renormalize();
  }

  void EncodeEnd() {
    // The extra owed bit makes the ending 01 or 10, which names a quarter lying wholly inside the
    // final interval.
    shifts++;
    Output(low < Q1 ? 0 : 1);
    FlushBitBuffer();
  }

  int BinarySearchSym(unsigned int x) {
    int i = 1, j = N_CHAR;
    while (i < j) {
      int k = (i + j) / 2;
      if (sym_cum[k] > x)
        i = k + 1;
      else
        j = k;
    }
    return i;
  }

  int BinarySearchPos(unsigned int x) {
    int i = 1, j = N;
    while (i < j) {
      int k = (i + j) / 2;
      if (position_cum[k] > x)
        i = k + 1;
      else
        j = k;
    }
    return i - 1;
  }

  void StartDecode() {
    // Loads 17 bits, the width of the range up to Q4.
    for (int i = 0; i < M + 2; i++) value = 2 * value + GetBit();
  }

  void NarrowDecode() {
    for (;;) {
      if (low >= Q2) {
        value -= Q2;
        low -= Q2;
        high -= Q2;
      } else if (low >= Q1 && high <= Q3) {
        value -= Q1;
        low -= Q1;
        high -= Q1;
      } else if (high > Q2) {
        break;
      }
      low += low;
      high += high;
      value = 2 * value + GetBit();
    }
  }

  int DecodeChar() {
    unsigned long range = high - low;
    // Maps value back to a cumulative count. At the start, value 65536 gives 157 of 314, hence
    // symbol 157.
    int sym = BinarySearchSym(
        static_cast<unsigned int>(((value - low + 1) * sym_cum[0] - 1) / range));
    high = low + (range * sym_cum[sym - 1]) / sym_cum[0];
    low += (range * sym_cum[sym]) / sym_cum[0];
    NarrowDecode();
    // Must be read before UpdateModel, which may move the symbol.
    int ch = sym_to_char[sym];
    UpdateModel(sym);
    return ch;
  }

  int DecodePosition() {
    unsigned long range = high - low;
    int position = BinarySearchPos(
        static_cast<unsigned int>(((value - low + 1) * position_cum[0] - 1) / range));
    high = low + (range * position_cum[position]) / position_cum[0];
    low += (range * position_cum[position + 1]) / position_cum[0];
    NarrowDecode();
    return position;
  }

  void Encode(const uint8_t* data, size_t size) {
    size_t next = 0;
    for (int b = 0; b < 4; b++) out.push_back(static_cast<uint8_t>(size >> (8 * b)));
    if (size == 0) return;
    StartModel();
    InitTree();
    int i, c, len, r, s, last_match_length;
    s = 0;
    r = N - F;
    for (i = s; i < r; i++) text_buf[i] = ' ';
    for (len = 0; len < F && next < size; len++) text_buf[r + len] = data[next++];
    // Strings beginning in the spaces are inserted so the first bytes can match them. r goes last
    // because its match is the one coded next.
    for (i = 1; i <= F; i++) InsertNode(r - i);
    InsertNode(r);
    do {
      // Near the end a match may run past the remaining lookahead.
      if (match_length > len) match_length = len;
      if (match_length <= THRESHOLD) {
        match_length = 1;
        EncodeChar(text_buf[r]);
      } else {
        EncodeChar(255 - THRESHOLD + match_length);
        EncodePosition(match_position - 1);
      }
      last_match_length = match_length;
      for (i = 0; i < last_match_length && next < size; i++) {
        c = data[next++];
        // The old string must leave its tree before its bytes are overwritten.
        DeleteNode(s);
        text_buf[s] = static_cast<unsigned char>(c);
        // Mirrors the first F - 1 bytes behind the ring so comparisons need not wrap.
        if (s < F - 1) text_buf[s + N] = static_cast<unsigned char>(c);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        InsertNode(r);
      }
      // With the input used up, the window slides on and len shrinks instead.
      while (i++ < last_match_length) {
        DeleteNode(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len) InsertNode(r);
      }
    } while (len > 0);
    EncodeEnd();
  }

  void Decode(const uint8_t* data, size_t size) {
    if (size < 4) return;
    unsigned long textsize = 0;
    for (int b = 0; b < 4; b++) textsize |= static_cast<unsigned long>(data[b]) << (8 * b);
    in = data + 4;
    in_size = size - 4;
    if (textsize == 0) return;
    StartDecode();
    StartModel();
    int i, j, k, r, c;
    for (i = 0; i < N - F; i++) text_buf[i] = ' ';
    r = N - F;
    for (unsigned long count = 0; count < textsize;) {
      c = DecodeChar();
      if (c < 256) {
        out.push_back(static_cast<uint8_t>(c));
        text_buf[r++] = static_cast<unsigned char>(c);
        r &= (N - 1);
        count++;
      } else {
        // Position 0 means the byte just before r.
        i = (r - DecodePosition() - 1) & (N - 1);
        j = c - 255 + THRESHOLD;
        for (k = 0; k < j; k++) {
          // Reading byte by byte lets a copy overlap its own output: position 0 with length 5
          // repeats the last byte five times.
          c = text_buf[(i + k) & (N - 1)];
          out.push_back(static_cast<uint8_t>(c));
          text_buf[r++] = static_cast<unsigned char>(c);
          r &= (N - 1);
          count++;
        }
      }
    }
  }
};

}  // namespace

std::vector<uint8_t> BaselineCompress(const uint8_t* input, size_t count) {
  auto coder = std::make_unique<Coder>();
  coder->Encode(input, count);
  return std::move(coder->out);
}

std::vector<uint8_t> BaselineDecompress(const uint8_t* input, size_t count) {
  auto coder = std::make_unique<Coder>();
  coder->Decode(input, count);
  return std::move(coder->out);
}

}  // namespace lzaribench
