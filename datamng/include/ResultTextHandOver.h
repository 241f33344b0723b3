#pragma once
// Handing an engine result text to a measurement record, which then owns
// it as its sampled data.

#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureRecords.h"

namespace datamng {

// The record takes `text` (a node block: made with AllocateNodeBlock or
// new char[], released by FreeNodeBlock) and its length in bytes. The text
// it held before is freed unless it is the same text or `nodeBuffer`, the
// owning node's own data buffer, which only the node releases.
inline void HandOverSampledData(_stMeasurementCommonData& record, char* text, int length,
                                const char* nodeBuffer = nullptr) {
  char* previous = record.SampledData;
  if (previous != nullptr && previous != text && previous != nodeBuffer)
    CKYR2ViewOneTimeAdjustData::FreeNodeBlock(previous);
  record.SampledData = text;
  record.SampledDataLength = text != nullptr && length > 0 ? length : 0;
}

}  // namespace datamng
