/*
 * Turns the item sequences of the ncModal operations into CDR and back. Each Write puts a 32-bit
 * count before the elements; the matching Read checks that count, sizes the vector and fills it in
 * the same order. The stub calls Write and the skeleton's handlers call Read, so a field added or
 * moved in one must change in the other and in the least wire size. Both stop at the first failure
 * and return false.
 */
#include <cstring>

#include "modalorb/ncmodal.h"

namespace modalorb {

namespace {
// The least wire size of each element, so that a count is checked against
// the bytes left before anything is allocated.
constexpr std::size_t kRegistItemWire = 22;
constexpr std::size_t kBulkItemWire = 8;
// One long, two 16-bit values and five longs: 4 + 2 * 2 + 5 * 4 = 28.
constexpr std::size_t kBulkItem2Wire = 28;
}  // namespace

// CDR aligns a long to four bytes, so two padding bytes follow kind and an element takes 24 bytes.
// The 22 used by Read is the sum of the fields alone, which keeps it a lower bound.
bool Write(CdrStream& s, const ModalRegistItemSeq& v, Environment& env) {
  if (!s.WriteULong(static_cast<std::uint32_t>(v.size()), env)) return false;
  for (const auto& i : v)
    if (!s.WriteLong(i.id, env) || !s.WriteShort(i.kind, env) || !s.WriteLong(i.offset, env) ||
        !s.WriteLong(i.length, env) || !s.WriteLong(i.attr1, env) || !s.WriteLong(i.attr2, env))
      return false;
  return true;
}

bool Write(CdrStream& s, const ModalBulkItemSeq& v, Environment& env) {
  if (!s.WriteULong(static_cast<std::uint32_t>(v.size()), env)) return false;
  for (const auto& i : v)
    if (!s.WriteLong(i.id, env) || !s.WriteLong(i.attr2, env)) return false;
  return true;
}

// seq and kind together fill four bytes, so no padding arises and 28 is the exact element size.
bool Write(CdrStream& s, const ModalBulkItem2Seq& v, Environment& env) {
  if (!s.WriteULong(static_cast<std::uint32_t>(v.size()), env)) return false;
  for (const auto& i : v)
    if (!s.WriteLong(i.id, env) || !s.WriteUShort(i.seq, env) || !s.WriteShort(i.kind, env) ||
        !s.WriteLong(i.offset, env) || !s.WriteLong(i.length, env) || !s.WriteLong(i.dataLength, env) ||
        !s.WriteLong(i.attr1, env) || !s.WriteLong(i.attr2, env))
      return false;
  return true;
}

bool Write(CdrStream& s, const LongSeq& v, Environment& env) {
  if (!s.WriteULong(static_cast<std::uint32_t>(v.size()), env)) return false;
  for (auto i : v)
    if (!s.WriteLong(i, env)) return false;
  return true;
}

// A count of 5 needs at least 110 bytes left. If a later element fails, v already has its full
// size with the rest zeroed, so the caller must discard it.
bool Read(CdrStream& s, ModalRegistItemSeq& v, Environment& env) {
  std::uint32_t n = 0;
  if (!s.ReadCount(n, kRegistItemWire, env)) return false;
  v.assign(n, {});
  for (auto& i : v)
    if (!s.ReadLong(i.id, env) || !s.ReadShort(i.kind, env) || !s.ReadLong(i.offset, env) ||
        !s.ReadLong(i.length, env) || !s.ReadLong(i.attr1, env) || !s.ReadLong(i.attr2, env))
      return false;
  return true;
}

bool Read(CdrStream& s, ModalBulkItemSeq& v, Environment& env) {
  std::uint32_t n = 0;
  if (!s.ReadCount(n, kBulkItemWire, env)) return false;
  v.assign(n, {});
  for (auto& i : v)
    if (!s.ReadLong(i.id, env) || !s.ReadLong(i.attr2, env)) return false;
  return true;
}

bool Read(CdrStream& s, ModalBulkItem2Seq& v, Environment& env) {
  std::uint32_t n = 0;
  if (!s.ReadCount(n, kBulkItem2Wire, env)) return false;
  v.assign(n, {});
  for (auto& i : v)
    if (!s.ReadLong(i.id, env) || !s.ReadUShort(i.seq, env) || !s.ReadShort(i.kind, env) ||
        !s.ReadLong(i.offset, env) || !s.ReadLong(i.length, env) || !s.ReadLong(i.dataLength, env) ||
        !s.ReadLong(i.attr1, env) || !s.ReadLong(i.attr2, env))
      return false;
  return true;
}

bool Read(CdrStream& s, LongSeq& v, Environment& env) {
  std::uint32_t n = 0;
  // A long takes 4 bytes. A count of 0 passes and leaves v empty.
  if (!s.ReadCount(n, 4, env)) return false;
  v.assign(n, 0);
  for (auto& i : v)
    if (!s.ReadLong(i, env)) return false;
  return true;
}

}  // namespace modalorb
