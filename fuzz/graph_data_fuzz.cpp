// libFuzzer target for the graph view's parse of a node's sampled data and
// of an import set: the first byte picks the graph type, the axis type and
// the ROZ-import answer, the rest is the text, read with its stored length
// only (the copy handed over has no terminator). Checks the bounds the parse
// promises: at most 33 columns per block, none longer than the block has
// lines, and a failed parse keeps no column.

#include "graph/SampledDataParse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckColumns(const SampledDataParseResult& r, int ok, std::size_t length) {
  if (!ok) Check(r.columns.isEmpty());
  Check(r.columns.size() <= kMaxSampledColumns + 1);
  for (const _stCurveSrcData* c : r.columns) {
    Check(c->nCount >= 0 && static_cast<std::size_t>(c->nCount) <= length);
    Check(c->nCount == 0 || c->pValue != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t length = size - 1;
  // An exact-size copy, so that reading past the stored length is caught.
  auto text = std::make_unique<char[]>(length ? length : 1);
  std::memcpy(text.get(), data + 1, length);

  SampledDataSnapshot s;
  s.nGraphType = flags & 7;
  s.nAxisType = (flags >> 3) & 1;
  s.bAtsProject = (flags >> 4) & 1;
  s.nNodeType = flags & 0x20 ? 102 : 106;
  s.blocks = {SampledBlockSettings{(flags >> 6) & 1, 0, 0.0, flags >> 7}};

  SampledDataParseResult block;
  const int ok = ParseSampledBlock(s, text.get(), static_cast<int>(length), 1, block);
  CheckColumns(block, ok, length);

  ImportSetRules rules;
  rules.dPeriodMs = 1.0;
  rules.nUnitLimit = flags & 0x0F;
  SampledDataParseResult set;
  const int imported = ParseImportSet(s, text.get(), static_cast<int>(length), rules, set);
  CheckColumns(set, imported, length);
  return 0;
}
