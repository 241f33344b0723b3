#pragma once
// The matrices of a file's frequency-response measurement, kept beside its
// plug-in data block (which lives in shared memory and holds no pointer),
// one set per file slot of the device manager. A set belongs to the file
// handle it was made for: a slot reused by another file frees what the
// former file left.

#include <array>

#include "ServoLink/Matrix.h"
#include "atsCommon/ats_types.h"

namespace tunecmn {

struct AxisMatrices {
  CMatrix open{1, 1}, closed{1, 1};
  std::array<CMatrix, 2> phase{CMatrix(1, 1), CMatrix(1, 1)};     // per phase, the pair's response
  std::array<CMatrix, 2> phaseRaw{CMatrix(1, 1), CMatrix(1, 1)};  // per phase, the rows as read
  std::array<CMatrix, 2> data{CMatrix(1, 1), CMatrix(1, 1)};      // per phase, the two sampled rows
  CMatrix vib{1, 1}, antiVib{1, 1}, gainMargin{1, 1}, phaseMargin{1, 1}, crossOver{1, 1};
};

struct FileMatrices {
  std::array<AxisMatrices, 2> axis;  // the measured axis, the tandem partner
  CMatrix sampled{1, 1};             // the gain search's rounds: time, channel 1, channel 2
};

// The set of a file, made anew when `create`; null when the file has none
// (or its slot belongs to another file, whose set is then freed).
FileMatrices* MatricesOf(ATS_HANDLE file, bool create);
void DeleteMatrices(ATS_HANDLE file);

}  // namespace tunecmn
