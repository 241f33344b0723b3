#pragma once
// The parse of a node's sampled-data text into source columns. It reads an
// immutable snapshot (the text, the per-block settings, graph and axis
// type, the ROZ-import answer) and returns the columns plus what the node
// is told afterwards (trigger records, periods, channel units); it touches
// neither node nor window, so it runs on the parse worker and under a fuzzer.

#include "GraphViewRoutines.h"

#include <QList>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// At most this many data columns and units are kept per block: a header or
// a data line may claim any number, the sampling engine gives far fewer.
inline constexpr int kMaxSampledColumns = 32;
inline constexpr double kDefaultSamplingPeriod = 0.0035;
inline constexpr int kMaxTickCount = 67108864;

// The node's sampling settings of one block (numbered from 1).
struct SampledBlockSettings {
  int nSamplingModel = 0;
  int bUserPeriod = 0;         // IsCompareNodeUserSamplingPeriod(b)
  double dUserPeriodMs = 0.0;  // GetUserSamplingPeriodms(b)
  int bShowPreTrigger = 0;     // IsShowPreTriggerDelayAera(0, b)
};

struct SampledDataSnapshot {
  std::string text;  // the node's sampled-data bytes
  int nNodeType = 0;
  int nGraphType = 0;
  int nAxisType = 0;
  int bAtsProject = 0;    // the main window's WM_IS_ATS_PROJECT answer
  int bNCSampImport = 0;  // IsNCSAMPImportData
  int nDisplayUnit = -1;  // 1 inch, 0 metric, -1 no unit settings (columns kept as read)
  int nStoredTriggerCount = 0;  // node type 102: third value of GetTriggerInfo(-1)
  std::vector<SampledBlockSettings> blocks;  // index b - 1; missing blocks read as defaults

  SampledBlockSettings Block(int b) const {
    return b >= 1 && b <= static_cast<int>(blocks.size()) ? blocks[static_cast<std::size_t>(b - 1)]
                                                          : SampledBlockSettings{};
  }
};

// What one block tells the node.
struct SampledBlockResult {
  int nBlock = 0;
  int nTriggerA = 0;
  int nTriggerB = 0;
  int nPoints = 0;     // P as the header gave it (raised for node type 102)
  int nCycleCode = 0;  // n truncated
  int nInterval = 0;   // m - 1
  int nFirstChannel = 0;  // of an import set: the node's channel of its unit 1
  QList<QString> units;  // channel first + i gets units[i] (time column name left out)
  std::string loadInertia;  // line 2
};

// The source columns of a parse, owned until taken (ReleaseColumns).
class SampledDataParseResult {
 public:
  SampledDataParseResult() = default;
  ~SampledDataParseResult();
  SampledDataParseResult(SampledDataParseResult&& other) noexcept;
  SampledDataParseResult& operator=(SampledDataParseResult&& other) noexcept;
  SampledDataParseResult(const SampledDataParseResult&) = delete;
  SampledDataParseResult& operator=(const SampledDataParseResult&) = delete;

  int nResult = 0;  // 1 done, 0 failed
  QString strWarning;  // the memory exception's text of a failed allocation
  double dPeriod = kDefaultSamplingPeriod;  // T of the last block read, seconds
  int nTickCount = 0;
  std::vector<SampledBlockResult> blocks;
  std::vector<SampledBlockResult> imports;  // nBlock is the set; units from its first channel
  QList<_stCurveSrcData*> columns;

  QList<_stCurveSrcData*> ReleaseColumns();
};

// T * 9000 to the nearest integer, halves away from zero, within
// -67108864 .. 67108864.
int SamplingTickCount(double period);

// Parses one block (`length` bytes, no terminator needed; block number from
// 1) and appends its columns to `out`. 0 on a failure (the columns of the
// whole result are then freed).
int ParseSampledBlock(const SampledDataSnapshot& snapshot, const char* text, int length, int block,
                      SampledDataParseResult& out);
// How one import set is read: its period, how many unit fields it owns (its
// channel count), where its channels begin among the node's, and its axis
// group.
struct ImportSetRules {
  int nSet = 0;
  double dPeriodMs = 0.0;
  int nUnitLimit = 0;
  int nFirstChannel = 0;
  int nGroup = 0;
};
// One import set (the same text form: header fields 2 and 3 counted from 1
// are points and channels, unit field j is channel j); appends its columns.
// 0 for a negative first channel or a failure.
int ParseImportSet(const SampledDataSnapshot& snapshot, const char* text, int length, const ImportSetRules& rules,
                   SampledDataParseResult& out);
// Every block of the snapshot's text, then the lost-motion merge of the
// first two blocks' time columns.
SampledDataParseResult ParseSampledData(const SampledDataSnapshot& snapshot);

// Copies the temporary column into the source record: 0 for a null argument
// or a failed allocation (warning receives the exception's text).
int CArrayToSTCURVESRCDATA(_stCurveTempData* temp, _stCurveSrcData* src, QString* warning = nullptr);
// A length column in the other system than the display unit (0 metric,
// 1 inch) gets the display unit's text ("[mm]"/"[inch]", "[um]"/"[minch]")
// and its values times 25.4 or 1/25.4; other columns stay.
void AdjustColumnToDisplayUnit(_stCurveSrcData* src, int displayUnit);
// Frees every record's values and the record; the array is left empty.
void DeleteCurveSrcData(QList<_stCurveSrcData*>& array);
