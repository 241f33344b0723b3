#pragma once
// An NC sampling file: header lines "KEY=value" up to the SAMPDATA line,
// then one line per sample with a field per channel and a trigger field.
// The header is read and checked here; the samples become a node's sampled
// data through the import text (header fields 5 and 6 are 5 and the cycle).

#include "dataimport/ImportLineTable.h"
#include "dataimport/ImportText.h"

#include "OffLineNCSAMPInfo.h"

#include <QString>

class CKYR2ViewOneTimeAdjustData;

namespace dataimport {

// Results of the NC sampling import (construction and the dialog).
enum NcSampCode {
  kNcSampOk = 0,
  kNcSampNoData = 1,     // empty file, no SAMPDATA, no node placed
  kNcSampCycle = 2,      // CYCLE not 1..255 or HIGH_FREQ not 0/1
  kNcSampChannel = 3,    // CHANNEL not 1..16
  kNcSampKind = 4,       // KIND too short or outside 1..6 (detail: the index)
  kNcSampCondition = 5,  // START_COND or END_COND outside 0..7
  kNcSampFile = 6,       // the file, a path, a write or a buffer failed
  kNcSampProject = 7,    // the new project could not be made
};

// Reads the header of every line of the table (later lines overwrite
// earlier ones) until SAMPDATA. False when the file came short.
bool GetNCSAMPInfo(const CImportLineTable& table, _stOffLineNCSAMPInfo& info);
// The header's check, in order; detail receives the kind index of code 4.
int IsNCSAMPFileValid(const _stOffLineNCSAMPInfo& info, int& detail);

// The import settings of a sampling file: comma, data row = the first data
// line, frequency 9000 / (16 x cycle) Hz, or 4500 Hz at high frequency.
_stDataImportSettings GetImportSettings(const _stOffLineNCSAMPInfo& info);
// Column k (1-based) is taken when k <= channels + 1 (the trigger column).
std::vector<int> NcSampColumnFlags(const _stOffLineNCSAMPInfo& info, int columns);

struct NcSampImportRequest {
  ParseDataInfo info;       // comma, no name or unit line, titles "Data%d"
  QString periodText;
  double dFrequency = 0.0;
};

// The measurement condition, channels, time curves, sampled data, units and
// NC sampling source of the node; an error code (0 done, 1 failed, 6 memory).
int ImportNcSampToOneTime(CKYR2ViewOneTimeAdjustData& node, const CImportLineTable& table,
                          const _stOffLineNCSAMPInfo& header, const NcSampImportRequest& request);

}  // namespace dataimport
